/*
 * Checks which operation or which next screen a key press leads to on the SoundFont overview lists
 * and their menus. The fixture puts a main menu at the bottom of a screen stack and installs a
 * call recorder, so a press shows up either as recorded text or as a change of the current screen.
 * A test pushes a list or menu, sends one key through the dispatcher and compares the resulting
 * text with a table. The screen stack and the recorder's log are shared between presses, so cases
 * in a loop first pop back to the main menu. The last two tests look at the screens themselves:
 * how many options a menu builds, and what it receives from the list below it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/flow_recorder.h"
#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/screen_flow.h"
#include "records/sf2/sf2_records.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class Sf2FlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    // The main menu gets no parent, and that null is what ends the loop in Reset.
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  EventObject* Push(int type, int lines, int selected) {
    app.PushScreen(type);
    EventObject* s = app.current;
    s->lines.clear();
    for (int i = 1; i <= lines; ++i) {
      ScreenLine line = NewScreenLine();
      line.number = line.lineNumber = i;
      line.selected = i <= selected ? 1 : 0;
      s->lines.push_back(line);
    }
    // The counts are held apart from the lines, so they are set here to agree with them.
    s->lineCount = lines;
    s->selectedCount = selected;
    s->source.locations.Set(LocationList(static_cast<std::size_t>(lines)));
    s->source.contexts = NewScreenContextSet(ctx);
    return s;
  }
  // Recorded calls take precedence: a press that both calls an operation and changes the screen
  // returns only the calls. With no call, a new current screen gives "push" and its type, and an
  // empty string means that neither happened.
  std::string Act(char key, int row = 0) {
    flowrec::Log().clear();
    EventObject* before = app.current;
    // Key and row have to be on the screen before the turn is taken from it.
    app.current->key = key;
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
    const std::string calls = flowrec::Calls();
    if (!calls.empty()) return calls;
    if (app.current != before) return "push " + std::to_string(app.current->type);
    return "";
  }
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

struct Sf2KeyCase {
  int type;
  char key;
  // The row tells apart two uses of one key: on the file overview X in row 0 lists presets with
  // "ShowSf2ObjectList P - 0", in row 1 it gives "ShowSf2BankDetails".
  int row;
  // Exactly what Act returns; "" expects the key to do nothing.
  const char* effect;
};

TEST_F(Sf2FlowTest, LegendSlotsReachTheirOperations) {
  const Sf2KeyCase cases[] = {
      {kScreenSoundFontFileOverview, 'X', 0, "ShowSf2ObjectList P - 0"},
      {kScreenSoundFontFileOverview, 'X', 1, "ShowSf2BankDetails"},
      {kScreenSoundFontFileOverview, 'Y', 0, "ShowSf2ObjectList S - 0"},
      {kScreenSoundFontFileOverview, 'Y', 1, "ShowSf2ObjectList I - 0"},
      {kScreenSoundFontFileOverview, 'W', 0, "StartCopyConvert 0 port6"},
      {kScreenSoundFontFileOverview, 'W', 1, "ChangeBankNamesInImages"},
      {kScreenSoundFontFileOverview, 'V', 0, "StartCopyConvert 1 port6"},
      {kScreenSoundFontFileOverview, 'V', 1, "push -164"},
      {kScreenSoundFontFileOverview, 'B', 0, "StartCopyConvert 2 port6"},
      {kScreenSoundFontFileOverview, 'C', 0, "StartCopyConvert 3 port6"},
      {kScreenSoundFontFileOverview, 'D', 0, "push -132"},
      {kScreenSoundFontPresetOverview, 'X', 0, "ShowSf2PresetDetails"},
      {kScreenSoundFontPresetOverview, 'Y', 0, "ShowSf2ObjectList I - 0"},
      {kScreenSoundFontPresetOverview, 'W', 0, "ShowSf2ObjectList Z - 0"},
      {kScreenSoundFontPresetOverview, 'D', 0, "push -138"},
      {kScreenSoundFontSampleOverview, 'X', 0, "ShowSf2SampleDetails"},
      {kScreenSoundFontSampleOverview, 'Y', 0, "StartCopyConvert 2 port6"},
      {kScreenSoundFontSampleOverview, 'W', 0, "StartCopyConvert 3 port6"},
      {kScreenSoundFontInstrumentOverview, 'X', 0, "ShowSf2InstrumentDetails"},
      {kScreenSoundFontInstrumentOverview, 'Y', 0, "ShowSf2ObjectList S - 0"},
      {kScreenSoundFontInstrumentOverview, 'W', 0, "ShowSf2ObjectList Z - 0"},
      {kScreenSoundFontPresetZoneOverview, 'X', 0, "ShowSf2ZoneDetails"},
      {kScreenSoundFontPresetZoneOverview, 'Y', 0, "ShowSf2ObjectList I - 0"},
      {kScreenSoundFontPresetZoneOverview, 'W', 0, ""},
      {kScreenSoundFontInstrumentZoneOverview, 'X', 0, "ShowSf2ZoneDetails"},
      {kScreenSoundFontInstrumentZoneOverview, 'Y', 0, "ShowSf2ObjectList S - 0"},
      {kScreenSoundFontInstrumentZoneOverview, 'D', 0, "push -143"},
  };
  for (const Sf2KeyCase& c : cases) {
    Reset();
    Push(c.type, 1, 1);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " " << c.key << " row " << c.row;
  }
}

TEST_F(Sf2FlowTest, MenuOptionsReachTheirOperations) {
  const Sf2KeyCase cases[] = {
      {kScreenSoundFontFileMenu, '1', 0, "StartCopyConvert 0 port6"},
      {kScreenSoundFontFileMenu, '2', 0, "StartCopyConvert 1 port6"},
      {kScreenSoundFontFileMenu, '3', 0, "StartCopyConvert 2 port6"},
      {kScreenSoundFontFileMenu, '4', 0, "StartCopyConvert 3 port6"},
      {kScreenSoundFontFileMenu, '5', 0, "push -164"},
      {kScreenSoundFontFileMenu, '6', 0, "ChangeBankNamesInImages"},
      {kScreenSoundFontFileMenu, '7', 0, "ShowSf2ObjectList P - 0"},
      {kScreenSoundFontFileMenu, '8', 0, "ShowSf2BankDetails"},
      {kScreenSoundFontFileMenu, '9', 0, "push -352"},
      {kScreenSoundFontBankDetailsMenu, '1', 0, "ShowSf2ObjectList P - 0"},
      {kScreenSoundFontBankDetailsMenu, '2', 0, "ShowSf2ObjectList S - 0"},
      {kScreenSoundFontBankDetailsMenu, '3', 0, "ShowSf2ObjectList I - 0"},
      {kScreenSoundFontBankDetailsMenu, '4', 0, "ShowSf2BankDetails"},
      {kScreenSoundFontPresetMenu, '1', 0, "ShowSf2ObjectList Z - 0"},
      {kScreenSoundFontPresetMenu, '2', 0, "ShowSf2ObjectList I - 0"},
      {kScreenSoundFontPresetMenu, '3', 0, "ShowSf2PresetDetails"},
      {kScreenSoundFontSampleMenu, '1', 0, "StartCopyConvert 2 port6"},
      {kScreenSoundFontSampleMenu, '2', 0, "StartCopyConvert 3 port6"},
      {kScreenSoundFontSampleMenu, '3', 0, "ShowSf2SampleDetails"},
      {kScreenSoundFontInstrumentMenu, '1', 0, "ShowSf2ObjectList Z - 0"},
      {kScreenSoundFontInstrumentMenu, '2', 0, "ShowSf2ObjectList S - 0"},
      {kScreenSoundFontInstrumentMenu, '3', 0, "ShowSf2InstrumentDetails"},
      {kScreenSoundFontPresetZoneMenu, '1', 0, "ShowSf2ObjectList I - 0"},
      {kScreenSoundFontPresetZoneMenu, '2', 0, "ShowSf2ZoneDetails"},
      {kScreenSoundFontInstrumentZoneMenu, '1', 0, "ShowSf2ObjectList S - 0"},
      {kScreenSoundFontInstrumentZoneMenu, '2', 0, "ShowSf2ZoneDetails"},
  };
  for (const Sf2KeyCase& c : cases) {
    Reset();
    // The menu stands directly on the main menu, with no list or lines of its own set up, so the
    // option key alone decides the result.
    app.PushScreen(c.type);
    EXPECT_EQ(Act(c.key), c.effect) << c.type << " option " << c.key;
  }
}

TEST_F(Sf2FlowTest, MenusOfferTheirLastOptionsForOneSelectedLine) {
  struct MenuCase {
    int list;
    int menu;
    // Option counts with two lines selected and then with one: the file menu grows from 6 to 9,
    // while the bank details menu stays at 4.
    int two;
    int one;
  };
  // The type is written out for every element because a range-for can not deduce it from nested
  // braces.
  for (const MenuCase& c : {MenuCase{kScreenSoundFontFileOverview, kScreenSoundFontFileMenu, 6, 9},
                            MenuCase{kScreenSoundFontSampleOverview, kScreenSoundFontSampleMenu, 2, 3},
                            MenuCase{kScreenSoundFontFileOverview, kScreenSoundFontBankDetailsMenu, 4, 4}}) {
    Reset();
    EventObject* list = Push(c.list, 2, 2);
    app.PushScreen(c.menu);
    BuildMenuItems(ctx, app.current);
    EXPECT_EQ(app.current->lineCount, c.two) << c.menu;
    // The count and the line's mark change together, and the same menu is then built again, so
    // only the list's selection can account for a different count.
    list->selectedCount = 1;
    list->lines[1].selected = 0;
    BuildMenuItems(ctx, app.current);
    EXPECT_EQ(app.current->lineCount, c.one) << c.menu;
  }
}

TEST_F(Sf2FlowTest, EnterHandsTheContextsToTheMenu) {
  EventObject* files = Push(kScreenSoundFontFileOverview, 1, 1);
  files->source.contexts->sf2File.Set(Sf2FileContext{});
  // A fatal check, since the lines after it take the current screen to be the menu.
  ASSERT_EQ(Act('D'), "push -132");
  EXPECT_TRUE(app.current->source.locations);
  ASSERT_TRUE(app.current->source.contexts);
  EXPECT_TRUE(app.current->source.contexts->sf2File);
  Reset();
  Push(kScreenSoundFontInstrumentOverview, 1, 1);
  ASSERT_EQ(Act('D'), "push -140");
  // Push gave this list a location too, so its absence here shows that the instrument menu is not
  // handed it, unlike the file menu above.
  EXPECT_FALSE(app.current->source.locations);
  EXPECT_TRUE(app.current->source.contexts);
}

} // namespace
} // namespace qorv
