#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/flow_recorder.h"
#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/screen_flow.h"
#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "records/os_info.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class EmuIFlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    // The recorders are installed on app.ctx, so this has to come after ctx is assigned to it.
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
    flowrec::DispatchStatus() = FlowOutcome::Done;
  }
  void TearDown() override {
    flowrec::DispatchStatus() = FlowOutcome::Done;
    FlowTest::TearDown();
  }
  // Pushes a screen with `lines` lines, numbered from 1, of which the first `selected` are marked.
  // Push(type, 1, 1) gives one marked line; Push(type, 0, 0) gives none, with lists that are set
  // but empty. `selected` must not exceed `lines`, or selectedCount would be higher than the
  // number of marks.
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
    s->lineCount = lines;
    s->selectedCount = selected;
    s->source.locations.Set(LocationList(static_cast<std::size_t>(lines)));
    s->source.banks.Set(BankList(static_cast<std::size_t>(lines)));
    return s;
  }
  // Runs one turn and returns its effect as text. Logged calls win over a change of screen, so a
  // test of a turn that does both also looks at app.current. Without calls, any other current
  // screen gives "push" and its type, as in "push -167", even if the turn went back to a parent.
  // An empty text means neither happened.
  std::string Act(char key, int row = 0) {
    flowrec::Log().clear();
    EventObject* before = app.current;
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

struct EmuIKeyCase {
  int type;
  char key;
  int row;
  std::string effect;
};

// The row matters as much as the key: on the bank file overview 'X' in row 0 dispatches the
// details key P, 'X' in row 1 shows the bank details, and 'C' in row 1 has no effect.
TEST_F(EmuIFlowTest, LegendSlotsReachTheirOperations) {
  const EmuIKeyCase cases[] = {
      {kScreenEmulatorIBankFileOverview, 'X', 0, "DispatchDetailsKey P 0"},
      {kScreenEmulatorIBankFileOverview, 'X', 1, "ShowEmuIBankDetails"},
      {kScreenEmulatorIBankFileOverview, 'Y', 0, "DispatchDetailsKey S 0"},
      {kScreenEmulatorIBankFileOverview, 'W', 0, "StartCopyConvert 0 port6"},
      {kScreenEmulatorIBankFileOverview, 'C', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorIBankFileOverview, 'C', 1, ""},
      {kScreenEmulatorIBankFileOverview, 'D', 0, "push -167"},
      {kScreenEmulatorILowerUpperSoundFileOverview, 'Y', 1, "ShowEmuIBankDetails"},
      {kScreenEmulatorILowerUpperSoundFileOverview, 'B', 0, "StartCopyConvert 2 port6"},
      {kScreenEmulatorILowerUpperSoundFileOverview, 'D', 0, "push -168"},
      {kScreenEmulatorIFloppyDiskImageFileOverview, 'X', 0, "DispatchDetailsKey P 0"},
      {kScreenEmulatorIFloppyDiskImageFileOverview, 'Y', 1, "DispatchDetailsKey O 0"},
      {kScreenEmulatorIFloppyDiskImageFileOverview, 'W', 1, flowrec::CopyProcessLine(kImageTypeEmuIFloppyImage)},
      {kScreenEmulatorIFloppyDiskImageFileOverview, 'V', 1, flowrec::CopyProcessLine(kImageTypeEmuIHxcImage)},
      {kScreenEmulatorIFloppyDiskImageFileOverview, 'B', 1, "RunOsCopyProcess"},
      {kScreenEmulatorIFloppyDiskImageFileOverview, 'C', 1, "ChangeExpectedBootRom"},
      {kScreenEmulatorIHxcFloppyImageFileOverview, 'C', 1, "ChangeExpectedBootRom"},
      {kScreenEmulatorIHxcFloppyImageFileOverview, 'D', 0, "push -280"},
      {kScreenEmulatorIOperatingSystemFileOverview, 'X', 0, "ShowEmuIOsDetails"},
      {kScreenEmulatorIOperatingSystemFileOverview, 'X', 1, "ChangeExpectedBootRom"},
      {kScreenEmulatorIOperatingSystemFileOverview, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIOs, 0)},
      {kScreenEmulatorIOperatingSystemFileOverview, 'V', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIFloppyImage, 1)},
      {kScreenEmulatorIOperatingSystemOverview, 'C', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIHxcImage, 1)},
      {kScreenEmulatorIOperatingSystemOverview, 'D', 0, "push -175"},
      {kScreenEmulatorILowerUpperSoundOverview, 'X', 0, "ShowEmuISoundDetails"},
      {kScreenEmulatorILowerUpperSoundOverview, 'Y', 0, "DispatchDetailsKey S 0"},
      {kScreenEmulatorILowerUpperSoundOverview, 'W', 0, "DispatchDetailsKey K 0"},
      {kScreenEmulatorILowerUpperSoundOverview, 'B', 0, "StartCopyConvert 1 port6"},
      {kScreenEmulatorIKeyAreaOverview, 'X', 0, "ShowEmuIKeyAreaDetails"},
      {kScreenEmulatorIKeyAreaOverview, 'Y', 0, "DispatchDetailsKey S 0"},
      {kScreenEmulatorISampleOverview, 'X', 0, "ShowEmuISampleDetails"},
      {kScreenEmulatorISampleOverview, 'Y', 0, "StartCopyConvert 2 port6"},
      {kScreenEmulatorISampleOverview, 'W', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorISampleOverview, 'D', 0, "push -174"},
  };
  for (const EmuIKeyCase& c : cases) {
    Reset();
    Push(c.type, 1, 1);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " " << c.key << " row " << c.row;
  }
}

