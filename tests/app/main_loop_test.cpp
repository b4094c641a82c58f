#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "app/screen_flow.h"
#include "app_test_support.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "construct/construction_holder.h"
#include "filesys/check/check_images.h"
#include "flow_recorder.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "prefs/folder_prefs.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_catalogue.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

bool HostFileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

class MainLoopTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  ApplicationState app;
};

TEST_F(MainLoopTest, KeyIsActedOnOneTurnLater) {
  keys.Type("1");
  ASSERT_TRUE(RunTurn(app));
  // The drawing turn read the key into the main menu; its handler saw none.
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.current->key, '1');
  EXPECT_TRUE(ScreenShows("QORV V3.11.05 MENU")) << console.Dump();
  EXPECT_TRUE(ScreenShows("1.  Manage EMU Files and Disks"));
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current->type, kScreenEmuSamplerMenu);
  EXPECT_EQ(app.current->parent->savedKey, '1');
  EXPECT_EQ(app.depth, 2);
  EXPECT_EQ(app.turn, 2);
}

TEST_F(MainLoopTest, EscapeGoesBackOneScreen) {
  keys.Type("1\x1b");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current->type, kScreenEmuSamplerMenu);
  EXPECT_EQ(app.current->key, 'Z');
  EXPECT_TRUE(ScreenShows("EMU SAMPLER MENU"));
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.current->key, 0);
  EXPECT_EQ(app.depth, 1);
}

TEST_F(MainLoopTest, EscapeOnConstructionScreensGoesToTheirHandlers) {
  // The preset list leaves an unchanged construction without a question.
  app.PushScreen(kScreenPresetSelectionForBankConstructionOverview);
  HoldConstruction(app.ctx, app.current, std::make_shared<ConstructionRecord>());
  app.current->key = 'Z';
  std::size_t before = keys.Consumed();
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(keys.Consumed(), before);
  EXPECT_EQ(app.current->type, kMainMenuType);
  // The key selection stores its marks into the record before it goes.
  app.PushScreen(kScreenKeySelectionForKeyAreaConstructionOverview);
  auto record = std::make_shared<ConstructionRecord>();
  record->selectedKeys.fill(1);
  HoldConstruction(app.ctx, app.current, record);
  app.current->key = 'Z';
  before = keys.Consumed();
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(keys.Consumed(), before);
  EXPECT_EQ(record->selectedKeys[40], 0);
  EXPECT_EQ(app.current->type, kMainMenuType);
}

// A cursor key read as the answer of a prompt is read whole: its code does
// not reach the screen below as a key of its own (Home's code is 'G', the
// preset list's Generate).
TEST_F(MainLoopTest, ACursorKeyAtAPromptLeavesNothingForTheScreenBelow) {
  keys.Type("52");        // the Emax II bank under construction
  keys.Type("K").Type("x"); // a first preset, its notice
  keys.Press(plat::Key::Escape); // back from its key selection to the preset list
  keys.Type("U");               // undo: its notice waits for a key
  keys.Press(plat::Key::Home);
  std::string waiting;
  try {
    for (int turn = 0; turn < 40; ++turn) ASSERT_TRUE(RunTurn(app)) << console.Dump();
    FAIL() << "the keys were never all read" << console.Dump();
  } catch (const plat::testing::ScriptExhausted& e) {
    waiting = e.screen();
  }
  ASSERT_NE(app.current, nullptr);
  EXPECT_EQ(app.current->type, kScreenPresetSelectionForBankConstructionOverview) << waiting;
  EXPECT_EQ(app.current->child, nullptr) << waiting;
  EXPECT_NE(waiting.find("PRESET SELECTION FOR BANK CONSTRUCTION"), std::string::npos) << waiting;
}

TEST_F(MainLoopTest, EscapeOnTheMainMenuAsksBeforeLeaving) {
  keys.Type("\x1bn");
  ASSERT_TRUE(RunTurn(app));
  ASSERT_TRUE(RunTurn(app));
  EXPECT_TRUE(ScreenShows("Are you sure you want to leave QORV ?")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Press [Y]es to leave QORV or any other key to go to the main menu."));
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.current->key, 0);
  EXPECT_EQ(app.running, 1);
  keys.Type("\x1by");
  ASSERT_TRUE(RunTurn(app));
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current, nullptr);
  EXPECT_EQ(app.depth, 0);
  EXPECT_EQ(app.running, 0);
  EXPECT_FALSE(RunTurn(app));
}

