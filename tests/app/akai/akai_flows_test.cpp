#include <gtest/gtest.h>

#include <string>

#include "app/flow_handlers.h"
#include "app/main_loop.h"
#include "app/screen_flow.h"
#include "app/flow_recorder.h"
#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "screen/screen_context.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class AkaiFlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
    flowrec::AkaiErased() = 0;
    flowrec::AkaiEraseStatus() = 1;
    flowrec::AkaiCatalogueResult() = InitResultRecord();
  }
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
    s->source.locations.Set(LocationList(static_cast<std::size_t>(lines)));
    s->source.banks.Set(BankList(static_cast<std::size_t>(lines)));
    return s;
  }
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

struct AkaiKeyCase {
  int type;
  char key;
  int row;
  std::string effect;
};

TEST_F(AkaiFlowTest, LegendSlotsReachTheirOperations) {
  const AkaiKeyCase cases[] = {
      {2, 'X', 0, "FindAkaiFiles 4"},
      {2, 'X', 1, "ShowAkaiDiskInformation"},
      {2, 'Y', 0, "FindAkaiFiles 1"},
      {2, 'Y', 1, flowrec::OsOverviewLine(kImageTypeNone)},
      {2, 'W', 0, "FindAkaiFiles 2"},
      {2, 'W', 1, "FindAkaiFiles 3"},
      {2, 'V', 0, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {2, 'V', 1, flowrec::CopyProcessLine(kImageTypeAkaiFloppyImage)},
      {284, 'V', 0, flowrec::CopyProcessLine(kImageTypeAkaiFloppyImage)},
      {284, 'V', 1, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {2, 'B', 0, "StartCopyConvert 2 port6"},
      {2, 'B', 1, flowrec::CopyProcessLine(kImageTypeAkaiFloppyDisk)},
      {2, 'C', 0, "StartCopyConvert 3 port6"},
      {2, 'D', 0, "push -2"},
      {284, 'D', 0, "push -284"},
      {4, 'D', 0, "push -4"},
      {4, 'X', 1, flowrec::FormatOrCreateLine(kImageTypeAkaiFloppyDisk)},
      {4, 'C', 0, flowrec::FormatOrCreateLine(kImageTypeAkaiFloppyDisk, 1, 1)},
      {4, 'Y', 1, flowrec::CopyProcessLine(kImageTypeAkaiFloppyImage)},
      {4, 'W', 1, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {4, 'V', 0, "StartCopyConvert 2 port6"},
      {4, 'V', 1, flowrec::CopyProcessLine(kImageTypeAkaiFloppyDisk)},
      {4, 'B', 0, "StartCopyConvert 3 port6"},
      {8, 'X', 0, "FindAkaiFiles 4"},
      {8, 'X', 1, "ShowAkaiDiskInformation"},
      {8, 'Y', 1, "FindAkaiFiles 3"},
      {8, 'W', 0, "FindAkaiFiles 2"},
      {8, 'W', 1, "FindAkaiFiles 2"},
      {8, 'V', 0, flowrec::OsOverviewLine(kImageTypeNone)},
      {8, 'D', 0, "push -8"},
      {6, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiProgram)},
      {7, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiSample)},
      {3, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiSample)},
      {21, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiDrums)},
      {12, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiOs)},
      {7, 'Y', 0, "StartCopyConvert 2 port6"},
      {7, 'W', 0, "StartCopyConvert 3 port6"},
      {12, 'D', 0, "push -12"},
      {9, 'X', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiFloppyDisk)},
      {10, 'Y', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiFloppyImage)},
      {11, 'W', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiHxcImage)},
      {22, 'W', 1, flowrec::CopyAkaiFilesLine(kImageTypeAkaiHxcImage)},
      {23, 'V', 0, "StartCopyConvert 2 port6"},
      {23, 'B', 0, "StartCopyConvert 3 port6"},
      {9, 'V', 0, ""},
      {10, 'D', 0, "push -10"},
  };
  for (const AkaiKeyCase& c : cases) {
    Reset();
    Push(c.type);
    EXPECT_EQ(Act(c.key, c.row), c.effect) << c.type << " " << c.key << " row " << c.row;
  }
}

