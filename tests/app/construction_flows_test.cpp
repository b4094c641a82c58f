/*
 * Puts a key and a row on the current construction screen, runs one main-loop turn and checks the
 * screen, record or question that comes of it. The screens form a chain below one main menu, and
 * app.current and app.depth follow its end. The tests of the two list screens script no keys: the
 * first question an action asks then throws ScriptExhausted, whose screen text shows which action
 * was reached. The throw leaves the turn unfinished, so those tests clear the chain by hand before
 * the next case.
 */
#include "app/construction_flows.h"

#include <gtest/gtest.h>

#include "app/flow_actions.h"
#include "app/main_loop.h"
#include "app/screen_flow.h"
#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "screen/construction_screen_flags.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "screen/list_view.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class ConstructionFlowTest : public flowtest::FlowTest {
protected:
  // The base set-up comes first because ctx is used here. The main menu is pushed without a
  // parent, which makes it the root where Reset stops.
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
  }
  // Runs one turn as if the key had been pressed in the given row. The row picks the meaning of
  // the key: on the preset list 'X' is undo in row 0 and opens the file settings in row 1. Answers
  // to an action's questions must be typed into the scripted keys beforehand.
  void Act(char key, int row = 0) {
    app.current->key = key;
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
  }
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

TEST_F(ConstructionFlowTest, StartMenusStartTheirTargets) {
  // Targets whose bank check is still to come answer it and stay on the menu.
  const struct {
    int menu;
    char key;
    int type;
    bool opens;
  } cases[] = {{-180, '1', 0, true},  {-180, '2', 1, true},  {-180, '3', 6, true}, {-180, '4', 2, true},
               {-180, '6', 5, true},  {-180, '7', 9, true}, {-176, '1', 3, true},  {-176, '2', 4, true},
               {-176, '3', 10, true}};
  for (const auto& c : cases) {
    app.PushScreen(c.menu);
    EventObject* menu = app.current;
    if (!c.opens) keys.Type("x");
    Act(c.key);
    EXPECT_EQ(keys.Remaining(), 0u) << c.menu << " " << c.key;
    if (!c.opens) {
      EXPECT_EQ(app.current, menu) << c.menu << " " << c.key;
      Reset();
      continue;
    }
    ASSERT_EQ(app.current->type, kScreenPresetSelectionForBankConstructionOverview) << c.menu << " " << c.key;
    const ConstructionRecord* record = GetScreenConstruction(app.current, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->header.targetSamplerType, c.type) << c.menu << " " << c.key;
    app.Pop();
    // The same object must be current again, since its source is read after the next turn.
    ASSERT_EQ(app.current, menu);
    // Shown again, the menu lets go of the construction.
    Act(0);
    EXPECT_FALSE(menu->source.contexts);
    Reset();
  }
  app.PushScreen(kScreenConstructionMainMenu);
  Act('5');
  EXPECT_EQ(app.current->type, kScreenConstructionEmulatorIIIMenu);
}

// No key is scripted, so a question would throw ScriptExhausted out of Act and fail the test
// before the menu is compared.
TEST_F(ConstructionFlowTest, LeavingRightAfterStartingAsksNothing) {
  app.PushScreen(kScreenConstructionMainMenu);
  EventObject* menu = app.current;
  Act('2');
  ASSERT_EQ(app.current->type, kScreenPresetSelectionForBankConstructionOverview);
  Act('Z');
  EXPECT_EQ(app.current, menu);
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(ConstructionFlowTest, EraseAsksForARebuildOfTheList) {
  app.PushScreen(kScreenConstructionMainMenu);
  Act('2');
  EventObject* list = app.current;
  SetListViewOption(ctx, list, 0, 0);
  ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &app.depth, 0).ok());
  keys.Type("x"); // the new-preset line can not be removed: its warning
  Act('W', 1);
  EXPECT_EQ(app.current, list);
  // The rebuild is asked for even though the removal ended in a warning and no preset went away.
  EXPECT_EQ(GetListViewOption(ctx, list), 1);
}

