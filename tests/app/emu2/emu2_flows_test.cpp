#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/flow_handlers.h"
#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/screen_flow.h"
#include "app/flow_recorder.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "platform/base.h"
#include "records/bank_record.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class EiiDiskFlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  // A screen with lines, the first `selected` of them marked, and a location
  // and a bank per line.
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
      LocationList where(static_cast<std::size_t>(lines));
      for (int i = 0; i < lines; ++i) where[static_cast<std::size_t>(i)].name = "image" + std::to_string(i + 1);
      s->source.locations.Set(where);
      s->source.banks.Set(BankList(static_cast<std::size_t>(lines)));
      s->source.bank.Set(BankRecord{});
      s->source.osList.Set(std::vector<OsInfo>(static_cast<std::size_t>(lines)));
      s->source.device.Set(NewDeviceRecord());
    }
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
  // Each case from the main menu: `push` builds the stack, then the key acts.
  template <class Case, class PushFn> void RunCases(std::initializer_list<Case> cases, PushFn push) {
    for (const Case& c : cases) {
      Reset();
      push(c.below, c.type);
      EXPECT_EQ(Act(c.key, c.row), c.effect)
          << c.below << "/" << c.type << " key " << (c.key == 0 ? '0' : c.key) << " row " << c.row;
    }
  }
  ApplicationState app;
};

// A key on a screen lying on `below` (0: on the main menu), with the
// effect it must have.
struct EiiDiskCase {
  int below;
  int type;
  char key;
  int row;
  std::string effect;
};

constexpr const char* kUpload1 = "UploadItemsToSampler port1 1 0 0 0 0 1 null null";
constexpr const char* kUpload7 = "UploadItemsToSampler port7 7 0 0 0 0 1 null null";