// The options are pressed in row 0, Act's default, on menus pushed without filling in lines or
// lists. The same digit can lead elsewhere on a sister menu: '9' opens -277 from the floppy disk
// image menu and -286 from the HXC one.
TEST_F(EmuIFlowTest, MenuOptionsReachTheirOperations) {
  const EmuIKeyCase cases[] = {
      {kScreenEmulatorIBankFileMenu, '1', 0, "StartCopyConvert 0 port6"},
      {kScreenEmulatorIBankFileMenu, '5', 0, "DispatchDetailsKey P 0"},
      {kScreenEmulatorIBankFileMenu, '6', 0, "DispatchDetailsKey S 0"},
      {kScreenEmulatorIBankFileMenu, '7', 0, "ShowEmuIBankDetails"},
      {kScreenEmulatorILowerUpperSoundFileMenu, '4', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorILowerUpperSoundFileMenu, '8', 0, "ShowEmuIBankDetails"},
      {kScreenEmulatorIFloppyDiskImageFileMenu, '5', 0, "push -326"},
      {kScreenEmulatorIHxcFloppyImageFileMenu, '5', 0, "push -327"},
      {kScreenEmulatorIFloppyDiskImageFileMenu, '6', 0, "ChangeExpectedBootRom"},
      {kScreenEmulatorIFloppyDiskImageFileMenu, '7', 0, "RunOsCopyProcess"},
      {kScreenEmulatorIHxcFloppyImageFileMenu, '8', 0, "ShowEmuIBankDetails"},
      {kScreenEmulatorIFloppyDiskImageFileMenu, '9', 0, "push -277"},
      {kScreenEmulatorIHxcFloppyImageFileMenu, '9', 0, "push -286"},
      {kScreenEmulatorIFloppyDiskImageCopyMenu, '1', 0, flowrec::CopyProcessLine(kImageTypeEmuIHxcImage)},
      {kScreenEmulatorIFloppyDiskImageCopyMenu, '2', 0, flowrec::CopyProcessLine(kImageTypeEmuIFloppyImage)},
      {kScreenEmulatorIHxcFloppyImageCopyMenu, '1', 0, flowrec::CopyProcessLine(kImageTypeEmuIFloppyImage)},
      {kScreenEmulatorIHxcFloppyImageCopyMenu, '2', 0, flowrec::CopyProcessLine(kImageTypeEmuIHxcImage)},
      {kScreenEmulatorIOperatingSystemFileMenu, '3', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIHxcImage, 0)},
      {kScreenEmulatorIOperatingSystemFileMenu, '4', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIFloppyImage, 1)},
      {kScreenEmulatorIOperatingSystemMenu, '6', 0, "ChangeExpectedBootRom"},
      {kScreenEmulatorIOperatingSystemMenu, '7', 0, "ShowEmuIOsDetails"},
      {kScreenEmulatorILowerUpperSoundMenu, '3', 0, "DispatchDetailsKey K 0"},
      {kScreenEmulatorILowerUpperSoundMenu, '5', 0, "ShowEmuISoundDetails"},
      {kScreenEmulatorIKeyAreaMenu, '1', 0, "DispatchDetailsKey S 0"},
      {kScreenEmulatorIKeyAreaMenu, '2', 0, "ShowEmuIKeyAreaDetails"},
      {kScreenEmulatorISampleMenu, '1', 0, "StartCopyConvert 2 port6"},
      {kScreenEmulatorISampleMenu, '3', 0, "ShowEmuISampleDetails"},
  };
  for (const EmuIKeyCase& c : cases) {
    Reset();
    app.PushScreen(c.type);
    EXPECT_EQ(Act(c.key), c.effect) << c.type << " option " << c.key;
  }
}

// These options neither call an operation nor change the screen. They leave a request in
// app.fileOverview, so Act returns an empty text and the request itself is checked.
TEST_F(EmuIFlowTest, SamplerMenuRequestsTheFileOverviews) {
  const int types[] = {kImageTypeEmuIBank, kImageTypeEmuIHalfBank, kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage,
                       kImageTypeEmuIOs};
  for (int i = 0; i < 5; ++i) {
    Reset();
    app.PushScreen(kScreenEmulatorISamplerMenu);
    EXPECT_EQ(Act(static_cast<char>('1' + i)), "");
    EXPECT_EQ(app.fileOverview.state, kPendingRequested);
    // The options follow the order of `types`: i = 2 presses '3' and must ask for the floppy image
    // type. The expected state is the same in each round, so the type tells the requests apart.
    EXPECT_EQ(app.fileOverview.imageType, types[i]);
  }
}

