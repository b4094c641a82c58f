/*
 * Drives the key handling of the Emulator II bank, sample, preset, key area and voice screens
 * without running the real operations. The fixture puts a main menu at the bottom of the screen
 * stack and has flowrec record the flow calls. A test pushes a screen with made-up lines, sends
 * one key through DispatchTurn, and compares a short text naming the recorded call or the screen
 * that is now on top. Other tests look at what a new menu received from the screen below it, at
 * requests left in the application state, and at the number of options a menu offers.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/flow_recorder.h"
#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/screen_flow.h"
#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class EiiFlowTest : public flowtest::FlowTest {
protected:
  // The order matters: ctx is read only after the base SetUp, and the recorder is attached to
  // app.ctx, so that has to be assigned first.
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  EventObject* Push(int type, int lines = 0, int selected = 0) {
    app.PushScreen(type);
    EventObject* s = app.current;
    s->lines.clear();
    for (int i = 1; i <= lines; ++i) {
      ScreenLine line = NewScreenLine();
      line.number = line.lineNumber = i;
      line.selected = i <= selected ? 1 : 0;
      s->lines.push_back(line);
    }
    s->lineCount = lines;
    s->selectedCount = selected;
    if (lines > 0) {
      s->source.locations.Set(LocationList(static_cast<std::size_t>(lines)));
      s->source.banks.Set(BankList(static_cast<std::size_t>(lines)));
      s->source.bank.Set(BankRecord{});
    }
    return s;
  }
  // Plays one turn and sums it up as text. The log is cleared first, so only calls of this turn
  // count. Recorded calls take precedence over a screen change, and a turn with neither gives an
  // empty string. Any change of the top screen reads as "push" plus its type, even if a screen was
  // removed.
  std::string Act(char key, int row = 0) {
    flowrec::Log().clear();
    EventObject* before = app.current;
    // Key and row go into the live screen before TakeTurnCopy, because the turn is dispatched from
    // that copy.
    app.current->key = key;
    app.current->item = row;
    DispatchTurn(app, TakeTurnCopy(app.current));
    const std::string calls = flowrec::Calls();
    if (!calls.empty()) return calls;
    if (app.current != before) return "push " + std::to_string(app.current->type);
    return "";
  }
  // Pops down to the main menu, the one screen without a parent, which itself stays.
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

// One key press and the text Act must return for it; `row` becomes the screen's item, so the same
// key can stand for several operations.
struct EiiKeyCase {
  int type;
  char key;
  int row;
  const char* effect;
};

TEST_F(EiiFlowTest, ListKeysAndMenuOptionsReachTheirOperations) {
  const char* upload1 = "UploadItemsToSampler port1 1 0 0 0 0 1 null null";
  const char* upload7 = "UploadItemsToSampler port7 7 0 0 0 0 1 null null";
  // List keys and menu options that lead to one operation share one expected text: 'W' on row 1 of
  // the bank list and option '5' of its menu both give upload1.
  const EiiKeyCase cases[] = {
      {kScreenEmulatorIIBankFileOverview, 'D', 0, "push -31"},
      {kScreenEmulatorIIBankFileOverview, 'X', 0, "DispatchFileDetailsKey P 0 0"},
      {kScreenEmulatorIIBankFileOverview, 'X', 1, "ShowBankDetails"},
      {kScreenEmulatorIIBankFileOverview, 'Y', 0, "DispatchFileDetailsKey S 0 0"},
      {kScreenEmulatorIIBankFileOverview, 'Y', 1, "DispatchFileDetailsKey V 0 0"},
      {kScreenEmulatorIIBankFileOverview, 'W', 0, "StartCopyConvert 0 port6"},
      {kScreenEmulatorIIBankFileOverview, 'W', 1, upload1},
      {kScreenEmulatorIIBankFileOverview, 'V', 0, "StartCopyConvert 1 port6"},
      {kScreenEmulatorIIBankFileOverview, 'V', 1, upload7},
      {kScreenEmulatorIIBankFileOverview, 'B', 0, "StartCopyConvert 2 port6"},
      {kScreenEmulatorIIBankFileOverview, 'B', 1, "push -164"},
      {kScreenEmulatorIIBankFileOverview, 'C', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorIIBankFileOverview, 'C', 1, ""},
      {kScreenEmulatorIIBankFileOverview, 0, 0, ""},
      {kScreenEmulatorIIBankFileMenu, '1', 0, "StartCopyConvert 0 port6"},
      {kScreenEmulatorIIBankFileMenu, '2', 0, "StartCopyConvert 1 port6"},
      {kScreenEmulatorIIBankFileMenu, '3', 0, "StartCopyConvert 2 port6"},
      {kScreenEmulatorIIBankFileMenu, '4', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorIIBankFileMenu, '5', 0, upload1},
      {kScreenEmulatorIIBankFileMenu, '6', 0, upload7},
      {kScreenEmulatorIIBankFileMenu, '7', 0, "push -164"},
      {kScreenEmulatorIIBankFileMenu, '8', 0, "ShowBankDetails"},
      {kScreenEmulatorIIBankFileMenu, '9', 0, "push -206"},
      {kScreenEmulatorIISampleOverview, 'D', 0, "push -32"},
      {kScreenEmulatorIISampleOverview, 'X', 0, "ShowSampleDetails"},
      {kScreenEmulatorIISampleOverview, 'Y', 0, "StartCopyConvert 2 port6"},
      {kScreenEmulatorIISampleOverview, 'W', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorIISampleMenu, '1', 0, "StartCopyConvert 2 port6"},
      {kScreenEmulatorIISampleMenu, '2', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorIISampleMenu, '3', 0, "ShowSampleDetails"},
      {kScreenEmulatorIIPresetOverview, 'D', 0, "push -128"},
      {kScreenEmulatorIIPresetOverview, 'X', 0, "ShowPresetDetails"},
      {kScreenEmulatorIIPresetOverview, 'Y', 0, "RunFileDetailsScreen V - 0 0"},
      {kScreenEmulatorIIPresetOverview, 'W', 0, "RunFileDetailsScreen K - 0 0"},
      {kScreenEmulatorIIPresetMenu, '1', 0, "RunFileDetailsScreen V - 0 0"},
      {kScreenEmulatorIIPresetMenu, '2', 0, "RunFileDetailsScreen K - 0 0"},
      {kScreenEmulatorIIPresetMenu, '3', 0, "ShowPresetDetails"},
      {kScreenEmulatorIIKeyAreaOverview, 'D', 0, "push -129"},
      {kScreenEmulatorIIKeyAreaOverview, 'X', 0, "ShowKeyAreaDetails"},
      {kScreenEmulatorIIKeyAreaOverview, 'Y', 0, "RunFileDetailsScreen V - 0 0"},
      {kScreenEmulatorIIKeyAreaMenu, '1', 0, "RunFileDetailsScreen V - 0 0"},
      {kScreenEmulatorIIKeyAreaMenu, '2', 0, "ShowKeyAreaDetails"},
      {kScreenEmulatorIIVoiceOverview, 'D', 0, "push -130"},
      {kScreenEmulatorIIVoiceOverview, 'X', 0, "ShowVoiceDetails"},
      {kScreenEmulatorIIVoiceOverview, 'Y', 0, "RunFileDetailsScreen S - 0 0"},
      {kScreenEmulatorIIVoiceMenu, '1', 0, "RunFileDetailsScreen S - 0 0"},
      {kScreenEmulatorIIVoiceMenu, '2', 0, "ShowVoiceDetails"},
      {kScreenEmulatorIIVoiceMenu, '3', 0, ""},
  };
  for (const EiiKeyCase& c : cases) {
    Reset();
    // Menus get a marked line and source lists of their own here, as they lie directly on the main
    // menu with no list beneath.
    Push(c.type, 1, 1);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " key " << c.key << " row " << c.row;
  }
}

TEST_F(EiiFlowTest, MenusHandOnTheirLists) {
  // The bank-file menu gets the locations and banks; the details menu also
  // the bank record and a copy of the buffer.
  EventObject* list = Push(kScreenEmulatorIIBankFileOverview, 2, 1);
  list->buffer.assign(32768, 0x33);
  // Asserted, since the checks below dereference pointers that are null if the wrong screen is on
  // top.
  ASSERT_EQ(Act('D'), "push -31");
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_EQ(app.current->source.banks.get()->size(), 2u);
  EXPECT_EQ(app.current->source.bank.get(), nullptr);
  EXPECT_TRUE(app.current->buffer.empty());
  app.current->source.bank.Set(BankRecord{});
  // A different byte from the list's 0x33, so finding 0x5A in the details menu proves that the
  // bytes came from this menu.
  app.current->buffer.assign(32768, 0x5A);
  ASSERT_EQ(Act('9'), "push -206");
  EXPECT_NE(app.current->source.bank.get(), nullptr);
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_EQ(app.current->buffer.size(), 32768u);
  EXPECT_EQ(app.current->buffer[100], 0x5A);
  // An item list's menu gets the bank list and the bank record only.
  Reset();
  Push(kScreenEmulatorIIPresetOverview, 2, 1);
  ASSERT_EQ(Act('D'), "push -128");
  EXPECT_NE(app.current->source.bank.get(), nullptr);
  EXPECT_NE(app.current->source.banks.get(), nullptr);
  // Push did give the preset list locations, so null here means that they were held back.
  EXPECT_EQ(app.current->source.locations.get(), nullptr);
}

TEST_F(EiiFlowTest, SamplerMenuRequestsOverviewsAndTheDriveSelection) {
  const struct {
    char key;
    ImageType imageType;
  } overviews[] = {{'1', kImageTypeEmuIIBank}, {'2', kImageTypeEmuIIFloppyImage}, {'3', kImageTypeEmuIIHxcImage}, {'6', kImageTypeEmuIIOs}};
  for (const auto& c : overviews) {
    Reset();
    // Clears the request of the previous pass, which would otherwise satisfy the state check even
    // if this key did nothing.
    app.fileOverview = {};
    Push(kScreenEmulatorIISamplerMenu);
    // These options neither open a screen nor make a recorded call; their effect is the request
    // left in app.
    EXPECT_EQ(Act(c.key), "") << c.key;
    EXPECT_EQ(app.fileOverview.state, kPendingRequested) << c.key;
    EXPECT_EQ(app.fileOverview.imageType, c.imageType) << c.key;
  }
  Reset();
  Push(kScreenEmulatorIISamplerMenu);
  EXPECT_EQ(Act('5'), "");
  EXPECT_EQ(app.driveSelection.state, kPendingRequested);
  EXPECT_EQ(app.driveSelection.imageType, kImageTypeEmuIIHardDisk);
  EXPECT_EQ(app.driveSelection.driveClass, 2);
  Reset();
  Push(kScreenEmulatorIISamplerMenu);
  EXPECT_EQ(Act('4'), "push -339");
}

TEST_F(EiiFlowTest, BankFileMenuOffersItsLastOptionsForOneSelectedFile) {
  // Pushes the menu with no lines over a three-line list, so the returned count is the work of
  // BuildMenuItems and varies with the selection in the list below.
  const auto count = [&](int selected) {
    Reset();
    Push(kScreenEmulatorIIBankFileOverview, 3, selected);
    Push(kScreenEmulatorIIBankFileMenu);
    BuildMenuItems(ctx, app.current);
    return app.current->lineCount;
  };
  EXPECT_EQ(count(1), 9);
  EXPECT_EQ(count(2), 7);
}

} // namespace
} // namespace qorv
