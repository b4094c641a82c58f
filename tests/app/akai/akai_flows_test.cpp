/*
 * Drives the Akai screens one turn at a time and checks what each turn leads to. A test puts a
 * screen on the stack, sets a key and dispatches the turn; the flow's outward calls are recorded
 * as text in a shared log, which is compared with the expected line. Where no call is expected,
 * the tests look at the screen stack, the key left on the current screen or the pending overview
 * request. The recorder's settings live outside the fixture, so SetUp puts them back before each
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/flow_recorder.h"
#include "app/main_loop.h"
#include "app/screen_flow.h"
#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class AkaiFlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    // The base class goes first, as the context copied on the next line belongs to it.
    FlowTest::SetUp();
    app.ctx = ctx;
    // The main menu is pushed without a parent, which makes it the floor that Reset stops at.
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
    // Nothing erased with the status Done is what the erase test treats as a declined question;
    // tests that need another outcome change these after SetUp.
    flowrec::AkaiErased() = 0;
    flowrec::AkaiEraseStatus() = FlowOutcome::Done;
    flowrec::AkaiCatalogueResult() = InitResultRecord();
  }
  // Puts a list screen on the stack with numbered rows, the first `selected` of them marked:
  // Push(type, 3, 2) marks rows 1 and 2 and leaves 3 unmarked.
  EventObject* Push(int type, int lines = 1, int selected = 1) {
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
    // One location and one bank per row, so that the lists agree with lineCount. Contexts are not
    // set here; a test that needs them adds them itself.
    s->source.locations.Set(LocationList(static_cast<std::size_t>(lines)));
    s->source.banks.Set(BankList(static_cast<std::size_t>(lines)));
    return s;
  }
  // Plays one key on the current screen and sums up the result as text: the recorded calls if
  // there are any, else "push" with the new screen's type, else an empty string.
  std::string Act(char key, int row = 0) {
    // Cleared first, so that the calls read below belong to this turn alone.
    flowrec::Log().clear();
    EventObject* before = app.current;
    app.current->key = key;
    app.current->item = row;
    // The copy is taken after key and row are set, so both the turn and the stored screen carry
    // them.
    DispatchTurn(app, TakeTurnCopy(app.current));
    const std::string calls = flowrec::Calls();
    if (!calls.empty()) return calls;
    // Just the pointer is compared, so a turn that pops a screen without a recorded call reads as
    // "push" too. A turn that both calls and pushes reports the calls.
    if (app.current != before) return "push " + std::to_string(app.current->type);
    return "";
  }
  // Takes screens off down to the main menu. The rest of `app` and the recorder's settings stay as
  // they were.
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  ApplicationState app;
};

struct AkaiKeyCase {
  int type;
  char key;
  // Tells apart two slots that share a key: 'X' on the floppy image list searches files with row 0
  // and shows the disk information with row 1.
  int row;
  // What Act must return; empty when the key should neither call anything nor change the screen.
  std::string effect;
};

TEST_F(AkaiFlowTest, LegendSlotsReachTheirOperations) {
  // For 'V' the two image lists mirror each other: row 0 copies to the other image type and row 1
  // to the list's own. The 'D' rows expect a menu, whose type is a negative number.
  const AkaiKeyCase cases[] = {
      {kScreenAkaiFloppyDiskImageFileOverview, 'X', 0, "FindAkaiFiles 4"},
      {kScreenAkaiFloppyDiskImageFileOverview, 'X', 1, "ShowAkaiDiskInformation"},
      {kScreenAkaiFloppyDiskImageFileOverview, 'Y', 0, "FindAkaiFiles 1"},
      {kScreenAkaiFloppyDiskImageFileOverview, 'Y', 1, flowrec::OsOverviewLine(kImageTypeNone)},
      {kScreenAkaiFloppyDiskImageFileOverview, 'W', 0, "FindAkaiFiles 2"},
      {kScreenAkaiFloppyDiskImageFileOverview, 'W', 1, "FindAkaiFiles 3"},
      {kScreenAkaiFloppyDiskImageFileOverview, 'V', 0, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {kScreenAkaiFloppyDiskImageFileOverview, 'V', 1, flowrec::CopyProcessLine(kImageTypeAkaiFloppyImage)},
      {kScreenAkaiHxcFloppyImageFileOverview, 'V', 0, flowrec::CopyProcessLine(kImageTypeAkaiFloppyImage)},
      {kScreenAkaiHxcFloppyImageFileOverview, 'V', 1, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {kScreenAkaiFloppyDiskImageFileOverview, 'B', 0, "StartCopyConvert 2 port6"},
      {kScreenAkaiFloppyDiskImageFileOverview, 'B', 1, flowrec::CopyProcessLine(kImageTypeAkaiFloppyDisk)},
      {kScreenAkaiFloppyDiskImageFileOverview, 'C', 0, "StartCopyConvert 3 port6"},
      {kScreenAkaiFloppyDiskImageFileOverview, 'D', 0, "push -2"},
      {kScreenAkaiHxcFloppyImageFileOverview, 'D', 0, "push -284"},
      {kScreenAkaiFloppyDiskOverview, 'D', 0, "push -4"},
      {kScreenAkaiFloppyDiskOverview, 'X', 1, flowrec::FormatOrCreateLine(kImageTypeAkaiFloppyDisk)},
      {kScreenAkaiFloppyDiskOverview, 'C', 0, flowrec::FormatOrCreateLine(kImageTypeAkaiFloppyDisk, 1, 1)},
      {kScreenAkaiFloppyDiskOverview, 'Y', 1, flowrec::CopyProcessLine(kImageTypeAkaiFloppyImage)},
      {kScreenAkaiFloppyDiskOverview, 'W', 1, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {kScreenAkaiFloppyDiskOverview, 'V', 0, "StartCopyConvert 2 port6"},
      {kScreenAkaiFloppyDiskOverview, 'V', 1, flowrec::CopyProcessLine(kImageTypeAkaiFloppyDisk)},
      {kScreenAkaiFloppyDiskOverview, 'B', 0, "StartCopyConvert 3 port6"},
      {kScreenAkaiDiskVolumeOverview, 'X', 0, "FindAkaiFiles 4"},
      {kScreenAkaiDiskVolumeOverview, 'X', 1, "ShowAkaiDiskInformation"},
      {kScreenAkaiDiskVolumeOverview, 'Y', 1, "FindAkaiFiles 3"},
      {kScreenAkaiDiskVolumeOverview, 'W', 0, "FindAkaiFiles 2"},
      {kScreenAkaiDiskVolumeOverview, 'W', 1, "FindAkaiFiles 2"},
      {kScreenAkaiDiskVolumeOverview, 'V', 0, flowrec::OsOverviewLine(kImageTypeNone)},
      {kScreenAkaiDiskVolumeOverview, 'D', 0, "push -8"},
      {kScreenAkaiVolumeProgramFileOverview, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiProgram)},
      {kScreenAkaiVolumeSampleFileOverview, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiSample)},
      {kScreenAkaiVolumeFileOverview, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiSample)},
      {kScreenAkaiVolumeDrumsFileOverview, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiDrums)},
      {kScreenAkaiVolumeOperatingSystemFileOverview, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiOs)},
      {kScreenAkaiVolumeSampleFileOverview, 'Y', 0, "StartCopyConvert 2 port6"},
      {kScreenAkaiVolumeSampleFileOverview, 'W', 0, "StartCopyConvert 3 port6"},
      {kScreenAkaiVolumeOperatingSystemFileOverview, 'D', 0, "push -12"},
      {kScreenAkaiComputerProgramFileOverview, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiFloppyDisk)},
      {kScreenAkaiComputerSampleFileOverview, 'Y', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiFloppyImage)},
      {kScreenAkaiComputerOperatingSystemFileOverview, 'W', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiHxcImage)},
      {kScreenAkaiComputerDrumsFileOverview, 'W', 1, flowrec::CopyAkaiFilesLine(kImageTypeAkaiHxcImage)},
      {kScreenAkaiComputerFileOverview, 'V', 0, "StartCopyConvert 2 port6"},
      {kScreenAkaiComputerFileOverview, 'B', 0, "StartCopyConvert 3 port6"},
      {kScreenAkaiComputerProgramFileOverview, 'V', 0, ""},
      {kScreenAkaiComputerSampleFileOverview, 'D', 0, "push -10"},
  };
  for (const AkaiKeyCase& c : cases) {
    // Without this, a menu pushed by one case would lie under the screen of the next.
    Reset();
    Push(c.type);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " " << c.key << " row " << c.row;
  }
}

TEST_F(AkaiFlowTest, MenuOptionsReachTheirOperations) {
  // The same operations reached by option number. Two of the details menu cases expect the option
  // to be passed on as a letter: '1' arrives as "DispatchDetailsKey P 0".
  const AkaiKeyCase cases[] = {
      {kScreenAkaiFloppyDiskImageFileMenu, '1', 0, "push -293"},
      {kScreenAkaiHxcFloppyImageFileMenu, '1', 0, "push -294"},
      {kScreenAkaiFloppyDiskImageFileMenu, '4', 0, "FindAkaiFiles 4"},
      {kScreenAkaiFloppyDiskImageFileMenu, '7', 0, "FindAkaiFiles 3"},
      {kScreenAkaiFloppyDiskImageFileMenu, '9', 0, "ShowAkaiDiskInformation"},
      {kScreenAkaiFloppyDiskImageCopyMenu, '2', 0, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {kScreenAkaiHxcFloppyImageCopyMenu, '2', 0, flowrec::CopyProcessLine(kImageTypeAkaiFloppyImage)},
      {kScreenAkaiHxcFloppyImageCopyMenu, '3', 0, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {kScreenAkaiFloppyDiskMenu, '2', 0, flowrec::FormatOrCreateLine(kImageTypeAkaiFloppyDisk)},
      {kScreenAkaiFloppyDiskMenu, '6', 0, flowrec::CopyProcessLine(kImageTypeAkaiFloppyDisk)},
      {kScreenAkaiDiskVolumeMenu, '5', 0, flowrec::OsOverviewLine(kImageTypeNone)},
      {kScreenAkaiDiskVolumeMenu, '6', 0, "ShowAkaiDiskInformation"},
      {kScreenAkaiVolumeProgramFileMenu, '1', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiProgram)},
      {kScreenAkaiVolumeFileMenu, '1', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiSample)},
      {kScreenAkaiVolumeSampleFileMenu, '2', 0, "StartCopyConvert 2 port6"},
      {kScreenAkaiVolumeOperatingSystemFileMenu, '1', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiOs)},
      {kScreenAkaiComputerProgramFileMenu, '2', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiFloppyImage)},
      {kScreenAkaiComputerOperatingSystemFileMenu, '4', 0, ""},
      {kScreenAkaiComputerFileMenu, '5', 0, "StartCopyConvert 3 port6"},
      {kScreenAkaiFloppyDiskImageMenu, '2', 0, flowrec::FormatOrCreateLine(kImageTypeAkaiFloppyImage, 0, 0)},
      {kScreenAkaiHxcFloppyImageMenu, '2', 0, flowrec::FormatOrCreateLine(kImageTypeAkaiHxcImage, 0, 0)},
      {kScreenEmulatorIFloppyImageDetailsMenu, '1', 0, "DispatchDetailsKey P 0"},
      {kScreenEmulatorIHxcFloppyImageDetailsMenu, '3', 0, "DispatchDetailsKey O 0"},
      {kScreenEmulatorIFloppyImageDetailsMenu, '4', 0, "ShowEmuIBankDetails"},
  };
  for (const AkaiKeyCase& c : cases) {
    Reset();
    // Pushed directly, without the rows and lists that Push would add; the row stays 0.
    app.PushScreen(c.type);
    EXPECT_EQ(Act(c.key), c.effect) << c.type << " option " << c.key;
  }
}

// A rebuild is expected for the stored keys 'X' and 'D' on the list types here. Type 11 with 'X'
// and type 2 with 'Z' expect no call, and type 4 realigns its drive location instead.
TEST_F(AkaiFlowTest, DrawingTurnsRebuildTheCatalogueOfImageAndFileLists) {
  const struct {
    int type;
    char stored;
    const char* effect;
  } cases[] = {
      {2, 'X', "BuildAkaiItemList"}, {284, 'D', "BuildAkaiItemList"}, {9, 'X', "BuildAkaiItemList"},
      {10, 'X', "BuildAkaiItemList"}, {22, 'X', "BuildAkaiItemList"}, {23, 'X', "BuildAkaiItemList"},
      {11, 'X', ""}, {2, 'Z', ""}, {4, 'X', "RealignDriveScreenLocation 4"},
  };
  for (const auto& c : cases) {
    Reset();
    Push(c.type);
    // Act is not used here, so the log has to be cleared by hand.
    flowrec::Log().clear();
    // Copied before the stored key is set: the turn goes in with key 0 while the screen itself
    // holds the key, a difference that Act can not produce.
    EventObject turn = TakeTurnCopy(app.current);
    turn.key = 0;
    app.current->key = c.stored; // what the list screen read on this turn
    DispatchTurn(app, turn);
    EXPECT_EQ(flowrec::Calls(), c.effect) << c.type << " " << c.stored;
  }
}

TEST_F(AkaiFlowTest, AFailedCatalogueRebuildLeavesTheImageList) {
  Push(kScreenAkaiFloppyDiskImageFileOverview);
  // Kept before the turn, since the list is expected to be gone after it.
  EventObject* below = app.current->parent;
  flowrec::AkaiCatalogueResult() = MakeResult(1003, 'E', "bad volume");
  // The key is queued before the turn runs, so that a wait for input during the turn finds one.
  keys.Type("x");
  keys.Install();
  console.Install();
  EventObject turn = TakeTurnCopy(app.current);
  turn.key = 0;
  DispatchTurn(app, turn);
  EXPECT_EQ(app.current, below);
}

TEST_F(AkaiFlowTest, EnterOnTheDriveListHandsNoBanks) {
  Push(kScreenAkaiFloppyDiskOverview);
  // Push leaves contexts unset, so they are set here; the check below could not otherwise show
  // that they reach the menu while the banks are held back.
  app.current->source.contexts.Set(ScreenContextSet{});
  EXPECT_EQ(Act('D'), "push -4");
  EXPECT_TRUE(app.current->source.locations);
  EXPECT_FALSE(app.current->source.banks);
  EXPECT_TRUE(app.current->source.contexts);
  Reset();
  // The counterpart: from the volume list the same key does hand the banks on.
  Push(kScreenAkaiDiskVolumeOverview);
  EXPECT_EQ(Act('D'), "push -8");
  EXPECT_TRUE(app.current->source.banks);
}

TEST_F(AkaiFlowTest, RefreshAndScanTypeLeaveTheDriveList) {
  for (char key : {'X', 'Y'}) {
    Reset();
    Push(kScreenAkaiFloppyDiskOverview);
    // Empty means no recorded call and still the same screen. The sign of leaving is the 'Z' left
    // as its key, which a later turn acts on.
    EXPECT_EQ(Act(key, 0), "");
    EXPECT_EQ(app.current->type, kScreenAkaiFloppyDiskOverview);
    EXPECT_EQ(app.current->key, 'Z');
  }
}

TEST_F(AkaiFlowTest, ImageMenusRequestOverviewsThatReadTheCatalogue) {
  const struct {
    int menu, imageType;
  } cases[] = {{-278, 11}, {-292, 48}};
  for (const auto& c : cases) {
    Reset();
    // The request lives in `app`, not on the stack, so Reset does not clear it. Left over, the
    // first case's state and flag would let the second pass without a request of its own.
    app.fileOverview = PendingFileOverview{};
    app.PushScreen(c.menu);
    // No call is recorded, because the menu just leaves a request in app.fileOverview.
    EXPECT_EQ(Act('1'), "");
    EXPECT_EQ(app.fileOverview.state, kPendingRequested);
    EXPECT_EQ(app.fileOverview.imageType, c.imageType);
    EXPECT_EQ(app.fileOverview.contentsFlag, 1);
  }
}

TEST_F(AkaiFlowTest, EraseDeclinedStaysAndErasedFilesPopTheLevels) {
  // Declined: the same screen, its key cleared.
  Push(kScreenAkaiVolumeProgramFileOverview);
  // Held as a pointer to show that the very same screen stays, not a new one of the same type.
  EventObject* list = app.current;
  EXPECT_EQ(Act('Y'), "DeleteSelectedAkaiFiles");
  EXPECT_EQ(app.current, list);
  EXPECT_EQ(app.current->key, 0);
  // Two files erased from menu -6 reached through menu -2 of the image list.
  Reset();
  EventObject* below = Push(kScreenAkaiSamplerOther);
  Push(kScreenAkaiFloppyDiskImageFileOverview);
  app.PushScreen(kScreenAkaiFloppyDiskImageFileMenu);
  Push(kScreenAkaiVolumeProgramFileOverview);
  app.PushScreen(kScreenAkaiVolumeProgramFileMenu);
  // From the menu on top, three levels come off: that menu, the program file list and the image
  // menu, which leaves the image list current.
  flowrec::AkaiErased() = 2;
  EXPECT_EQ(Act('2'), "DeleteSelectedAkaiFiles");
  EXPECT_EQ(app.current->type, kScreenAkaiFloppyDiskImageFileOverview);
  EXPECT_EQ(app.current->key, 'Z'); // the next turn leaves the image list too
  EXPECT_EQ(app.current->parent, below);
  // A failure pops as well.
  Reset();
  Push(kScreenAkaiFloppyDiskImageFileOverview);
  Push(kScreenAkaiVolumeSampleFileOverview);
  // Reset does not undo the count of 2 set above, so it goes back to 0 to let the failed status
  // alone cause the pops.
  flowrec::AkaiErased() = 0;
  flowrec::AkaiEraseStatus() = FlowOutcome::Failed;
  EXPECT_EQ(Act('V'), "DeleteSelectedAkaiFiles");
  // With no menus in between, two levels come off, the sample file list and the image list.
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.current->key, 'Z');
}

} // namespace
} // namespace qorv