// The relay double: the sound list of the file, its first line chosen.
EventObject* PushRelay(CallContext& ctx, EventObject* c, int* depth, char key, int autoSelect, ResultRecord*,
                       FlowOutcome* status) {
  flowrec::Log().push_back(std::string("DispatchDetailsKey ") + key + " " + std::to_string(autoSelect));
  *status = flowrec::DispatchStatus();
  // With any status but Done the caller gets its own screen back and no relay is pushed.
  if (*status != FlowOutcome::Done) return c;
  EventObject* relay = PushEventObject(ctx, c, depth, kScreenEmulatorISingleLowerUpperSoundOverview);
  // A start value for the caller to replace: after option '6' the first relay test finds 'Y' here.
  relay->key = 'D';
  return relay;
}

// The details key of `app`'s flows pushes the relay.
void UseRelay(ApplicationState& app) {
  // Starts from the calls now in place and swaps a single one, so the others are still recorded.
  FlowCalls relayed = Flows(app.ctx);
  relayed.DispatchDetailsKey = PushRelay;
  flowrec::UseFlowCalls(app.ctx, relayed);
}

// Option '6' reaches the samples in two turns. The first dispatches P with auto-select 1, which
// pushes the sound list, and leaves the key 'Y' on it; the next acts on that key and dispatches S.
// A turn with key 0 then takes the sound list back to the menu.
TEST_F(EmuIFlowTest, ShowSamplesOfASoundFileGoesThroughTheRelay) {
  UseRelay(app);
  EventObject* files = Push(kScreenEmulatorILowerUpperSoundFileOverview, 1, 1);
  EventObject* menu = Push(kScreenEmulatorILowerUpperSoundFileMenu, 0, 0);
  (void)files;
  EXPECT_EQ(Act('6'), "DispatchDetailsKey P 1");
  ASSERT_EQ(app.current->type, kScreenEmulatorISingleLowerUpperSoundOverview);
  EXPECT_EQ(app.current->key, 'Y');
  // The relay's turn asks for the samples; back from them it leaves at once.
  flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  EXPECT_EQ(Act('Y'), "DispatchDetailsKey S 0");
  app.current->key = 0;
  DispatchTurn(app, TakeTurnCopy(app.current));
  EXPECT_EQ(app.current, menu);
}

// Option '7' makes the whole trip in one turn: the relay is pushed, the sound details are shown
// and the relay is left again, so both calls stand in one log and the menu is current.
TEST_F(EmuIFlowTest, SoundDetailsThroughTheRelayComeBackToTheMenu) {
  UseRelay(app);
  Push(kScreenEmulatorILowerUpperSoundFileOverview, 1, 1);
  EventObject* menu = Push(kScreenEmulatorILowerUpperSoundFileMenu, 0, 0);
  EXPECT_EQ(Act('7'), "DispatchDetailsKey P 1; ShowEmuISoundDetails");
  EXPECT_EQ(app.current, menu);
}

// After a failed dispatch the details are not shown and no key is carried over: the menu stays
// current and keeps its own '7'.
TEST_F(EmuIFlowTest, AFailedRelaySetsNothing) {
  UseRelay(app);
  flowrec::DispatchStatus() = FlowOutcome::Failed;
  Push(kScreenEmulatorILowerUpperSoundFileOverview, 1, 1);
  EventObject* menu = Push(kScreenEmulatorILowerUpperSoundFileMenu, 0, 0);
  EXPECT_EQ(Act('7'), "DispatchDetailsKey P 1");
  EXPECT_EQ(app.current, menu);
  EXPECT_EQ(menu->key, '7');
}

// Both OS overviews open a menu with 'D', but the lists handed on differ. From the first, the menu
// gets locations, banks and the OS list; from the OS file overview it gets the OS list but no
// locations.
TEST_F(EmuIFlowTest, TheImageOsMenuKeepsTheImageLists) {
  // Push sets locations and banks only, so the OS list is added by hand.
  Push(kScreenEmulatorIOperatingSystemOverview, 1, 1)->source.osList.Set(std::vector<OsInfo>(1));
  ASSERT_EQ(Act('D'), "push -175");
  EXPECT_TRUE(app.current->source.locations);
  EXPECT_TRUE(app.current->source.banks);
  EXPECT_TRUE(app.current->source.osList);
  Reset();
  Push(kScreenEmulatorIOperatingSystemFileOverview, 1, 1)->source.osList.Set(std::vector<OsInfo>(1));
  ASSERT_EQ(Act('D'), "push -170");
  EXPECT_FALSE(app.current->source.locations);
  EXPECT_TRUE(app.current->source.osList);
}

} // namespace
} // namespace qorv