// Three separate paths: 'D' from a chooser with marked lines, '1' from a menu two screens above
// the main menu, and '4' from a menu back to its overview.
TEST_F(ConstructionFlowTest, ChooserEnterAndMenus) {
  app.PushScreen(kScreenConstructionFileOverview);
  EventObject* chooser = app.current;
  for (int i = 1; i <= 2; ++i) {
    ScreenLine line = NewScreenLine();
    line.number = line.lineNumber = i;
    line.selected = 1;
    chooser->lines.push_back(line);
  }
  // The counts are kept beside the lines and must agree with them: two lines, both marked, and one
  // location for each.
  chooser->lineCount = 2;
  chooser->selectedCount = 2;
  chooser->source.locations.Set(LocationList(2));
  Act('D');
  EXPECT_EQ(app.current->type, kScreenConstructionFileMenu);
  Reset();
  app.PushScreen(kScreenPresetSelectionForBankConstructionMenu);
  app.PushScreen(kScreenConstructionPresetManagementMenu);
  Act('1');
  EXPECT_EQ(app.current->type, kMainMenuType);
  app.PushScreen(kScreenKeySelectionForKeyAreaConstructionOverview);
  app.PushScreen(kScreenKeySelectionForKeyAreaConstructionMenu);
  Act('4');
  EXPECT_EQ(app.current->type, kScreenKeySelectionForKeyAreaConstructionOverview);
}

TEST_F(ConstructionFlowTest, ThePresetListKeysReachTheirActions) {
  // A new Emax II construction with the new-preset line marked; each key
  // ends at the first question of its action.
  const struct {
    char key;
    int row;
    const char* shown;
  } cases[] = {
      {'X', 0, "There are no actions left which can be undone."},
      {'Y', 0, "There are no actions left which can be redone."},
      {'X', 1, "CONSTRUCTION FILE SETTINGS"},
      {'Y', 1, "PLEASE SPECIFY A FILE NAME FOR THE QORV CONSTRUCTION FILE"},
      {'B', 0, "PLEASE SPECIFY A FILE NAME FOR THE QORV CONSTRUCTION FILE"},
      {'W', 0, "A new empty preset P00 named PRESET 0 has"},
      {'V', 0, "A new empty preset P00 named PRESET 0 has"},
      {'D', 0, "A new empty preset P00 named PRESET 0 has"},
      {'W', 1, "Unexisting presets can not be removed."},
      {'V', 1, "Unexisting presets can not be copied."},
  };
  EventObject* main = app.current;
  for (const auto& c : cases) {
    app.PushScreen(kScreenConstructionMainMenu);
    Act('2');
    ASSERT_EQ(app.current->type, kScreenPresetSelectionForBankConstructionOverview);
    EventObject* list = app.current;
    ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &app.depth, 0).ok());
    // The last line is the new-preset line. With it marked, 'W' in row 0 reports a new preset P00,
    // while 'W' in row 1 refuses to remove a preset that does not exist.
    list->lines.back().selected = 1;
    list->selectedCount = 1;
    std::string screen;
    try {
      Act(c.key, c.row);
      ADD_FAILURE() << c.key << c.row << ": the action asked nothing";
    } catch (const plat::testing::ScriptExhausted& e) {
      screen = e.screen();
    }
    EXPECT_NE(screen.find(c.shown), std::string::npos) << c.key << c.row << "\n" << screen;
    // The throw may have left any screen current, so the whole chain below the main menu is freed
    // at once. The child pointer is cleared so that it does not dangle, and current and depth go
    // back to the main menu alone, which is depth 1.
    FreeEventObjectChain(ctx, main->child);
    main->child = nullptr;
    app.current = main;
    app.depth = 1;
  }
}