// The main menu forgets the partition profiles that the screens above it
// counted as in use, on the turn of an option too, before the option runs.
TEST_F(MainLoopTest, TheMainMenuReleasesThePartitionProfilesInUseOnEachTurn) {
  PartitionTypeInfo info;
  ASSERT_TRUE(GetPartitionTypeInfo(app.ctx, 0, info).ok());
  const int profile = info.minProfileId;
  const int freshUse = IsProfileInUse(app.ctx, 0, -1, profile);
  for (const char key : {'\0', '1'}) {
    AddProfileUsage(app.ctx, 0, profile, 1);
    ASSERT_NE(IsProfileInUse(app.ctx, 0, -1, profile), freshUse);
    ASSERT_EQ(app.current->type, kMainMenuType);
    app.current->key = key;
    DispatchTurn(app, TakeTurnCopy(app.current));
    EXPECT_EQ(IsProfileInUse(app.ctx, 0, -1, profile), freshUse) << static_cast<int>(key);
  }
  EXPECT_EQ(app.current->type, kScreenEmuSamplerMenu);
}

TEST_F(MainLoopTest, TypesWithoutHandlerAreNotDispatched) {
  for (const int type :
       {400, -355, kScreenEmuAndSoundfont2SharedCopyConversionPreferences, kErrorScreenType, kPromptScreenType})
    EXPECT_EQ(FindScreenHandler(type), nullptr) << type;
  EXPECT_NE(FindScreenHandler(kScreenEmulatorIISamplerMenu), nullptr);
  EXPECT_NE(FindScreenHandler(kScreenEmaxIFloppyDiskMenu), nullptr);
  app.PushScreen(400);
  app.current->key = 'X';
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current->type, 400);
  EXPECT_EQ(app.current->key, 'X');
}

TEST_F(MainLoopTest, PreferencesFileIsWrittenOnlyAfterAChange) {
  // A key the main menu ignores keeps it from being drawn. The first turn
  // writes the file of a first run.
  app.current->key = '9';
  ASSERT_TRUE(RunTurn(app));
  ASSERT_TRUE(HostFileExists(drive.Host("QORVNCFG.BYT")));
  ASSERT_EQ(drive.ReadHostFile("QORVNCFG.BYT").size(), 102400u);
  std::remove(drive.Host("QORVNCFG.BYT").c_str());
  // Unchanged preferences: nothing is written.
  for (int i = 0; i < 3; ++i) {
    app.current->key = '9';
    ASSERT_TRUE(RunTurn(app));
  }
  EXPECT_FALSE(HostFileExists(drive.Host("QORVNCFG.BYT")));
  // A change is saved at the top of the next turn.
  Prefs().CursorStyle = Prefs().CursorStyle == 1 ? 2 : 1;
  app.current->key = '9';
  ASSERT_TRUE(RunTurn(app));
  EXPECT_TRUE(HostFileExists(drive.Host("QORVNCFG.BYT")));
}

TEST_F(MainLoopTest, PendingFileOverviewRunsTheOverviewScreen) {
  keys.Type("4x");
  ASSERT_TRUE(RunTurn(app)); // draws, reads '4'
  ASSERT_TRUE(RunTurn(app)); // the main menu requests the overview
  EXPECT_EQ(app.fileOverview.state, kPendingRequested);
  EXPECT_EQ(app.fileOverview.imageType, kImageTypeSoundFontBank);
  EXPECT_EQ(app.fileOverview.contentsFlag, 1);
  // A folder without SoundFont files: the overview offers another folder;
  // ESC leaves it for the menu, which reads its next option.
  keys.Type("\x1b" "6");
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.fileOverview.state, kPendingNone);
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.current->key, '6');
}

