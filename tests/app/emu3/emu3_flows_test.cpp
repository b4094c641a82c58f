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
#include "records/bank_record.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class EiiiOsFlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  // A screen with `lines` lines, the first `selected` marked, and every list
  // a screen of these flows can hand on.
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
      s->source.osList.Set(std::vector<OsInfo>(static_cast<std::size_t>(lines)));
      s->source.device.Set(NewDeviceRecord());
      s->source.contexts = NewScreenContextSet(ctx);
    }
    return s;
  }
  // Gives the screen a loaded Emulator III bank that lies on the image type.
  void LoadBank(EventObject* s, int imageType) {
    s->source.contexts = NewScreenContextSet(ctx);
    s->source.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx));
    EiiiBank bank = NewEiiiBank(ctx);
    bank.header.Set(BankRecord{});
    LocationRecord where;
    where.imageType = imageType;
    bank.header->locations.push_back(where);
    s->source.contexts->emu3Catalogue->bank = std::move(bank);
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
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  struct Case {
    int below; // the screen below, 0 for the main menu
    int type;
    char key;
    int row;
    std::string effect;
  };
  void Run(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      Reset();
      if (c.below != 0) Push(c.below, 1, 1);
      Push(c.type, c.type > 0 ? 1 : 0, c.type > 0 ? 1 : 0);
      EXPECT_EQ(Act(c.key, c.row), c.effect)
          << c.below << "/" << c.type << " key " << (c.key == 0 ? '0' : c.key) << " row " << c.row;
    }
  }
  ApplicationState app;
};

TEST_F(EiiiOsFlowTest, OperatingSystemMenusRequestTheirOverviewsAndTheDrive) {
  struct Case {
    int menu;
    char key;
    int imageType;
    int samplerType;
  };
  for (const Case c : {Case{-319, '1', kImageTypeEmuIIIOs, kSamplerEmulatorIII},
                       Case{-319, '2', kImageTypeEmuIIIOsFloppyImage, kSamplerEmulatorIII},
                       Case{-319, '3', kImageTypeEmuIIIOsHxcImage, kSamplerEmulatorIII},
                       Case{-320, '1', kImageTypeEmuIIIOs, kSamplerEmulatorIIIX},
                       Case{-320, '2', kImageTypeEmuIIIOsFloppyImage, kSamplerEmulatorIIIX},
                       Case{-320, '3', kImageTypeEmuIIIOsHxcImage, kSamplerEmulatorIIIX}}) {
    Reset();
    app.fileOverview = {};
    Push(c.menu);
    EXPECT_EQ(Act(c.key), "") << c.menu << c.key;
    EXPECT_EQ(app.fileOverview.state, kPendingRequested) << c.menu << c.key;
    EXPECT_EQ(app.fileOverview.imageType, c.imageType) << c.menu << c.key;
    EXPECT_EQ(app.fileOverview.samplerType, c.samplerType) << c.menu << c.key;
  }
  for (const int menu : {-319, -320}) {
    Reset();
    app.driveSelection = {};
    Push(menu);
    EXPECT_EQ(Act('4'), "");
    EXPECT_EQ(app.driveSelection.state, kPendingRequested) << menu;
    EXPECT_EQ(app.driveSelection.imageType, kImageTypeEmuIIIOsFloppyDisk) << menu;
    EXPECT_EQ(app.driveSelection.driveClass, 0) << menu;
    app.driveSelection = {};
    app.fileOverview = {};
    EXPECT_EQ(Act('5'), "");
    EXPECT_EQ(Act(0), "");
    EXPECT_EQ(app.driveSelection.state, kPendingNone);
    EXPECT_EQ(app.fileOverview.state, kPendingNone);
  }
}

TEST_F(EiiiOsFlowTest, OperatingSystemListsAndMenus) {
  Run({
      {0, 312, 'D', 0, "push -312"},
      {0, 313, 'D', 0, "push -313"},
      {17, 314, 'D', 0, "push -314"},
      {17, 315, 'D', 0, "push -315"},
      {0, 312, 'X', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {0, 312, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDisk, 0)},
      {0, 312, 'W', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {0, 312, 'V', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyDisk, 0)},
      {0, 312, 'B', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyImage, 1)},
      {0, 312, 'C', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsHxcImage, 1)},
      {0, 313, 'C', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsHxcImage, 1)},
      {17, 315, 'X', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {0, 312, 'X', 1, ""},
      {0, 312, 0, 0, ""},
      {17, 314, 'X', 1, "RunBankRemovalFlow 1"},
      {27, 315, 'X', 1, "RunBankRemovalFlow 1"},
      {316, 314, 'X', 1, ""},
      {0, -312, '1', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyDisk, 0)},
      {0, -312, '2', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyImage, 1)},
      {0, -312, '3', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsHxcImage, 1)},
      {0, -312, '4', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {0, -312, '5', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDisk, 0)},
      {0, -312, '6', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {0, -312, '7', 0, ""},
      {0, -313, '6', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {17, -314, '1', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyDisk, 0)},
      {17, -314, '7', 0, "RunBankRemovalFlow 1"},
      {27, -315, '7', 0, "RunBankRemovalFlow 1"},
      {316, -314, '7', 0, ""},
      {316, -315, '8', 0, ""},
  });
}