TEST_F(ConstructionFlowTest, TheKeySelectionKeysReachTheirActions) {
  // Preset 0 of an Emax II construction with its three lowest keys marked
  // and no key area yet; each key ends at the first question of its action.
  const struct {
    char key;
    int row;
    const char* shown;
    char start = '2'; // '7': an SP-12 construction, one voice per key area
  } cases[] = {
      {'X', 0, "There are no actions left which can be undone."},
      {'Y', 0, "There are no actions left which can be redone."},
      {'V', 0, "It's not possible to set an original key for empty voices."},
      {'B', 0, "It's not possible to set the transposition for empty voices."},
      {'C', 0, "It's not possible to set the tuning of empty voices."},
      {'V', 1, "It's not possible to set an original key for empty voices."},
      {'B', 1, "It's not possible to set the transposition for empty voices."},
      {'C', 1, "It's not possible to set the tuning of empty voices."},
      {'X', 1, "PLEASE SPECIFY A FILE NAME FOR THE QORV CONSTRUCTION FILE"},
      {'X', 2, "PLEASE SPECIFY A FILE NAME FOR THE QORV CONSTRUCTION FILE"},
      {'Y', 2, "PRESET SETTINGS"},
      {'W', 2, "CONSTRUCTION FILE SETTINGS"},
      {'V', 1, "PRESET SETTINGS", '7'},
      {'B', 1, "CONSTRUCTION FILE SETTINGS", '7'},
  };
  EventObject* main = app.current;
  for (const auto& c : cases) {
    app.PushScreen(kScreenConstructionMainMenu);
    Act(c.start);
    ASSERT_EQ(app.current->type, kScreenPresetSelectionForBankConstructionOverview);
    EventObject* list = app.current;
    ConstructionRecord* record = GetScreenConstruction(list, nullptr);
    ASSERT_NE(record, nullptr);
    PresetNode node;
    node.preset.emplace();
    ASSERT_TRUE(InitPreset(ctx, 1, 0, &*node.preset).ok());
    node.preset->sourceNumber = 0;
    // The preset goes straight into the bank and not through an action, so the undo and redo cases
    // still find nothing to take back. The node is moved from here, so it has to be filled in
    // before this line.
    record->bank->presets.push_back(std::move(node));
    ++record->bank->presetCount;
    record->selectedPreset = 0;
    // Built after the preset is added, so that the front line stands for preset 0 and not for the
    // new-preset line.
    ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &app.depth, 0).ok());
    for (ScreenLine& line : list->lines) line.selected = 0;
    list->lines.front().selected = 1;
    list->selectedCount = 1;
    flow::PushWithLists(app, kKeySelectionScreen, flow::kContexts);
    EventObject* keysScreen = app.current;
    ASSERT_TRUE(BuildConstructionKeyScreen(ctx, keysScreen, &app.depth, nullptr).ok());
    for (std::size_t i = 0; i < 3; ++i) keysScreen->lines[i].selected = 1;
    keysScreen->selectedCount = 3;
    // What the screen's drawing leaves for its keys.
    int shared = 0;
    app.constructionLayers = GetEventBankSamplerFlags(ctx, keysScreen, &shared);
    std::string screen;
    try {
      Act(c.key, c.row);
      ADD_FAILURE() << c.key << c.row << ": the action asked nothing";
    } catch (const plat::testing::ScriptExhausted& e) {
      screen = e.screen();
    }
    EXPECT_NE(screen.find(c.shown), std::string::npos) << c.key << c.row << "\n" << screen;
    // In row 1 of an Emax II construction, 'V', 'B' and 'C' must name the SEC voice. 'X' asks for
    // a file name there and the '7' cases open settings, so both are left out.
    if (c.start == '2' && c.row == 1 && c.key != 'X') {
      EXPECT_NE(screen.find("the SEC voice of"), std::string::npos) << c.key << c.row << "\n" << screen;
    }
    // In row 0 the same three keys name the PRI voice; undo and redo concern no voice.
    if (c.row == 0 && c.key != 'X' && c.key != 'Y') {
      EXPECT_NE(screen.find("the PRI voice of"), std::string::npos) << c.key << c.row << "\n" << screen;
    }
    FreeEventObjectChain(ctx, main->child);
    main->child = nullptr;
    app.current = main;
    app.depth = 1;
  }
}

} // namespace
} // namespace qorv