TEST_F(EiiDiskFlowTest, FloppyImageListsAndTheirMenus) {
  const auto push = [&](int below, int type) {
    if (below != 0) Push(below, 2, 1);
    Push(type, below == 0 ? 2 : 0, below == 0 ? 1 : 0);
  };
  RunCases<EiiDiskCase>(
                  {
                      {0, 189, 'D', 0, "push -189"},
                      {0, 281, 'D', 0, "push -281"},
                      {0, 189, 'X', 0, "DispatchFileDetailsKey P 0 0"},
                      {0, 189, 'Y', 0, kUpload1},
                      {0, 189, 'W', 0, "StartCopyConvert 0 port6"},
                      {0, 189, 'V', 0, "StartCopyConvert 1 port6"},
                      {0, 189, 'B', 0, "StartCopyConvert 2 port6"},
                      {0, 189, 'C', 0, "StartCopyConvert 3 port6"},
                      {0, 189, 'X', 1, "ShowBankDetails"},
                      {0, 189, 'Y', 1, "DispatchFileDetailsKey S 0 0"},
                      {0, 189, 'W', 1, "DispatchFileDetailsKey O 0 0"},
                      {0, 189, 'V', 1, kUpload7},
                      {0, 189, 'B', 1, flowrec::CopyProcessLine(kImageTypeEmuIIFloppyImage)},
                      {0, 189, 'C', 1, flowrec::CopyProcessLine(kImageTypeEmuIIHxcImage)},
                      {0, 189, 'X', 2, "DispatchFileDetailsKey V 0 0"},
                      {0, 189, 'Y', 2, "RunOsCopyProcess"},
                      {0, 189, 'W', 2, "AssignSelectionToConfiguration"},
                      {0, 189, 'V', 2, "push -164"},
                      {0, 281, 'Y', 0, kUpload1},
                      {0, 281, 'C', 0, "StartCopyConvert 3 port6"},
                      {0, 281, 'B', 1, flowrec::CopyProcessLine(kImageTypeEmuIIFloppyImage)},
                      {0, 281, 'C', 1, flowrec::CopyProcessLine(kImageTypeEmuIIHxcImage)},
                      {0, 281, 'W', 2, "AssignSelectionToConfiguration"},
                      {0, 189, 0, 0, ""},
                      {0, 189, 'E', 0, ""},
                      // Menus -189 and -281.
                      {189, -189, '1', 0, "StartCopyConvert 0 port6"},
                      {189, -189, '2', 0, "StartCopyConvert 1 port6"},
                      {189, -189, '3', 0, "StartCopyConvert 2 port6"},
                      {189, -189, '4', 0, "StartCopyConvert 3 port6"},
                      {189, -189, '5', 0, "push -328"},
                      {189, -189, '6', 0, "push -310"},
                      {189, -189, '7', 0, "push -164"},
                      {189, -189, '8', 0, "push -337"},
                      {189, -189, '9', 0, "push -205"},
                      {281, -281, '4', 0, "StartCopyConvert 3 port6"},
                      {281, -281, '5', 0, "push -329"},
                      {281, -281, '6', 0, "push -311"},
                      {281, -281, '8', 0, "push -338"},
                      {281, -281, '9', 0, "push -285"},
                      {189, -189, 0, 0, ""},
                      // The small menus.
                      {189, -328, '1', 0, flowrec::CopyProcessLine(kImageTypeEmuIIHxcImage)},
                      {189, -328, '2', 0, flowrec::CopyProcessLine(kImageTypeEmuIIFloppyImage)},
                      {281, -329, '1', 0, flowrec::CopyProcessLine(kImageTypeEmuIIFloppyImage)},
                      {281, -329, '2', 0, flowrec::CopyProcessLine(kImageTypeEmuIIHxcImage)},
                      {189, -337, '1', 0, "RunOsCopyProcess"},
                      {189, -337, '2', 0, "AssignSelectionToConfiguration"},
                      {281, -338, '1', 0, "RunOsCopyProcess"},
                      {281, -338, '2', 0, "AssignSelectionToConfiguration"},
                      {189, -310, '1', 0, kUpload1},
                      {189, -310, '2', 0, kUpload7},
                      {281, -311, '1', 0, kUpload1},
                      {281, -311, '2', 0, kUpload7},
                      {189, -310, '3', 0, ""},
                      {189, -205, '1', 0, "DispatchFileDetailsKey P 0 0"},
                      {189, -205, '2', 0, "DispatchFileDetailsKey S 0 0"},
                      {189, -205, '3', 0, "DispatchFileDetailsKey V 0 0"},
                      {189, -205, '4', 0, "ShowBankDetails"},
                      {189, -205, '5', 0, "DispatchFileDetailsKey O 0 0"},
                      {281, -285, '5', 0, "DispatchFileDetailsKey O 0 0"},
                      {31, -206, '1', 0, "DispatchFileDetailsKey P 0 0"},
                      {332, -335, '2', 0, "DispatchFileDetailsKey S 0 0"},
                      {333, -336, '3', 0, "DispatchFileDetailsKey V 0 0"},
                      {31, -206, '4', 0, "ShowBankDetails"},
                      {31, -206, '5', 0, ""},
                      {332, -335, '5', 0, ""},
                      {333, -336, '5', 0, ""},
                  },
                  push);
}

TEST_F(EiiDiskFlowTest, ReplacingTheSystemOfSeveralImagesAsksNoMore) {
  for (const int list : {189, 281}) {
    Reset();
    Push(list, 3, 2);
    Push(-list);
    EXPECT_EQ(Act('8'), "RunOsCopyProcess") << list;
  }
}

TEST_F(EiiDiskFlowTest, ImageMenusHandOnTheirLists) {
  EventObject* list = Push(189, 2, 1);
  list->buffer.assign(32768, 0x21);
  ASSERT_EQ(Act('D'), "push -189");
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_EQ(app.current->source.banks.get()->size(), 2u);
  EXPECT_EQ(app.current->source.bank.get(), nullptr);
  EXPECT_TRUE(app.current->buffer.empty());
  EventObject* menu = app.current;
  for (const char key : {'5', '8', '9'}) {
    menu->source.bank.Set(BankRecord{});
    menu->buffer.assign(32768, 0x5A);
    ASSERT_NE(Act(key), "") << key;
    EXPECT_NE(app.current, menu) << key;
    EXPECT_EQ(app.current->source.locations.get()->size(), 2u) << key;
    EXPECT_NE(app.current->source.bank.get(), nullptr) << key;
    EXPECT_EQ(app.current->buffer.size(), 32768u) << key;
    EXPECT_EQ(app.current->buffer[7], 0x5A) << key;
    app.Pop();
  }
  // The upload menu gets nothing.
  ASSERT_EQ(Act('6'), "push -310");
  EXPECT_EQ(app.current->source.locations.get(), nullptr);
  EXPECT_EQ(app.current->source.banks.get(), nullptr);
}