TEST_F(AkaiFlowTest, MenuOptionsReachTheirOperations) {
  const AkaiKeyCase cases[] = {
      {-2, '1', 0, "push -293"},
      {-284, '1', 0, "push -294"},
      {-2, '4', 0, "FindAkaiFiles 4"},
      {-2, '7', 0, "FindAkaiFiles 3"},
      {-2, '9', 0, "ShowAkaiDiskInformation"},
      {-293, '2', 0, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {-294, '2', 0, flowrec::CopyProcessLine(kImageTypeAkaiFloppyImage)},
      {-294, '3', 0, flowrec::CopyProcessLine(kImageTypeAkaiHxcImage)},
      {-4, '2', 0, flowrec::FormatOrCreateLine(kImageTypeAkaiFloppyDisk)},
      {-4, '6', 0, flowrec::CopyProcessLine(kImageTypeAkaiFloppyDisk)},
      {-8, '5', 0, flowrec::OsOverviewLine(kImageTypeNone)},
      {-8, '6', 0, "ShowAkaiDiskInformation"},
      {-6, '1', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiProgram)},
      {-3, '1', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiSample)},
      {-7, '2', 0, "StartCopyConvert 2 port6"},
      {-12, '1', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiOs)},
      {-9, '2', 0, flowrec::CopyAkaiFilesLine(kImageTypeAkaiFloppyImage)},
      {-11, '4', 0, ""},
      {-23, '5', 0, "StartCopyConvert 3 port6"},
      {-278, '2', 0, flowrec::FormatOrCreateLine(kImageTypeAkaiFloppyImage, 0, 0)},
      {-292, '2', 0, flowrec::FormatOrCreateLine(kImageTypeAkaiHxcImage, 0, 0)},
      {-277, '1', 0, "DispatchDetailsKey P 0"},
      {-286, '3', 0, "DispatchDetailsKey O 0"},
      {-277, '4', 0, "ShowEmuIBankDetails"},
  };
  for (const AkaiKeyCase& c : cases) {
    Reset();
    app.PushScreen(c.type);
    EXPECT_EQ(Act(c.key), c.effect) << c.type << " option " << c.key;
  }
}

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
    flowrec::Log().clear();
    EventObject turn = TakeTurnCopy(app.current);
    turn.key = 0;
    app.current->key = c.stored; // what the list screen read on this turn
    DispatchTurn(app, turn);
    EXPECT_EQ(flowrec::Calls(), c.effect) << c.type << " " << c.stored;
  }
}

TEST_F(AkaiFlowTest, AFailedCatalogueRebuildLeavesTheImageList) {
  Push(2);
  EventObject* below = app.current->parent;
  flowrec::AkaiCatalogueResult() = MakeResult(1003, 'E', "bad volume");
  keys.Type("x");
  keys.Install();
  console.Install();
  EventObject turn = TakeTurnCopy(app.current);
  turn.key = 0;
  DispatchTurn(app, turn);
  EXPECT_EQ(app.current, below);
}

TEST_F(AkaiFlowTest, EnterOnTheDriveListHandsNoBanks) {
  Push(4);
  app.current->source.contexts.Set(ScreenContextSet{});
  EXPECT_EQ(Act('D'), "push -4");
  EXPECT_TRUE(app.current->source.locations);
  EXPECT_FALSE(app.current->source.banks);
  EXPECT_TRUE(app.current->source.contexts);
  Reset();
  Push(8);
  EXPECT_EQ(Act('D'), "push -8");
  EXPECT_TRUE(app.current->source.banks);
}

TEST_F(AkaiFlowTest, RefreshAndScanTypeLeaveTheDriveList) {
  for (char key : {'X', 'Y'}) {
    Reset();
    Push(4);
    EXPECT_EQ(Act(key, 0), "");
    EXPECT_EQ(app.current->type, 4);
    EXPECT_EQ(app.current->key, 'Z');
  }
}

TEST_F(AkaiFlowTest, ImageMenusRequestOverviewsThatReadTheCatalogue) {
  const struct {
    int menu, imageType;
  } cases[] = {{-278, 11}, {-292, 48}};
  for (const auto& c : cases) {
    Reset();
    app.fileOverview = PendingFileOverview{};
    app.PushScreen(c.menu);
    EXPECT_EQ(Act('1'), "");
    EXPECT_EQ(app.fileOverview.state, kPendingRequested);
    EXPECT_EQ(app.fileOverview.imageType, c.imageType);
    EXPECT_EQ(app.fileOverview.contentsFlag, 1);
  }
}

TEST_F(AkaiFlowTest, EraseDeclinedStaysAndErasedFilesPopTheLevels) {
  // Declined: the same screen, its key cleared.
  Push(6);
  EventObject* list = app.current;
  EXPECT_EQ(Act('Y'), "DeleteSelectedAkaiFiles");
  EXPECT_EQ(app.current, list);
  EXPECT_EQ(app.current->key, 0);
  // Two files erased from menu -6 reached through menu -2 of the image list.
  Reset();
  EventObject* below = Push(1);
  Push(2);
  app.PushScreen(-2);
  Push(6);
  app.PushScreen(-6);
  flowrec::AkaiErased() = 2;
  EXPECT_EQ(Act('2'), "DeleteSelectedAkaiFiles");
  EXPECT_EQ(app.current->type, 2);
  EXPECT_EQ(app.current->key, 'Z'); // the next turn leaves the image list too
  EXPECT_EQ(app.current->parent, below);
  // A failure pops as well.
  Reset();
  Push(2);
  Push(7);
  flowrec::AkaiErased() = 0;
  flowrec::AkaiEraseStatus() = 2;
  EXPECT_EQ(Act('V'), "DeleteSelectedAkaiFiles");
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.current->key, 'Z');
}

} // namespace
} // namespace qorv