TEST_F(EiiiOsFlowTest, EraseAboveTheFloppyDriveClearsTheKey) {
  Push(316, 1, 1);
  EventObject* os = Push(314, 1, 1);
  EXPECT_EQ(Act('X', 1), "");
  EXPECT_EQ(app.current, os);
  EXPECT_EQ(os->key, 0);
}

TEST_F(EiiiOsFlowTest, FloppyDriveAndImages) {
  const char* align = "RealignDriveScreenLocation 316";
  Run({
      {0, 316, 0, 0, align},
      {0, 316, 'D', 0, "push -316"},
      {0, 316, 'W', 0, flowrec::OsOverviewLine(kImageTypeNone)},
      {0, 316, 'V', 0, flowrec::FormatOrCreateLine(kImageTypeEmuIIIOsFloppyDisk)},
      {0, 316, 'B', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {0, 316, 'C', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {0, 316, 'X', 1, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {0, 316, 'Y', 1, ""},
      {316, -316, 0, 0, align},
      {316, -316, '1', 0, flowrec::OsOverviewLine(kImageTypeNone)},
      {316, -316, '2', 0, flowrec::FormatOrCreateLine(kImageTypeEmuIIIOsFloppyDisk)},
      {316, -316, '3', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {316, -316, '4', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {316, -316, '5', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {316, -316, '6', 0, ""},
      {0, 317, 'D', 0, "push -317"},
      {0, 321, 'D', 0, "push -321"},
      {0, 318, 'D', 0, "push -318"},
      {0, 322, 'D', 0, "push -322"},
      {0, 317, 'X', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {0, 317, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDisk, 0)},
      {0, 317, 'W', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {0, 317, 'V', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {0, 317, 'B', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {0, 317, 'C', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {0, 322, 'C', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {0, 318, 'X', 1, ""},
      {0, 317, 0, 0, ""},
      {317, -317, '1', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {317, -317, '2', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {317, -317, '3', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {321, -321, '1', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {318, -318, '1', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {318, -318, '2', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {322, -322, '3', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {318, -318, '4', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {318, -318, '5', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDisk, 0)},
      {318, -318, '6', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {317, -317, '7', 0, ""},
  });
}

TEST_F(EiiiOsFlowTest, DriveScreenRefreshAndScanTypeLeave) {
  for (const char key : {'X', 'Y'}) {
    Reset();
    EventObject* drive = Push(316, 2, 0);
    EXPECT_EQ(Act(key, 0), "") << key;
    EXPECT_EQ(drive->key, 'Z') << key;
  }
}

TEST_F(EiiiOsFlowTest, MenusGetTheListsOfTheirScreens) {
  for (const int type : {312, 314, 317, 322}) {
    Reset();
    Push(type, 2, 1);
    ASSERT_EQ(Act('D'), "push " + std::to_string(-type));
    EXPECT_EQ(app.current->source.osList.get()->size(), 2u) << type;
    EXPECT_EQ(app.current->source.locations.get(), nullptr) << type;
  }
  Reset();
  Push(316, 2, 1);
  ASSERT_EQ(Act('D'), "push -316");
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_TRUE(app.current->source.device);
  EXPECT_EQ(app.current->source.osList.get(), nullptr);
}

TEST_F(EiiiOsFlowTest, BankFilesAndTheirMenus) {
  Run({
      {0, 26, 'D', 0, "push -26"},
      {0, 229, 'D', 0, "push -229"},
      {0, 340, 'D', 0, "push -340"},
      {0, 26, 'X', 0, "ShowBankItemList P"},
      {0, 26, 'Y', 0, "ShowBankItemList S"},
      {0, 26, 'W', 0, "StartCopyConvert 0 port6"},
      {0, 26, 'V', 0, "StartCopyConvert 1 port6"},
      {0, 26, 'B', 0, "StartCopyConvert 2 port6"},
      {0, 26, 'C', 0, "StartCopyConvert 3 port6"},
      {0, 26, 'X', 1, "ShowBankDetails"},
      {0, 26, 'Y', 1, "ChangeBankNamesInImages"},
      {0, 26, 'W', 1, "push -164"},
      {0, 229, 'X', 1, "ShowBankDetails"},
      {0, 340, 'Y', 0, "ShowBankItemList S"},
      {0, 26, 0, 0, ""},
      {0, 26, 'E', 0, ""},
      {26, -26, '1', 0, "StartCopyConvert 0 port6"},
      {26, -26, '2', 0, "StartCopyConvert 1 port6"},
      {26, -26, '3', 0, "StartCopyConvert 2 port6"},
      {26, -26, '4', 0, "StartCopyConvert 3 port6"},
      {26, -26, '5', 0, "push -164"},
      {26, -26, '6', 0, "ChangeBankNamesInImages"},
      {26, -26, '7', 0, "ShowBankItemList P"},
      {26, -26, '8', 0, "ShowBankItemList S"},
      {26, -26, '9', 0, "ShowBankDetails"},
      {229, -229, '7', 0, "ShowBankItemList P"},
      {340, -340, '9', 0, "ShowBankDetails"},
      {26, -26, 0, 0, ""},
  });
}

TEST_F(EiiiOsFlowTest, BankFileMenusGetNoDevice) {
  for (const int type : {26, 229, 340}) {
    Reset();
    Push(type, 2, 1);
    ASSERT_EQ(Act('D'), "push " + std::to_string(-type));
    EXPECT_EQ(app.current->source.locations.get()->size(), 2u) << type;
    EXPECT_EQ(app.current->source.banks.get()->size(), 2u) << type;
    EXPECT_TRUE(app.current->source.contexts) << type;
    EXPECT_FALSE(app.current->source.device) << type;
  }
}

TEST_F(EiiiOsFlowTest, MenusOfferWhatTheSelectionAndTheStackAllow) {
  struct Case {
    int below;   // a disk screen under the list, 0 for none
    int list;
    int selected;
    int menu;
    int items;
  };
  // Bank-file menus list six options, eight with one file selected; the
  // erase option of an operating system's menu needs a hard disk below.
  for (const Case c : {Case{0, 26, 1, -26, 8}, Case{0, 26, 2, -26, 6}, Case{0, 340, 1, -340, 8},
                       Case{17, 314, 1, -314, 7}, Case{316, 314, 1, -314, 6}}) {
    Reset();
    if (c.below != 0) Push(c.below, 1, 1);
    Push(c.list, 3, c.selected);
    Push(c.menu);
    BuildMenuItems(ctx, app.current);
    EXPECT_EQ(app.current->lineCount, c.items) << c.menu << " below " << c.below << " selected " << c.selected;
  }
}

TEST_F(EiiiOsFlowTest, SampleListEnterNeedsABankOnADiskImageOrFile) {
  struct Case {
    int imageType;
    bool menu;
  };
  constexpr int kNoBank = 0; // the context set holds no bank
  for (const Case c : {Case{kImageTypeEmuIIIHardDiskImage, true}, Case{kImageTypeEmuIIIBank, true},
                       Case{kImageTypeEmuIIBank, false}, Case{kNoBank, false}}) {
    Reset();
    EventObject* list = Push(24, 1, 1);
    if (c.imageType != kNoBank) LoadBank(list, c.imageType);
    if (!c.menu) keys.Type(" ");
    EXPECT_EQ(Act('D'), c.menu ? "push -24" : "") << c.imageType;
    if (c.menu) continue;
    EXPECT_EQ(app.current, list) << c.imageType;
    EXPECT_EQ(list->key, 0) << c.imageType;
    EXPECT_EQ(keys.Remaining(), 0u) << c.imageType;
    EXPECT_TRUE(Shows("There are no functions available for processing more than one sample.")) << console.Dump();
    EXPECT_TRUE(Shows("Press any key to continue...")) << console.Dump();
  }
}

TEST_F(EiiiOsFlowTest, SampleListWithoutAContextSetShowsTheWarning) {
  EventObject* list = Push(341, 1, 1);
  list->source.contexts.reset();
  keys.Type(" ");
  EXPECT_EQ(Act('D'), "");
  EXPECT_EQ(app.current, list);
  EXPECT_EQ(keys.Remaining(), 0u);
}

} // namespace
} // namespace qorv