TEST_F(EiiDiskFlowTest, OperatingSystemListsAndMenus) {
  const auto push = [&](int below, int type) {
    if (below != 0) Push(below, 1, 1);
    Push(type, 1, 1);
    if (type < 0) app.current->lines.clear();
  };
  RunCases<EiiDiskCase>(
                  {
                      {0, 190, 'D', 0, "push -190"},
                      {0, 190, 'X', 0, "ShowOsDetails"},
                      {0, 190, 'X', 1, flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 0)},
                      {0, 190, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIOs, 0)},
                      {0, 190, 'Y', 1, flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 1)},
                      {0, 190, 'W', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHardDisk, 0)},
                      {0, 190, 'W', 1, "AssignSelectionToConfiguration"},
                      {0, 190, 'V', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHardDiskImage, 0)},
                      {0, 190, 'B', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 0)},
                      {0, 190, 'C', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 1)},
                      {0, 190, 0, 0, ""},
                      {0, 190, 'E', 1, ""},
                      {0, 192, 'D', 0, "push -192"},
                      {0, 192, 'X', 0, "ShowOsDetails"},
                      {0, 192, 'C', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 1)},
                      {330, 192, 'W', 1, "RunBankRemovalFlow 1"},
                      {331, 192, 'W', 1, "RunBankRemovalFlow 1"},
                      {189, 192, 'W', 1, ""},
                      {0, 192, 'W', 1, ""},
                      {0, -190, '1', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIOs, 0)},
                      {0, -190, '2', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHardDisk, 0)},
                      {0, -190, '3', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHardDiskImage, 0)},
                      {0, -190, '4', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 0)},
                      {0, -190, '5', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 0)},
                      {0, -190, '6', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIFloppyImage, 1)},
                      {0, -190, '7', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 1)},
                      {0, -190, '8', 0, "AssignSelectionToConfiguration"},
                      {0, -190, '9', 0, "ShowOsDetails"},
                      {0, -192, '1', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIOs, 0)},
                      {0, -192, '7', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIHxcImage, 1)},
                      {0, -192, '8', 0, "ShowOsDetails"},
                      {330, -192, '9', 0, "RunBankRemovalFlow 1"},
                      {189, -192, '9', 0, ""},
                  },
                  push);
}

TEST_F(EiiDiskFlowTest, EraseAboveAFloppyImageClearsTheKey) {
  Push(189, 1, 1);
  EventObject* os = Push(192, 1, 1);
  EXPECT_EQ(Act('W', 1), "");
  EXPECT_EQ(app.current, os);
  EXPECT_EQ(os->key, 0);
}

TEST_F(EiiDiskFlowTest, OperatingSystemMenusGetTheirLists) {
  Push(190, 2, 1);
  ASSERT_EQ(Act('D'), "push -190");
  EXPECT_EQ(app.current->source.osList.get()->size(), 2u);
  EXPECT_EQ(app.current->source.locations.get(), nullptr);
  Reset();
  Push(192, 2, 1);
  ASSERT_EQ(Act('D'), "push -192");
  EXPECT_EQ(app.current->source.osList.get()->size(), 2u);
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_EQ(app.current->source.banks.get()->size(), 2u);
  EXPECT_FALSE(app.current->source.device);
}

