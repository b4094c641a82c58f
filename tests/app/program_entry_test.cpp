#include "app/program_entry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app_test_support.h"
#include "platform/config.h"
#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

bool IsHostFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool IsHostFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(ProgramArguments, FlagsWithoutRegardToCase) {
  struct Case {
    std::vector<std::string> args;
    int noSizing, screenRefresh;
  };
  const Case cases[] = {
      {{"qorv"}, 0, 0},
      {{"qorv", "-nosizing"}, 1, 0},
      {{"qorv", "-ScreenRefresh"}, 0, 1},
      {{"qorv", "-ScreenRefresh", "-NoSizing"}, 1, 1},
      {{"qorv", "/NOSIZING", "-SIZING", "nosizing"}, 0, 0},
      {{"-NOSIZING"}, 0, 0}, // the program's own name is no flag
  };
  for (const Case& c : cases) {
    const ProgramFlags f = ParseProgramArguments(c.args);
    EXPECT_EQ(f.noSizing, c.noSizing) << c.args.back();
    EXPECT_EQ(f.screenRefresh, c.screenRefresh) << c.args.back();
  }
}

class StartUpTest : public apptest::AppTest {};

TEST_F(StartUpTest, FoldersInOrder) {
  std::vector<std::string> names;
  std::vector<int> ids;
  for (const StartUpFolder& f : StartUpFolders()) {
    names.push_back(f.name);
    ids.push_back(f.id);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Logs", "Images", "Temp", "Wav", "Os", "Akais1000"}));
  EXPECT_EQ(ids, (std::vector<int>{1002, 0, 1001, 7, 10, 11}));
}

TEST_F(StartUpTest, EmptyProgramFolderGetsItsFoldersAndLog) {
  ApplicationState app;
  ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  for (const char* name : {"Logs", "Images", "Temp", "Wav", "Os", "Akais1000"})
    EXPECT_TRUE(IsHostFolder(drive.Host(name))) << name;
  EXPECT_TRUE(IsHostFile(drive.Host("Logs/log2qorv.txt")));
  ASSERT_NE(app.current, nullptr);
  EXPECT_EQ(app.current->type, kMainMenuType);
  EXPECT_EQ(app.current->parent, nullptr);
  EXPECT_EQ(app.depth, 1);
  EXPECT_EQ(app.turn, 0);
  EXPECT_EQ(app.running, 1);
  EXPECT_EQ(app.ctx.logFile, app.log.get());
  EXPECT_EQ(app.fileOverview.screenOverride, kNoScreenOverride);
  EXPECT_EQ(app.driveSelection.driveClass, 2);
  EXPECT_EQ(FolderLengthAllowance, static_cast<int>(drive.Win("").size()) + 15);
  EXPECT_EQ(keys.Consumed(), 0u); // no message on a first start
}

TEST_F(StartUpTest, ExistingFoldersAreAcceptedAndTheLogEmptied) {
  ASSERT_TRUE(drive.MakeHostFolder("Images"));
  ASSERT_TRUE(drive.WriteHostFile("Logs/log2qorv.txt", "old run\n"));
  ApplicationState app;
  ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  EXPECT_EQ(drive.ReadHostFile("Logs/log2qorv.txt"), "");
  EXPECT_TRUE(IsHostFolder(drive.Host("Akais1000")));
}

TEST_F(StartUpTest, TheTemporaryFilesOfARunThatWasKilledAreRemoved) {
  // A run that ended without a word: its journal in the program folder lists
  // the temporary file of a replacement beside a user's bank and a scratch
  // file; a bank's temporary file lies in Temp.
  ASSERT_TRUE(drive.WriteHostFile("Banks/PIANO.EB1", "the user's bank"));
  ASSERT_TRUE(drive.WriteHostFile("Banks/PIANO_t0_.tmp", "half a bank"));
  ASSERT_TRUE(drive.WriteHostFile("Banks/PIANO_t1_.tmp", "not listed"));
  ASSERT_TRUE(drive.WriteHostFile("Temp/0_x.wav", "scratch"));
  ASSERT_TRUE(drive.WriteHostFile("Temp/STRINGS_t0_.tmp", "a temporary bank"));
  ASSERT_TRUE(drive.WriteHostFile("Temp/KEEP.wav", "not listed"));
  ASSERT_TRUE(drive.WriteHostFile("pending_999999999.lst", "+T" + drive.Host("Banks/PIANO_t0_.tmp") + "\n+S" +
                                                               drive.Host("Temp/0_x.wav") + "\n"));
  ApplicationState app;
  ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  EXPECT_FALSE(IsHostFile(drive.Host("pending_999999999.lst")));
  EXPECT_FALSE(IsHostFile(drive.Host("Banks/PIANO_t0_.tmp")));
  EXPECT_FALSE(IsHostFile(drive.Host("Temp/0_x.wav")));
  EXPECT_FALSE(IsHostFile(drive.Host("Temp/STRINGS_t0_.tmp")));
  EXPECT_EQ(drive.ReadHostFile("Banks/PIANO.EB1"), "the user's bank");
  EXPECT_TRUE(IsHostFile(drive.Host("Banks/PIANO_t1_.tmp"))) << "beside a user's file only what the journal lists";
  EXPECT_TRUE(IsHostFile(drive.Host("Temp/KEEP.wav")));
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(StartUpTest, PreferencesFileOfAWrongSizeIsIgnored) {
  ASSERT_TRUE(drive.WriteHostFile("QORVNCFG.BYT", std::string(1000, 'x')));
  ApplicationState app;
  ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(StartUpTest, ReadOnlyProgramFolderEndsTheStartUpAfterTheWarning) {
  plat::testing::TempDrive readOnly('R', true);
  ASSERT_TRUE(plat::SetCurrentDirectoryA(readOnly.Win("")));
  keys.Type("x");
  ApplicationState app;
  EXPECT_EQ(StartApplication(app), StartOutcome::kStopped);
  EXPECT_EQ(keys.Consumed(), 1u);
  bool shown = false;
  for (const std::string& row : console.Lines())
    shown = shown || row.find("of the QORV software is read only.") != std::string::npos;
  EXPECT_TRUE(shown) << console.Dump();
  for (const char* name : {"Logs", "Images", "Temp", "Wav", "Os", "Akais1000"})
    EXPECT_FALSE(IsHostFolder(readOnly.Host(name))) << name;
  EXPECT_EQ(app.current, nullptr);
}

TEST_F(StartUpTest, LogsFolderThatCannotBeCreatedIsFatal) {
  plat::testing::FailNthCall(plat::testing::FaultCall::CreateDirectoryA, drive.Win("Logs"), 1, 5);
  keys.Type("x");
  ApplicationState app;
  EXPECT_EQ(StartApplication(app), StartOutcome::kFatal);
  plat::testing::ResetFaults();
  EXPECT_EQ(keys.Consumed(), 1u);
  EXPECT_EQ(app.result.severity, 'F');
  EXPECT_EQ(app.result.code, 4990);
  bool shown = false;
  for (const std::string& row : console.Lines())
    shown = shown || row.rfind("FATAL ERROR: QORV can not create the Logs folder (errorcode 5)", 0) == 0;
  EXPECT_TRUE(shown) << console.Dump();
  for (const char* name : {"Logs", "Images", "Temp", "Wav", "Os", "Akais1000"})
    EXPECT_FALSE(IsHostFolder(drive.Host(name))) << name;
  EXPECT_EQ(app.current, nullptr);
}

TEST_F(StartUpTest, FatalStartUpEndsWithStatus99) {
  plat::testing::FailNthCall(plat::testing::FaultCall::CreateDirectoryA, drive.Win("Logs"), 1, 5);
  keys.Type("xx"); // the fatal message, then the goodbye
  EXPECT_EQ(RunProgram({"qorv"}), kFatalExit);
  plat::testing::ResetFaults();
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(StartUpTest, LogsFolderThatIsAFileIsRefusedBeforeTheLogOpens) {
  // A file named Logs stands where the folder belongs: the folder check warns
  // and asks for another folder (from the program folder, after the fallback
  // warning); cancelling it and choosing to leave ends the start-up.
  ASSERT_TRUE(drive.WriteHostFile("Logs", "not a folder"));
  keys.Type("xx").Press(plat::Key::Escape).Type("y");
  ApplicationState app;
  StartApplication(app);
  EXPECT_EQ(app.current, nullptr) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u) << console.Dump();
}

TEST_F(StartUpTest, WarningPageWithBothFlags) {
  NoSizingFlag = 1;
  ScreenRefreshMode = kRefreshForced;
  keys.Type("x");
  ShowStartUpWarnings();
  EXPECT_EQ(keys.Consumed(), 1u);
  const std::vector<std::string> expected = {
      "*** WARNING ***",
      "",
      "* You started QORV with the -NoSizing flag.",
      "  As a result QORV will not adapt the Command Prompt Window size",
      "  to the screen size configured in the Look & Feel preferences.",
      "  If you NEVER want QORV to adapt the Command Prompt Window size",
      "  you should change the 'Fit Command Prompt Window Size to QORV",
      "  Screen Size' preference and start QORV without this flag.",
      "* You started QORV with the -ScreenRefresh flag.",
      "  As a result QORV will always perform a full screen refresh",
      "  instead of a positional refresh (meant for less flickering).",
      "  The screen refresh mode configured in the Look & Feel preferences",
      "  will be ignored.",
      "  If you NEVER want QORV to perform a positional screen refresh",
      "  you should change the 'QORV Screen Update and Refresh Mode'",
      "  preference and start QORV without this flag.",
      "",
      "Press a key to continue...",
  };
  std::vector<std::string> rows = console.Lines();
  rows.resize(expected.size());
  EXPECT_EQ(rows, expected) << console.Dump();
}

TEST_F(StartUpTest, FlagsTakeEffectInAWholeRun) {
  // The warning page, ESC and Y on the main menu, the goodbye.
  keys.Type("x\x1byx");
  EXPECT_EQ(RunProgram({"qorv", "-nosizing", "-ScreenRefresh", "/NOSIZING"}), 0);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(NoSizingFlag, 1);
  EXPECT_EQ(ConsoleSizingDisabled, 1);
  EXPECT_EQ(ScreenRefreshMode, kRefreshForced);
  bool goodbye = false;
  for (const std::string& row : console.Lines())
    goodbye = goodbye || row.find("Thank you for using QORV !") != std::string::npos;
  EXPECT_TRUE(goodbye) << console.Dump();
  EXPECT_EQ(drive.ReadHostFile("QORVNCFG.BYT").size(), 102400u);
}

TEST_F(StartUpTest, WarningPageOfTheConsoleFallBack) {
  ScreenRefreshMode = kRefreshAfterFailure;
  keys.Type("x");
  ShowStartUpWarnings();
  EXPECT_EQ(console.Text(2), "* The buffer size of the Command Prompt Window (console) is too large.");
  EXPECT_EQ(console.Text(10), "  preference is set to 'Positional Update'.");
  EXPECT_EQ(console.Text(12), "Press a key to continue...");
}

TEST_F(StartUpTest, TheWarningPageNamesTheFilesOfUnfinishedChanges) {
  keys.Type("x");
  ShowStartUpWarnings({drive.Host("Images/hd.img")}, {drive.Host("Images/e2.img.undo")});
  EXPECT_EQ(keys.Consumed(), 1u);
  EXPECT_EQ(console.Text(2), "* The last change of file " + drive.Win("Images\\hd.img")) << console.Dump();
  EXPECT_EQ(console.Text(3), "  did not finish when QORV stopped.");
  EXPECT_EQ(console.Text(4), "  The file was put back as it was before that change.");
  EXPECT_EQ(console.Text(5), "* The last change of file " + drive.Win("Images\\e2.img"));
  EXPECT_EQ(console.Text(6), "  did not finish when QORV stopped, and the file could not be put back yet.");
  EXPECT_EQ(console.Text(7), "  The bytes it held before are kept in " + drive.Win("Images\\e2.img.undo") + ".");
}

// A drive map with a misspelt kind, a line that is no setting and a drive
// whose image file is missing: the start names each of them on the warning
// page and in the log, and goes on with the drives it took.
TEST_F(StartUpTest, TheWarningPageNamesWhatTheDriveMapDidNotTake) {
  ASSERT_TRUE(drive.WriteHostFile("qorv.cfg", "[drives]\n"
                                              "T = folder:" + drive.Host("") + "\n"
                                              "B = flopy:/home/me/fd/b.img, driver\n"
                                              "this is no setting\n"
                                              "F = disk:" + drive.Host("missing.img") + "\n"));
  ::setenv("QORV_CONFIG", drive.Host("qorv.cfg").c_str(), 1);
  plat::LoadConfiguration();
  ::unsetenv("QORV_CONFIG");
  struct Watch : plat::testing::ScriptedKeys {
    explicit Watch(plat::testing::VirtualConsole& c) : console(c) {}
    int ReadKeyByte() override {
      if (first.empty()) first = console.Lines();
      return ScriptedKeys::ReadKeyByte();
    }
    plat::testing::VirtualConsole& console;
    std::vector<std::string> first;
  } watch(console);
  keys.Uninstall();
  watch.Install();
  watch.Type("x\x1byx"); // the warning page, ESC and Y on the main menu, the goodbye
  EXPECT_EQ(RunProgram({"qorv"}), 0);
  EXPECT_EQ(watch.Remaining(), 0u);
  std::string page;
  for (const std::string& row : watch.first) page += row + "\n";
  EXPECT_NE(page.find("*** WARNING ***"), std::string::npos) << page;
  EXPECT_NE(page.find("* QORV did not take these lines of the drive map"), std::string::npos) << page;
  EXPECT_NE(page.find("line 3: drive B: \"flopy:/home/me/fd/b.img\""), std::string::npos) << page;
  EXPECT_NE(page.find("folder:, floppy:, disk:, cdrom: or remote:"), std::string::npos) << page;
  EXPECT_NE(page.find("line 4: \"this is no setting\" is no setting"), std::string::npos) << page;
  EXPECT_NE(page.find("Drive F: is mapped to the image file or device"), std::string::npos) << page;
  EXPECT_NE(page.find("missing.img, which does not exist."), std::string::npos) << page;
  for (const std::string& row : watch.first) EXPECT_LE(row.size(), 79u) << row;
  // The others were taken.
  ASSERT_NE(plat::FindDriveMapping('F'), nullptr);
  EXPECT_EQ(plat::FindDriveMapping('B'), nullptr);
  const std::string log = drive.ReadHostFile("Logs/log2qorv.txt");
  EXPECT_NE(log.find("DRIVE MAP: "), std::string::npos) << log;
  EXPECT_NE(log.find("is no setting"), std::string::npos) << log;
  EXPECT_NE(log.find("missing.img, which does not exist."), std::string::npos) << log;
}

TEST_F(StartUpTest, NoWarningPageWithoutFlags) {
  ShowStartUpWarnings();
  EXPECT_EQ(keys.Consumed(), 0u);
}

} // namespace
} // namespace qorv