TEST_F(MainLoopTest, APendingFileOverviewLeavesItsListWithTheKey) {
  ASSERT_TRUE(drive.WriteHostFile("Logs/REPORT.TXT", "x"));
  app.fileOverview.state = kPendingRequested;
  app.fileOverview.imageType = kImageTypeReportText;
  app.current->key = '9';  // a key the main menu ignores: nothing is drawn after the overview
  keys.Type("3\r");        // the report below the change-folder line and the log
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.fileOverview.state, kPendingShown);
  ASSERT_NE(app.current, nullptr);
  EXPECT_EQ(app.current->type, kScreenBankPresetTxtReportOverview);
  ASSERT_EQ(app.current->lineCount, 2);  // the change-folder line is gone
  EXPECT_EQ(app.current->lines[1].selected, 1);
  EXPECT_EQ((*app.current->source.locations)[1].name, "REPORT.TXT");
}

TEST_F(MainLoopTest, MissingFunctionsAreShownAsWarnings) {
  ResultRecord r;
  NotAvailableYet(r, "The file overview");
  keys.Type("x");
  app.current->key = '4';
  app.ShowNotAvailable(r);
  // The screen below is left to be drawn again.
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.current->key, 0);
  EXPECT_TRUE(ScreenShows("W A R N I N G")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Warningcode 4991")) << console.Dump();
  EXPECT_TRUE(ScreenShows("The file overview is not available yet.")) << console.Dump();
}

TEST(FolderCheckTurns, EveryThirtiethTurnAndKeysThatTouchFolders) {
  CallContext ctx;
  EventObject menu;
  menu.type = kMainMenuType;
  menu.key = '1';
  EventObject bankMenu;
  bankMenu.type = kScreenEmulatorIIIBankFileMenu;
  bankMenu.key = '6';
  for (const int turn : {0, 30, 60, 90}) EXPECT_TRUE(IsFolderCheckDue(ctx, turn, menu)) << turn;
  for (const int turn : {1, 29, 31, 59}) EXPECT_FALSE(IsFolderCheckDue(ctx, turn, menu)) << turn;
  EXPECT_TRUE(IsFolderCheckDue(ctx, 31, bankMenu));
  bankMenu.key = '5';
  EXPECT_FALSE(IsFolderCheckDue(ctx, 31, bankMenu));
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(MainLoopTest, APendingDriveSelectionShowsTheDriveListOfTheImageType) {
  app.RequestDriveSelection(kImageTypeEmaxFloppyDisk, 0);
  // The list waits for a key under the title built for the image type; the
  // Emax floppy, which the menus of both Emax samplers offer, is named by
  // their family.
  try {
    RunTurn(app);
    ADD_FAILURE() << "the drive list read no key";
  } catch (const plat::testing::ScriptExhausted& e) {
    EXPECT_NE(e.screen().find("PLEASE SELECT AN EMAX FLOPPY DISK DRIVE"), std::string::npos) << e.screen();
    EXPECT_NE(e.screen().find("[R]Refresh"), std::string::npos) << e.screen();
  }
}

TEST_F(MainLoopTest, LeavingThePendingDriveListEndsTheRequest) {
  app.RequestDriveSelection(kImageTypeEmaxFloppyDisk, 0);
  keys.Press(plat::Key::Escape).Type("5");
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.driveSelection.state, kPendingNone);
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.depth, 1);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(MainLoopTest, AFailedDriveOperationLeavesThroughTheDriveList) {
  app.PushScreen(kScreenEmaxIFloppyDiskOverview);
  app.PushScreen(kScreenEmaxIKeyAreaOverview);
  app.driveSelection.state = kPendingAgain;
  app.driveSelection.imageType = kImageTypeEmaxFloppyDisk;
  SetOverviewReturnRequest(app.ctx, 0); // the last operation on the drive ended with outcome 0
  keys.Type("5");
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.depth, 1);
  EXPECT_EQ(app.driveSelection.state, kPendingNone);
  EXPECT_EQ(GetOverviewReturnRequest(app.ctx), 0);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// The main loop's drive screens over drives of the drive map: an Emax floppy