TEST_F(EiiDiskFlowTest, HardDisksImagesAndTheirBanks) {
  const char* align = "RealignDriveScreenLocation 330";
  const std::string banks = flowrec::BankOverviewLine(kSamplerNone);
  const std::string os = flowrec::OsOverviewLine(kImageTypeNone);
  const std::string format = flowrec::FormatOrCreateLine(kImageTypeEmuIIHardDisk);
  const auto push = [&](int below, int type) {
    if (below != 0) Push(below, 1, 1);
    Push(type, type > 0 ? 2 : 0, type > 0 ? 1 : 0);
  };
  RunCases<EiiDiskCase>(
                  {
                      {0, 330, 0, 0, align},
                      {0, 330, 'D', 0, "push -330"},
                      {0, 330, 'B', 0, "ShowDiskDetails 0 0"},
                      {0, 330, 'C', 0, banks},
                      {0, 330, 'X', 1, os},
                      {0, 330, 'Y', 1, format},
                      {0, 330, 'W', 1, "RunDiskBackupRestore 0"},
                      {0, 330, 'V', 1, "RunDiskBackupRestore 1"},
                      {0, 330, 'B', 1, "AssignSelectionToConfiguration"},
                      {0, 330, 'W', 0, ""},
                      {0, 330, 'C', 1, ""},
                      {330, -330, 0, 0, align},
                      {330, -330, '1', 0, banks},
                      {330, -330, '2', 0, format},
                      {330, -330, '3', 0, os},
                      {330, -330, '4', 0, "RunDiskBackupRestore 0"},
                      {330, -330, '5', 0, "RunDiskBackupRestore 1"},
                      {330, -330, '6', 0, "ShowDiskDetails 0 0"},
                      {330, -330, '7', 0, "AssignSelectionToConfiguration"},
                      {330, -330, '8', 0, ""},
                      {0, 331, 'X', 0, "ShowDiskDetails 0 0"},
                      {0, 331, 'Y', 0, banks},
                      {0, 331, 'W', 0, os},
                      {0, 331, 'V', 0, "RunDiskBackupRestore 1"},
                      {0, 331, 'B', 0, "RunDiskBackupRestore 0"},
                      {0, 331, 'C', 0, "AssignSelectionToConfiguration"},
                      {0, 331, 0, 0, ""},
                      {331, -331, '1', 0, banks},
                      {331, -331, '2', 0, os},
                      {331, -331, '3', 0, "RunDiskBackupRestore 1"},
                      {331, -331, '4', 0, "RunDiskBackupRestore 0"},
                      {331, -331, '5', 0, "ShowDiskDetails 0 0"},
                      {331, -331, '6', 0, "AssignSelectionToConfiguration"},
                      {331, -331, 0, 0, ""},
                      {330, 332, 'D', 0, "push -332"},
                      {331, 333, 'D', 0, "push -333"},
                      {330, 332, 'X', 0, "DispatchFileDetailsKey P 0 0"},
                      {330, 332, 'Y', 0, "DispatchFileDetailsKey S 0 0"},
                      {330, 332, 'W', 0, "StartCopyConvert 0 port6"},
                      {330, 332, 'V', 0, "StartCopyConvert 1 port6"},
                      {330, 332, 'B', 0, "StartCopyConvert 2 port6"},
                      {330, 332, 'C', 0, "StartCopyConvert 3 port6"},
                      {330, 332, 'X', 1, "ShowBankDetails"},
                      {330, 332, 'Y', 1, "DispatchFileDetailsKey V 0 0"},
                      {330, 332, 'W', 1, "ChangeBankNamesInImages"},
                      {330, 332, 'V', 1, kUpload1},
                      {330, 332, 'B', 1, kUpload7},
                      {330, 332, 'C', 1, "push -164"},
                      {330, 332, 'X', 2, "RunBankRemovalFlow 1"},
                      {331, 333, 'X', 2, "RunBankRemovalFlow 1"},
                      {331, 333, 'W', 1, "ChangeBankNamesInImages"},
                      {330, 332, 'Y', 2, ""},
                      {332, -332, '1', 0, "StartCopyConvert 0 port6"},
                      {332, -332, '4', 0, "StartCopyConvert 3 port6"},
                      {332, -332, '5', 0, "push -353"},
                      {333, -333, '5', 0, "push -354"},
                      {332, -332, '6', 0, "push -164"},
                      {332, -332, '7', 0, "RunBankRemovalFlow 1"},
                      {333, -333, '8', 0, "ChangeBankNamesInImages"},
                      {332, -332, '9', 0, "push -335"},
                      {333, -333, '9', 0, "push -336"},
                      {332, -353, '1', 0, kUpload1},
                      {332, -353, '2', 0, kUpload7},
                      {333, -354, '1', 0, kUpload1},
                      {333, -354, '2', 0, kUpload7},
                      {0, -339, '1', 0, ""},
                      {0, -339, '2', 0, flowrec::FormatOrCreateLine(kImageTypeEmuIIHardDiskImage, 0, 0)},
                      {0, -339, '3', 0, ""},
                  },
                  push);
}

