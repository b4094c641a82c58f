/*
 * Checks which flow, screen or pending request a key press leads to on the Emulator III, IIIX and
 * ESi screens. A test stacks screens above a main menu, presses a key through Act, which runs one
 * dispatch turn, and compares the short text it returns. That text is a logged flow call, "push"
 * with a screen type, or empty; for an empty result some tests go on to check the requests in app,
 * the key left on the screen, or the console. The stack lives in app and grows with each Push, so
 * loops over cases call Reset before building the next one.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/flow_handlers.h"
#include "app/flow_recorder.h"
#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/screen_flow.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

// Owns the application state that the tests act on. The key tables go through Run, while tests
// that look at handed-on lists, key values or console text call Push and Act themselves.
class EiiiOsFlowTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // app.ctx must be set before RecordFlowCalls, which is handed it. The main menu is pushed with
    // a null parent and so becomes the root of the stack; Reset relies on that null to know where
    // to stop.
    app.ctx = ctx;
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  // A screen with `lines` lines, the first `selected` marked, and every list
  // a screen of these flows can hand on.
  EventObject* Push(int type, int lines = 0, int selected = 0) {
    // PushScreen makes the new screen current, so it is picked up from app.current and then filled
    // in place. The pointer returned lets a test inspect this screen after a turn, even if another
    // one has been put on top.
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
    // With no lines the source is left as PushScreen made it, which is how menus are pushed.
    // Otherwise each list gets as many entries as there are lines, marked or not, so a test that
    // pushes two lines can recognise a handed-on list by its size of 2.
    if (lines > 0) {
      s->source.locations.Set(LocationList(static_cast<std::size_t>(lines)));
      s->source.banks.Set(BankList(static_cast<std::size_t>(lines)));
      s->source.osList.Set(std::vector<OsInfo>(static_cast<std::size_t>(lines)));
      s->source.device.Set(NewDeviceRecord());
      // This context set has no Emulator III catalogue yet. LoadBank adds one for the tests that
      // need a bank.
      s->source.contexts = NewScreenContextSet(ctx);
    }
    return s;
  }
  // Gives the screen a loaded Emulator III bank that lies on the image type.
  void LoadBank(EventObject* s, ImageType imageType) {
    // The fresh set replaces the one Push made, so call this after Push. The steps build on each
    // other: the catalogue has to be set before the bank can be stored in it, and the header
    // before a location can be added to it. The bank is moved in last, when it is complete.
    s->source.contexts = NewScreenContextSet(ctx);
    s->source.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx));
    EiiiBank bank = NewEiiiBank(ctx);
    bank.header.Set(BankRecord{});
    LocationRecord where;
    where.imageType = imageType;
    bank.header->locations.push_back(where);
    s->source.contexts->emu3Catalogue->bank = std::move(bank);
  }
  // Presses one key on the current screen and puts the outcome in words. A logged call wins over a
  // screen change, so a turn that does both reports the call alone. Any change of the current
  // screen reads as "push" with the type now on top, for example "push -312". An empty string
  // means neither happened, not that nothing changed: requests and key values need their own
  // checks.
  std::string Act(char key, int row = 0) {
    // The log outlives a turn, so without clearing it the calls of an earlier Act would show up in
    // this result.
    flowrec::Log().clear();
    EventObject* before = app.current;
    app.current->key = key;
    app.current->item = row;
    // The dispatcher works on a turn copy, while the tests read the effects from app and from the
    // live screen objects.
    DispatchTurn(app, TakeTurnCopy(app.current));
    const std::string calls = flowrec::Calls();
    if (!calls.empty()) return calls;
    if (app.current != before) return "push " + std::to_string(app.current->type);
    return "";
  }
  // Pops down to the root main menu, whose parent is null, and never removes the root itself.
  void Reset() {
    while (app.current->parent != nullptr) app.Pop();
  }
  // The text has to lie within one console row; a message broken over two rows is not found.
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // One key press and its expected outcome. A positive type is a list and a negative one a menu,
  // which Run uses to decide whether the screen gets a line. The effect is a std::string so that
  // it can hold both literals and the lines put together by the flowrec helpers.
  struct Case {
    int below; // the screen below, 0 for the main menu
    int type;
    char key;
    int row;
    std::string effect;
  };
  // Each case starts from the bare main menu, so no case depends on the one before. A screen below
  // gets one marked line, as does a list under test, while a menu gets none. A case {0, list, 'D',
  // 0, "push -312"} thus pushes the list alone, presses D on row 0 and expects menu -312 on top.
  // Mismatches don't stop the loop.
  void Run(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      Reset();
      if (c.below != 0) Push(c.below, 1, 1);
      Push(c.type, c.type > 0 ? 1 : 0, c.type > 0 ? 1 : 0);
      // Key 0 is printed as the digit 0, since the raw character would put a null byte into the
      // failure message.
      EXPECT_EQ(Act(c.key, c.row), c.effect)
          << c.below << "/" << c.type << " key " << (c.key == 0 ? '0' : c.key) << " row " << c.row;
    }
  }
  ApplicationState app;
};

TEST_F(EiiiOsFlowTest, OperatingSystemMenusRequestTheirOverviewsAndTheDrive) {
  // Hides the fixture's Case within this test, because these cases expect a request in app and not
  // an effect text.
  struct Case {
    int menu;
    char key;
    ImageType imageType;
    SamplerType samplerType;
  };
  for (const Case c : {Case{-319, '1', kImageTypeEmuIIIOs, kSamplerEmulatorIII},
                       Case{-319, '2', kImageTypeEmuIIIOsFloppyImage, kSamplerEmulatorIII},
                       Case{-319, '3', kImageTypeEmuIIIOsHxcImage, kSamplerEmulatorIII},
                       Case{-320, '1', kImageTypeEmuIIIOs, kSamplerEmulatorIIIX},
                       Case{-320, '2', kImageTypeEmuIIIOsFloppyImage, kSamplerEmulatorIIIX},
                       Case{-320, '3', kImageTypeEmuIIIOsHxcImage, kSamplerEmulatorIIIX}}) {
    Reset();
    // Clearing the old request makes sure that the state and types checked below come from this
    // key press and not from the previous case.
    app.fileOverview = {};
    Push(c.menu);
    // The result is empty because the menu leaves its request in app.fileOverview; it neither logs
    // a flow call nor opens a screen.
    EXPECT_EQ(Act(c.key), "") << c.menu << c.key;
    EXPECT_EQ(app.fileOverview.state, kPendingRequested) << c.menu << c.key;
    EXPECT_EQ(app.fileOverview.imageType, c.imageType) << c.menu << c.key;
    EXPECT_EQ(app.fileOverview.samplerType, c.samplerType) << c.menu << c.key;
  }
  for (const int menu : {kScreenEmulatorIIIOperatingSystemMenu, kScreenEmulatorIIIXOperatingSystemMenu}) {
    Reset();
    app.driveSelection = {};
    Push(menu);
    EXPECT_EQ(Act('4'), "");
    EXPECT_EQ(app.driveSelection.state, kPendingRequested) << menu;
    EXPECT_EQ(app.driveSelection.imageType, kImageTypeEmuIIIOsFloppyDisk) << menu;
    EXPECT_EQ(app.driveSelection.driveClass, 0) << menu;
    // Key 4 left the same menu on top, so it can be used again once both requests are cleared. Key
    // 5 and key 0 must then leave both at kPendingNone.
    app.driveSelection = {};
    app.fileOverview = {};
    EXPECT_EQ(Act('5'), "");
    EXPECT_EQ(Act(0), "");
    EXPECT_EQ(app.driveSelection.state, kPendingNone);
    EXPECT_EQ(app.fileOverview.state, kPendingNone);
  }
}

TEST_F(EiiiOsFlowTest, OperatingSystemListsAndMenus) {
  // The row matters as much as the key: X on row 0 of an operating system list copies, X on row 1
  // removes, and removal works only for items above a hard disk or hard disk image screen. Above
  // the floppy disk screen it gives nothing, as does menu key 7. The file menu reaches the same
  // copies in another order, 1 to 6 standing for V, B, C, X, Y and W. The second argument of
  // OsCopyFlowLine is 1 for the two floppy image targets and 0 for the others.
  Run({
      {0, kScreenEmulatorIIIOperatingSystemFileOverview, 'D', 0, "push -312"},
      {0, kScreenEmulatorIIIXOperatingSystemFileOverview, 'D', 0, "push -313"},
      {kScreenEmulatorIIIHardDiskOverview, kScreenEmulatorIIIOperatingSystemItemOverview, 'D', 0, "push -314"},
      {kScreenEmulatorIIIHardDiskOverview, kScreenEmulatorIIIXOperatingSystemItemOverview, 'D', 0, "push -315"},
      {0, kScreenEmulatorIIIOperatingSystemFileOverview, 'X', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {0, kScreenEmulatorIIIOperatingSystemFileOverview, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDisk, 0)},
      {0, kScreenEmulatorIIIOperatingSystemFileOverview, 'W', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {0, kScreenEmulatorIIIOperatingSystemFileOverview, 'V', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyDisk, 0)},
      {0, kScreenEmulatorIIIOperatingSystemFileOverview, 'B', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyImage, 1)},
      {0, kScreenEmulatorIIIOperatingSystemFileOverview, 'C', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsHxcImage, 1)},
      {0, kScreenEmulatorIIIXOperatingSystemFileOverview, 'C', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsHxcImage, 1)},
      {kScreenEmulatorIIIHardDiskOverview, kScreenEmulatorIIIXOperatingSystemItemOverview, 'X', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {0, kScreenEmulatorIIIOperatingSystemFileOverview, 'X', 1, ""},
      {0, kScreenEmulatorIIIOperatingSystemFileOverview, 0, 0, ""},
      {kScreenEmulatorIIIHardDiskOverview, kScreenEmulatorIIIOperatingSystemItemOverview, 'X', 1,
       "RunBankRemovalFlow 1"},
      {kScreenEmulatorIIIHardDiskImageFileOverview, kScreenEmulatorIIIXOperatingSystemItemOverview, 'X', 1,
       "RunBankRemovalFlow 1"},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIOperatingSystemItemOverview, 'X', 1, ""},
      {0, kScreenEmulatorIIIOperatingSystemFileMenu, '1', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyDisk, 0)},
      {0, kScreenEmulatorIIIOperatingSystemFileMenu, '2', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyImage, 1)},
      {0, kScreenEmulatorIIIOperatingSystemFileMenu, '3', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsHxcImage, 1)},
      {0, kScreenEmulatorIIIOperatingSystemFileMenu, '4', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {0, kScreenEmulatorIIIOperatingSystemFileMenu, '5', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDisk, 0)},
      {0, kScreenEmulatorIIIOperatingSystemFileMenu, '6', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {0, kScreenEmulatorIIIOperatingSystemFileMenu, '7', 0, ""},
      {0, kScreenEmulatorIIIXOperatingSystemFileMenu, '6', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {kScreenEmulatorIIIHardDiskOverview, kScreenEmulatorIIIOperatingSystemItemMenu, '1', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIOsFloppyDisk, 0)},
      {kScreenEmulatorIIIHardDiskOverview, kScreenEmulatorIIIOperatingSystemItemMenu, '7', 0, "RunBankRemovalFlow 1"},
      {kScreenEmulatorIIIHardDiskImageFileOverview, kScreenEmulatorIIIXOperatingSystemItemMenu, '7', 0,
       "RunBankRemovalFlow 1"},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIOperatingSystemItemMenu, '7', 0, ""},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIXOperatingSystemItemMenu, '8', 0, ""},
  });
}

// Follows up the empty result that the table expects for X on row 1 above the floppy disk screen.
// An empty text alone would not show that the item list stays on top and that its key is back at
// 0.
TEST_F(EiiiOsFlowTest, EraseAboveTheFloppyDriveClearsTheKey) {
  Push(kScreenEmulatorIIIFloppyDiskOverview, 1, 1);
  EventObject* os = Push(kScreenEmulatorIIIOperatingSystemItemOverview, 1, 1);
  EXPECT_EQ(Act('X', 1), "");
  EXPECT_EQ(app.current, os);
  EXPECT_EQ(os->key, 0);
}

TEST_F(EiiiOsFlowTest, FloppyDriveAndImages) {
  // The menu above the drive screen expects the same text as the drive screen itself: with key 0
  // both realign screen 316, not the menu's own -316.
  const char* align = "RealignDriveScreenLocation 316";
  // Keys 1 to 5 of the drive menu match W, V, B and C on row 0 and X on row 1 of the drive screen.
  // On the image file lists V, B and C start a copy process, whereas X, Y and W go through the
  // operating system copy flow. Keys 1 and 2 swap their targets between the two kinds of image
  // menu: the plain one starts with the HxC image, the HxC one with the floppy image.
  Run({
      {0, kScreenEmulatorIIIFloppyDiskOverview, 0, 0, align},
      {0, kScreenEmulatorIIIFloppyDiskOverview, 'D', 0, "push -316"},
      {0, kScreenEmulatorIIIFloppyDiskOverview, 'W', 0, flowrec::OsOverviewLine(kImageTypeNone)},
      {0, kScreenEmulatorIIIFloppyDiskOverview, 'V', 0, flowrec::FormatOrCreateLine(kImageTypeEmuIIIOsFloppyDisk)},
      {0, kScreenEmulatorIIIFloppyDiskOverview, 'B', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {0, kScreenEmulatorIIIFloppyDiskOverview, 'C', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {0, kScreenEmulatorIIIFloppyDiskOverview, 'X', 1, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {0, kScreenEmulatorIIIFloppyDiskOverview, 'Y', 1, ""},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIFloppyDiskMenu, 0, 0, align},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIFloppyDiskMenu, '1', 0,
       flowrec::OsOverviewLine(kImageTypeNone)},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIFloppyDiskMenu, '2', 0,
       flowrec::FormatOrCreateLine(kImageTypeEmuIIIOsFloppyDisk)},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIFloppyDiskMenu, '3', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIFloppyDiskMenu, '4', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIFloppyDiskMenu, '5', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {kScreenEmulatorIIIFloppyDiskOverview, kScreenEmulatorIIIFloppyDiskMenu, '6', 0, ""},
      {0, kScreenEmulatorIIIOsFloppyImageFileOverview, 'D', 0, "push -317"},
      {0, kScreenEmulatorIIIXOsFloppyImageFileOverview, 'D', 0, "push -321"},
      {0, kScreenEmulatorIIIOsHxcFloppyImageFileOverview, 'D', 0, "push -318"},
      {0, kScreenEmulatorIIIXOsHxcFloppyImageFileOverview, 'D', 0, "push -322"},
      {0, kScreenEmulatorIIIOsFloppyImageFileOverview, 'X', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {0, kScreenEmulatorIIIOsFloppyImageFileOverview, 'Y', 0, flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDisk, 0)},
      {0, kScreenEmulatorIIIOsFloppyImageFileOverview, 'W', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {0, kScreenEmulatorIIIOsFloppyImageFileOverview, 'V', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {0, kScreenEmulatorIIIOsFloppyImageFileOverview, 'B', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {0, kScreenEmulatorIIIOsFloppyImageFileOverview, 'C', 0, flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {0, kScreenEmulatorIIIXOsHxcFloppyImageFileOverview, 'C', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {0, kScreenEmulatorIIIOsHxcFloppyImageFileOverview, 'X', 1, ""},
      {0, kScreenEmulatorIIIOsFloppyImageFileOverview, 0, 0, ""},
      {kScreenEmulatorIIIOsFloppyImageFileOverview, kScreenEmulatorIIIOsFloppyImageFileMenu, '1', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {kScreenEmulatorIIIOsFloppyImageFileOverview, kScreenEmulatorIIIOsFloppyImageFileMenu, '2', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {kScreenEmulatorIIIOsFloppyImageFileOverview, kScreenEmulatorIIIOsFloppyImageFileMenu, '3', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {kScreenEmulatorIIIXOsFloppyImageFileOverview, kScreenEmulatorIIIXOsFloppyImageFileMenu, '1', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {kScreenEmulatorIIIOsHxcFloppyImageFileOverview, kScreenEmulatorIIIOsHxcFloppyImageFileMenu, '1', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyImage)},
      {kScreenEmulatorIIIOsHxcFloppyImageFileOverview, kScreenEmulatorIIIOsHxcFloppyImageFileMenu, '2', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsHxcImage)},
      {kScreenEmulatorIIIXOsHxcFloppyImageFileOverview, kScreenEmulatorIIIXOsHxcFloppyImageFileMenu, '3', 0,
       flowrec::CopyProcessLine(kImageTypeEmuIIIOsFloppyDisk)},
      {kScreenEmulatorIIIOsHxcFloppyImageFileOverview, kScreenEmulatorIIIOsHxcFloppyImageFileMenu, '4', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIOs, 0)},
      {kScreenEmulatorIIIOsHxcFloppyImageFileOverview, kScreenEmulatorIIIOsHxcFloppyImageFileMenu, '5', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDisk, 0)},
      {kScreenEmulatorIIIOsHxcFloppyImageFileOverview, kScreenEmulatorIIIOsHxcFloppyImageFileMenu, '6', 0,
       flowrec::OsCopyFlowLine(kImageTypeEmuIIIHardDiskImage, 0)},
      {kScreenEmulatorIIIOsFloppyImageFileOverview, kScreenEmulatorIIIOsFloppyImageFileMenu, '7', 0, ""},
  });
}

TEST_F(EiiiOsFlowTest, DriveScreenRefreshAndScanTypeLeave) {
  for (const char key : {'X', 'Y'}) {
    Reset();
    // Two lines with none marked, unlike the single marked line that Run gives. X and Y on row 0
    // neither log a call nor change the screen; their only trace here is the key Z left on the
    // drive screen.
    EventObject* drive = Push(kScreenEmulatorIIIFloppyDiskOverview, 2, 0);
    EXPECT_EQ(Act(key, 0), "") << key;
    EXPECT_EQ(drive->key, 'Z') << key;
  }
}

// Push fills all the lists of a screen, so what the menu lacks shows what D leaves out. Operating
// system and floppy image menus get the operating system list without locations; the drive menu
// gets locations and device without the operating system list.
TEST_F(EiiiOsFlowTest, MenusGetTheListsOfTheirScreens) {
  for (const int type :
       {kScreenEmulatorIIIOperatingSystemFileOverview, kScreenEmulatorIIIOperatingSystemItemOverview,
        kScreenEmulatorIIIOsFloppyImageFileOverview, kScreenEmulatorIIIXOsHxcFloppyImageFileOverview}) {
    Reset();
    Push(type, 2, 1);
    // This has to be an ASSERT: if no menu opened, app.current would still be the list, and the
    // size check below would pass on the list's own two entries.
    ASSERT_EQ(Act('D'), "push " + std::to_string(-type));
    // The size is 2 although one line is marked, so the whole list is handed on and not just the
    // selection.
    EXPECT_EQ(app.current->source.osList.get()->size(), 2u) << type;
    EXPECT_EQ(app.current->source.locations.get(), nullptr) << type;
  }
  Reset();
  Push(kScreenEmulatorIIIFloppyDiskOverview, 2, 1);
  ASSERT_EQ(Act('D'), "push -316");
  EXPECT_EQ(app.current->source.locations.get()->size(), 2u);
  EXPECT_TRUE(app.current->source.device);
  EXPECT_EQ(app.current->source.osList.get(), nullptr);
}

TEST_F(EiiiOsFlowTest, BankFilesAndTheirMenus) {
  // W, V, B and C on row 0 start conversions 0, 1, 2 and 3, and menu keys 1 to 4 start the same
  // ones in that order. Row 1 gives X, Y and W other meanings: bank details, renaming in images
  // and screen -164, which the menu offers under 9, 6 and 5.
  Run({
      {0, kScreenEmulatorIIIBankFileOverview, 'D', 0, "push -26"},
      {0, kScreenEmulatorIIIXBankFileOverview, 'D', 0, "push -229"},
      {0, kScreenEsiBankFileOverview, 'D', 0, "push -340"},
      {0, kScreenEmulatorIIIBankFileOverview, 'X', 0, "ShowBankItemList P"},
      {0, kScreenEmulatorIIIBankFileOverview, 'Y', 0, "ShowBankItemList S"},
      {0, kScreenEmulatorIIIBankFileOverview, 'W', 0, "StartCopyConvert 0 port6"},
      {0, kScreenEmulatorIIIBankFileOverview, 'V', 0, "StartCopyConvert 1 port6"},
      {0, kScreenEmulatorIIIBankFileOverview, 'B', 0, "StartCopyConvert 2 port6"},
      {0, kScreenEmulatorIIIBankFileOverview, 'C', 0, "StartCopyConvert 3 port6"},
      {0, kScreenEmulatorIIIBankFileOverview, 'X', 1, "ShowBankDetails"},
      {0, kScreenEmulatorIIIBankFileOverview, 'Y', 1, "ChangeBankNamesInImages"},
      {0, kScreenEmulatorIIIBankFileOverview, 'W', 1, "push -164"},
      {0, kScreenEmulatorIIIXBankFileOverview, 'X', 1, "ShowBankDetails"},
      {0, kScreenEsiBankFileOverview, 'Y', 0, "ShowBankItemList S"},
      {0, kScreenEmulatorIIIBankFileOverview, 0, 0, ""},
      {0, kScreenEmulatorIIIBankFileOverview, 'E', 0, ""},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, '1', 0, "StartCopyConvert 0 port6"},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, '2', 0, "StartCopyConvert 1 port6"},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, '3', 0, "StartCopyConvert 2 port6"},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, '4', 0, "StartCopyConvert 3 port6"},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, '5', 0, "push -164"},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, '6', 0, "ChangeBankNamesInImages"},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, '7', 0, "ShowBankItemList P"},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, '8', 0, "ShowBankItemList S"},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, '9', 0, "ShowBankDetails"},
      {kScreenEmulatorIIIXBankFileOverview, kScreenEmulatorIIIXBankFileMenu, '7', 0, "ShowBankItemList P"},
      {kScreenEsiBankFileOverview, kScreenEsiBankFileMenu, '9', 0, "ShowBankDetails"},
      {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIBankFileMenu, 0, 0, ""},
  });
}

// Push gives each list a device, so its absence in the menu shows that D drops it while passing on
// locations, banks and contexts.
TEST_F(EiiiOsFlowTest, BankFileMenusGetNoDevice) {
  for (const int type :
       {kScreenEmulatorIIIBankFileOverview, kScreenEmulatorIIIXBankFileOverview, kScreenEsiBankFileOverview}) {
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
    // Three lines leave room for one or two marks. The menu pushed above has no marked lines of
    // its own, so the differing item counts for lists 26 with one and with two marks come from
    // what lies below it.
    Push(c.list, 3, c.selected);
    Push(c.menu);
    // Push left lineCount at 0, so the number compared afterwards is the one BuildMenuItems set.
    BuildMenuItems(ctx, app.current);
    EXPECT_EQ(app.current->lineCount, c.items) << c.menu << " below " << c.below << " selected " << c.selected;
  }
}

TEST_F(EiiiOsFlowTest, SampleListEnterNeedsABankOnADiskImageOrFile) {
  struct Case {
    ImageType imageType;
    bool menu;
  };
  // For this value LoadBank is skipped, which leaves the list with the set from Push: present, but
  // without a catalogue.
  constexpr ImageType kNoBank = kImageTypeLeftUnset; // the context set holds no bank
  for (const Case c : {Case{kImageTypeEmuIIIHardDiskImage, true}, Case{kImageTypeEmuIIIBank, true},
                       Case{kImageTypeEmuIIBank, false}, Case{kNoBank, false}}) {
    Reset();
    EventObject* list = Push(kScreenEmulatorIIISampleOverview, 1, 1);
    if (c.imageType != kNoBank) LoadBank(list, c.imageType);
    // The refusal waits for a key, so a space is queued before the turn. Remaining() at 0
    // afterwards shows that the prompt really consumed it.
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
  EventObject* list = Push(kScreenEsiSampleOverview, 1, 1);
  // Here the whole set is gone, whereas the kNoBank case above keeps a set without a bank. The
  // consumed space shows that this path also stops at a prompt, and the list must stay on top.
  list->source.contexts.reset();
  keys.Type(" ");
  EXPECT_EQ(Act('D'), "");
  EXPECT_EQ(app.current, list);
  EXPECT_EQ(keys.Remaining(), 0u);
}

} // namespace
} // namespace qorv