// in B: and a removable disk in E:.
class DriveScreenLoopTest : public MainLoopTest {
protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    plat::InstallRawDeviceHooks();
    const std::vector<std::uint8_t> floppy = testing::EmaxFloppy{}.Build();
    ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(floppy.begin(), floppy.end())));
    Map('B', "floppy:" + drive.Host("b.img") + ",driver");
    ASSERT_TRUE(drive.WriteHostFile("e.img", std::string(1 << 20, '\0')));
    Map('E', "disk:" + drive.Host("e.img") + ",removable");
    flowrec::RecordFlowCalls(app.ctx, app.ports.data());
  }
  void Map(char letter, const std::string& value) {
    plat::DriveMapping m;
    std::vector<std::string> problems;
    ASSERT_TRUE(plat::ParseDriveValue(letter, value, "/", m, problems));
    plat::testing::MapDrive(m);
  }
};

TEST_F(DriveScreenLoopTest, EnterOnADriveOpensTheDriveMenu) {
  const struct {
    ImageType imageType;
    const char* device;
    int menu;
    const char* firstItem;
  } cases[] = {
      {kImageTypeEmaxFloppyDisk, "\\\\.\\B:", 'f', "1.  Manage Banks on Floppy Disk"},
      {kImageTypeEmuIIIHardDisk, "\\\\.\\E:", -17, "1.  Manage all Banks on"},
  };
  for (const auto& c : cases) {
    FolderPrefs().defaultDevices[static_cast<std::size_t>(c.imageType)].path = c.device;
    app.current->key = '9'; // a key the main menu ignores
    app.RequestDriveSelection(c.imageType, 0);
    keys.Press(plat::Key::Enter);
    ASSERT_TRUE(RunTurn(app)); // the drive list takes Enter; the drive screen hands it to its handler
    ASSERT_NE(app.current, nullptr);
    EXPECT_EQ(app.current->type, c.menu) << c.imageType;
    ASSERT_TRUE(app.current->source.locations) << c.imageType;
    EXPECT_EQ((*app.current->source.locations)[0].device.path, c.device);
    keys.Type("1");
    ASSERT_TRUE(RunTurn(app)); // the menu is drawn and reads the option
    EXPECT_TRUE(ScreenShows(c.firstItem)) << c.imageType << console.Dump();
    flowrec::Log().clear();
    ASSERT_TRUE(RunTurn(app));
    EXPECT_EQ(flowrec::Calls(), flowrec::BankOverviewLine(kSamplerNone)) << c.imageType;
    app.ClearKey(); // as the overview's own screens leave the menu when they are popped
    // ESC on the menu goes back to the drive list, which is left with ESC
    // for the main menu.
    keys.Press(plat::Key::Escape).Press(plat::Key::Escape).Type("1");
    for (int i = 0; i < 5 && app.driveSelection.state != kPendingNone; ++i) ASSERT_TRUE(RunTurn(app));
    EXPECT_EQ(app.driveSelection.state, kPendingNone) << c.imageType;
    EXPECT_EQ(app.current->type, kMainMenuType) << c.imageType;
    EXPECT_EQ(keys.Remaining(), 0u) << c.imageType;
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(DriveScreenLoopTest, BanksOnADriveWithoutItsFloppyImageAskForADisk) {
  app.ctx.services = &ProgramServices(); // the program's own flows
  Map('A', "floppy:" + drive.Host("missing.img") + ",driver");
  FolderPrefs().defaultDevices[2].path = "\\\\.\\A:";
  app.current->key = '9';
  app.RequestDriveSelection(kImageTypeEmaxFloppyDisk, 0);
  keys.Type("b"); // Banks on the drive list
  try {
    RunTurn(app);
    ADD_FAILURE() << "nothing asked for a disk";
  } catch (const plat::testing::ScriptExhausted& e) {
    const std::string& shown = e.screen();
    EXPECT_TRUE(shown.find("PLEASE INSERT A DISK IN DRIVE A") != std::string::npos &&
                shown.find("There's no disk in drive A or the disk is not available.") != std::string::npos &&
                shown.find("Please insert a disk in drive A and press ENTER") != std::string::npos &&
                shown.find("Press ESC if you want to leave.") != std::string::npos)
        << shown;
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(DriveScreenLoopTest, AFloppyMappedWithoutItsDriverNamesTheDriverAndTheDriveMap) {
  app.ctx.services = &ProgramServices(); // the program's own flows
  Map('A', "floppy:" + drive.Host("b.img"));
  FolderPrefs().defaultDevices[2].path = "\\\\.\\A:";
  app.current->key = '9';
  app.RequestDriveSelection(kImageTypeEmaxFloppyDisk, 0);
  keys.Type("b"); // Banks on the drive list
  try {
    RunTurn(app);
    ADD_FAILURE() << "nothing said the driver is missing";
  } catch (const plat::testing::ScriptExhausted& e) {
    const std::string& shown = e.screen();
    EXPECT_NE(shown.find("A specific sampler floppy driver must be installed"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("formats not available"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Please install this driver first."), std::string::npos) << shown;
    EXPECT_NE(shown.find("\", driver\""), std::string::npos) << shown;
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Banks on a folder drive from the Emax-I hard-disk list: the drive holds no
// sampler disk, and is told so instead of failing to open it.
TEST_F(DriveScreenLoopTest, BanksOnAFolderDriveTellItHoldsNoSamplerDisk) {
  app.ctx.services = &ProgramServices(); // the program's own flows
  ASSERT_TRUE(drive.MakeHostFolder("dfolder"));
  Map('D', "folder:" + drive.Host("dfolder"));
  FolderPrefs().defaultDevices[5].path = "\\\\.\\D:";
  app.current->key = '9';
  app.RequestDriveSelection(kImageTypeEmaxIHardDisk, 0);
  keys.Press(plat::Key::Enter).Type("1");
  std::string shown;
  try {
    for (int i = 0; i < 6; ++i) RunTurn(app);
    shown = console.Dump();
  } catch (const plat::testing::ScriptExhausted& e) {
    shown = e.screen();
  }
  EXPECT_EQ(shown.find("Errorcode 2076"), std::string::npos) << shown;
  // The host's file system names the format.
  EXPECT_NE(shown.find("The disk in drive D is in "), std::string::npos) << shown;
  EXPECT_NE(shown.find("while an EMAX-I hard disk is required."), std::string::npos) << shown;
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// A floppy of zero bytes only has no format: the drive list and the bank
// list say so, not the name of a sampler, nor that a bank is corrupt.
TEST_F(DriveScreenLoopTest, AZeroFilledFloppyIsToldAsHavingNoFormat) {
  app.ctx.services = &ProgramServices(); // the program's own flows
  ASSERT_TRUE(drive.WriteHostFile("zero.img", std::string(819200, '\0')));
  Map('A', "floppy:" + drive.Host("zero.img") + ",driver");
  FolderPrefs().defaultDevices[2].path = "\\\\.\\A:";
  struct Case {
    const char* keys;
    std::vector<std::string> shown;
  } cases[] = {
      // The scan of the disks: the Emax floppy in B: is named, A: is not.
      {"s", {"1. A:  Removable Floppy  Unknown    Undetected Undetected NO FORMAT",
             "2. B:  Removable Floppy  Unknown    Undetected Undetected EMAX"}},
      {"b", {"The disk in drive A holds only zero bytes: it has no format."}},
  };
  for (const Case& c : cases) {
    app.current->key = '9';
    app.RequestDriveSelection(kImageTypeEmaxFloppyDisk, 0);
    keys.Clear();
    keys.Type(c.keys);
    std::string shown;
    try {
      for (int i = 0; i < 5; ++i) RunTurn(app);
      ADD_FAILURE() << "no key was awaited";
    } catch (const plat::testing::ScriptExhausted& e) {
      shown = e.screen();
    }
    for (const std::string& text : c.shown) EXPECT_NE(shown.find(text), std::string::npos) << text << shown;
    EXPECT_EQ(shown.find("Errorcode"), std::string::npos) << shown;
    while (app.current->child != nullptr) app.current = app.current->child;
    while (app.depth > 1) app.current = PopEventObject(app.ctx, app.current, &app.depth);
    app.driveSelection = PendingDriveSelection{};
  }
}

} // namespace
} // namespace qorv