TEST_F(EiiDiskFlowTest, DriveScreenRefreshAndScanTypeLeaveWithNothingSelected) {
  for (const char key : {'X', 'Y'}) {
    Reset();
    EventObject* disk = Push(330, 2, 0);
    EXPECT_EQ(Act(key, 0), "") << key;
    EXPECT_EQ(app.current, disk);
    EXPECT_EQ(disk->key, 'Z') << key;
  }
}

TEST_F(EiiDiskFlowTest, ImageMenuGetsTheFirstSelectedImageOnly) {
  EventObject* images = Push(331, 3, 0);
  images->lines[1].selected = 1;
  images->lines[2].selected = 1;
  images->selectedCount = 2;
  ASSERT_EQ(Act('D'), "push -331");
  ASSERT_EQ(app.current->source.locations.get()->size(), 1u);
  EXPECT_EQ(app.current->source.locations.get()->front().name, "image2");
  EXPECT_TRUE(app.current->source.device);
  EXPECT_EQ(app.current->source.banks.get(), nullptr);
}

TEST_F(EiiDiskFlowTest, EnterOnTheImageListWithNothingSelectedOpensNothing) {
  EventObject* images = Push(331, 2, 0);
  EXPECT_EQ(Act('D'), "");
  EXPECT_EQ(app.current, images);
  EXPECT_EQ(images->key, 0);
  EXPECT_EQ(app.running, 1);
}

TEST_F(EiiDiskFlowTest, ImageListOutOfStepWithItsLocationsIsFatal) {
  keys.Type(" ");
  EventObject* images = Push(331, 2, 0);
  images->lines[1].selected = 1; // the second line has no location
  images->selectedCount = 1;
  images->source.locations.Set(LocationList(1));
  EXPECT_THROW(Act('D'), plat::ProcessExit);
  bool shown = false;
  for (const std::string& row : console.Lines())
    shown = shown || row.find("Inconsistency error. No location found for the selected line.") != std::string::npos;
  EXPECT_TRUE(shown) << console.Dump();
}

TEST_F(EiiDiskFlowTest, HardDiskMenusHandOnTheirLists) {
  Push(330, 2, 1);
  ASSERT_EQ(Act('D'), "push -330");
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_TRUE(app.current->source.device);
  EXPECT_EQ(app.current->source.banks.get(), nullptr);
  Reset();
  Push(330, 1, 1);
  Push(332, 2, 1);
  ASSERT_EQ(Act('D'), "push -332");
  EXPECT_EQ(app.current->source.banks.get()->size(), 2u);
  EXPECT_TRUE(app.current->source.device);
  EventObject* menu = app.current;
  ASSERT_EQ(Act('9'), "push -335");
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_EQ(app.current->source.banks.get()->size(), 2u);
  EXPECT_TRUE(app.current->source.device);
  app.Pop();
  ASSERT_EQ(app.current, menu);
  ASSERT_EQ(Act('5'), "push -353");
  EXPECT_EQ(app.current->source.banks.get(), nullptr);
  EXPECT_FALSE(app.current->source.device);
}

TEST_F(EiiDiskFlowTest, ImageMenuOffersItsOptionsWhateverTheSelection) {
  // -189 keeps option 8 in both wordings and offers 9 with one image only.
  const auto items = [&](int selected) {
    Reset();
    Push(189, 3, selected);
    Push(-189);
    BuildMenuItems(ctx, app.current);
    return app.current->lineCount;
  };
  EXPECT_EQ(items(1), 9);
  EXPECT_EQ(items(2), 8);
}

} // namespace
} // namespace qorv
