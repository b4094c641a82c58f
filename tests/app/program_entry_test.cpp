/*
 * Runs the program's start-up on a temporary drive with scripted keys and a virtual console, then
 * checks the folders, the log, the warning page and the outcome. Some cases call StartApplication
 * and look into the ApplicationState, some go through RunProgram from arguments to exit status,
 * and others hand ShowStartUpWarnings its findings directly. Keys are queued before the call
 * because a page waits for one, and the number consumed or remaining then tells how many waits
 * there were. Paths come in two forms from the same drive: Host for the file system beneath, Win
 * for what the program shows.
 */
#include "app/program_entry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app_test_support.h"
#include "app/drive_map_warnings.h"
#include "platform/config.h"
#include "platform/file_identity.h"
#include "platform/text_file.h"
#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

// A path that can't be read gives false and not an error, so a negative check also passes when
// something other than a folder has the name.
bool IsHostFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
// A folder of the same name gives false, since only a regular file counts.
bool IsHostFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(ProgramArguments, FlagsWithoutRegardToCase) {
  struct Case {
    std::vector<std::string> args;
    int noSizing, screenRefresh;
  };
  // A flag needs the leading dash and the whole name: in the fifth row a slash, a shorter name and
  // a bare word all leave both values at 0. The last row puts a valid flag in first place, where
  // it must not be read.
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
    // The last argument labels the failing row. Every row holds at least one argument, so back()
    // has something to return.
    EXPECT_EQ(f.noSizing, c.noSizing) << c.args.back();
    EXPECT_EQ(f.screenRefresh, c.screenRefresh) << c.args.back();
  }
}

// Adds nothing to AppTest and serves to give these cases a suite name of their own; drive, keys
// and console are inherited.
class StartUpTest : public apptest::AppTest {};

TEST_F(StartUpTest, FoldersInOrder) {
  std::vector<std::string> names;
  std::vector<int> ids;
  for (const StartUpFolder& f : StartUpFolders()) {
    names.push_back(f.name);
    ids.push_back(f.id);
  }
  // Comparing whole vectors fixes the length as well as the order, so an added folder fails here
  // too. The order matters to the failure cases below: Logs comes first, and a start that stops
  // there leaves the other five uncreated.
  EXPECT_EQ(names, (std::vector<std::string>{"Logs", "Images", "Temp", "Wav", "Os", "Akais1000"}));
  EXPECT_EQ(ids, (std::vector<int>{1002, 0, 1001, 7, 10, 11}));
}

TEST_F(StartUpTest, EmptyProgramFolderGetsItsFoldersAndLog) {
  ApplicationState app;
  // ASSERT and not EXPECT, because the checks below read what only a completed start fills in.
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
  // The context holds a plain pointer to the log that app.log holds, so the context's pointer is
  // good only while app.log keeps that object.
  EXPECT_EQ(app.ctx.logFile, app.log.get());
  EXPECT_EQ(app.fileOverview.screenOverride, kNoScreenOverride);
  EXPECT_EQ(app.driveSelection.driveClass, 2);
  // The allowance follows the length of the program folder's path: a path of 20 characters would
  // give 35. This replaces the start value of the process.
  EXPECT_EQ(FolderLengthAllowance, static_cast<int>(drive.Win("").size()) + 15);
  EXPECT_EQ(keys.Consumed(), 0u); // no message on a first start
}

TEST_F(StartUpTest, ExistingFoldersAreAcceptedAndTheLogEmptied) {
  ASSERT_TRUE(drive.MakeHostFolder("Images"));
  ASSERT_TRUE(drive.WriteHostFile("Logs/log2qorv.txt", "old run\n"));
  ApplicationState app;
  ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  // Empty means two things: the line of the old run is gone, and an uneventful start has put
  // nothing in the file by this point.
  EXPECT_EQ(drive.ReadHostFile("Logs/log2qorv.txt"), "");
  EXPECT_TRUE(IsHostFolder(drive.Host("Akais1000")));
}

TEST_F(StartUpTest, TheTemporaryFilesOfARunThatWasKilledAreRemoved) {
  // A run that ended without a word: its journal in the program folder lists
  // the temporary file of a replacement beside a user's bank and a scratch
  // file, and strikes off a bank's temporary file in Temp whose removal did
  // not last. The run made its journal first.
  ASSERT_TRUE(drive.WriteHostFile("pending_999999999.lst", ""));
  ASSERT_TRUE(drive.WriteHostFile("Banks/PIANO.EB1", "the user's bank"));
  ASSERT_TRUE(drive.WriteHostFile("Banks/PIANO_t0_.tmp", "half a bank"));
  ASSERT_TRUE(drive.WriteHostFile("Banks/PIANO_t1_.tmp", "not listed"));
  ASSERT_TRUE(drive.WriteHostFile("Temp/0_x.wav", "scratch"));
  ASSERT_TRUE(drive.WriteHostFile("Temp/STRINGS_t0_.tmp", "a temporary bank"));
  ASSERT_TRUE(drive.WriteHostFile("Temp/KEEP.wav", "not listed"));
  ASSERT_TRUE(drive.WriteHostFile("Temp/KEEP_t0_.tmp", "not listed, of the temporary form"));
  // The journal noted each file once it was made: they are the run's own.
  const auto made = [&](const std::string& name) {
    // The identity is read from the file on disk, so the files have to be written before the
    // journal text can be built.
    plat::FileIdentity id;
    EXPECT_TRUE(plat::RegularFileIdentity(drive.Host(name), &id)) << name;
    // One record is an equals sign, the identity text, the byte 0x1f, the host path and a line
    // end.
    return "=" + plat::IdentityText(id) + "\x1f" + drive.Host(name) + "\n";
  };
  // The same journal is written again, now with seven lines: an announcing line and an identity
  // record for each of three files, then the line that strikes STRINGS_t0_.tmp off. That file
  // still exists on the disk although it is struck off, and the start has to remove it all the
  // same.
  ASSERT_TRUE(drive.WriteHostFile("pending_999999999.lst", "+T" + drive.Host("Banks/PIANO_t0_.tmp") + "\n" +
                                                               made("Banks/PIANO_t0_.tmp") + "+S" +
                                                               drive.Host("Temp/0_x.wav") + "\n" + made("Temp/0_x.wav") +
                                                               "+S" + drive.Host("Temp/STRINGS_t0_.tmp") + "\n" +
                                                               made("Temp/STRINGS_t0_.tmp") + "- " +
                                                               drive.Host("Temp/STRINGS_t0_.tmp") + "\n"));
  keys.Type("x"); // the warning page names what the start removed
  ApplicationState app;
  ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  // The journal goes together with the files it lists, so a second start has nothing left to
  // repeat.
  EXPECT_FALSE(IsHostFile(drive.Host("pending_999999999.lst")));
  EXPECT_FALSE(IsHostFile(drive.Host("Banks/PIANO_t0_.tmp")));
  EXPECT_FALSE(IsHostFile(drive.Host("Temp/0_x.wav")));
  EXPECT_FALSE(IsHostFile(drive.Host("Temp/STRINGS_t0_.tmp")));
  EXPECT_EQ(drive.ReadHostFile("Banks/PIANO.EB1"), "the user's bank");
  EXPECT_TRUE(IsHostFile(drive.Host("Banks/PIANO_t1_.tmp"))) << "beside a user's file only what the journal lists";
  EXPECT_TRUE(IsHostFile(drive.Host("Temp/KEEP.wav")));
  EXPECT_TRUE(IsHostFile(drive.Host("Temp/KEEP_t0_.tmp"))) << "in Temp too only what the journal proves";
  EXPECT_EQ(keys.Consumed(), 1u);
  // The rows are read after StartApplication has returned, so the warning page must still stand on
  // the console. Each name is sought with its comma and line end, which means the path has to
  // finish its row uncut.
  std::string page;
  for (const std::string& row : console.Lines()) page += row + "\n";
  for (const char* name : {"Banks\\PIANO_t0_.tmp", "Temp\\0_x.wav", "Temp\\STRINGS_t0_.tmp"})
    EXPECT_NE(page.find("* QORV removed the file " + drive.Win(name) + ",\n"), std::string::npos) << page;
}

TEST_F(StartUpTest, PreferencesFileOfAWrongSizeIsIgnored) {
  // A complete run leaves this file with 102400 bytes, as a later case checks; 1000 bytes can't be
  // a full image. The start still has to be ready and must not stop for a key.
  ASSERT_TRUE(drive.WriteHostFile("QORVNCFG.BYT", std::string(1000, 'x')));
  ApplicationState app;
  ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  EXPECT_EQ(keys.Consumed(), 0u);
}

TEST_F(StartUpTest, ReadOnlyProgramFolderEndsTheStartUpAfterTheWarning) {
  plat::testing::TempDrive readOnly('R', true);
  // The start takes the current directory as its program folder, so moving there is what puts the
  // read-only drive under test. It has to happen before StartApplication.
  ASSERT_TRUE(plat::SetCurrentDirectoryA(readOnly.Win("")));
  keys.Type("x");
  ApplicationState app;
  EXPECT_EQ(StartApplication(app), StartOutcome::kStopped);
  // One key is used, for the warning. The start then stops by itself, with no folder made and no
  // menu set.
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
  // The first attempt to create this one path fails with error 5, the number the fatal message has
  // to repeat.
  plat::testing::FailNthCall(plat::testing::FaultCall::CreateDirectoryA, drive.Win("Logs"), 1, 5);
  keys.Type("x");
  ApplicationState app;
  EXPECT_EQ(StartApplication(app), StartOutcome::kFatal);
  // Faults are shared by the process, so they are lifted as soon as the call under test is over.
  plat::testing::ResetFaults();
  EXPECT_EQ(keys.Consumed(), 1u);
  EXPECT_EQ(app.result.severity, 'F');
  EXPECT_EQ(app.result.code, 4990);
  bool shown = false;
  // Searching backwards from position 0 and asking for 0 means the row has to begin with the
  // message, not merely contain it.
  for (const std::string& row : console.Lines())
    shown = shown || row.rfind("FATAL ERROR: QORV can not create the Logs folder (errorcode 5)", 0) == 0;
  EXPECT_TRUE(shown) << console.Dump();
  for (const char* name : {"Logs", "Images", "Temp", "Wav", "Os", "Akais1000"})
    EXPECT_FALSE(IsHostFolder(drive.Host(name))) << name;
  EXPECT_EQ(app.current, nullptr);
}

TEST_F(StartUpTest, FatalStartUpEndsWithStatus99) {
  plat::testing::FailNthCall(plat::testing::FaultCall::CreateDirectoryA, drive.Win("Logs"), 1, 5);
  // StartApplication alone uses one key on this failure, as the case above shows. RunProgram also
  // says goodbye after a fatal start, hence the second.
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
  // The two x keys answer the two warnings, Escape cancels the entry of another folder and y
  // confirms leaving. With no key remaining, each of the four questions must have been asked.
  keys.Type("xx").Press(plat::Key::Escape).Type("y");
  ApplicationState app;
  StartApplication(app);
  EXPECT_EQ(app.current, nullptr) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u) << console.Dump();
}

TEST_F(StartUpTest, WarningPageWithBothFlags) {
  // The globals are set by hand, which tests the page by itself without parsing arguments or
  // starting the application.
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
  // Lines returns the screen's rows, which can be more than the page has. Cutting to the 18
  // expected rows leaves the blank remainder out of the comparison.
  rows.resize(expected.size());
  EXPECT_EQ(rows, expected) << console.Dump();
}

TEST_F(StartUpTest, FlagsTakeEffectInAWholeRun) {
  // The warning page, ESC and Y on the main menu, the goodbye.
  keys.Type("x\x1byx");
  // The slash form changes nothing beside the two real flags, so the checks below show the effect
  // of the dashed ones.
  EXPECT_EQ(RunProgram({"qorv", "-nosizing", "-ScreenRefresh", "/NOSIZING"}), 0);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(NoSizingFlag, 1);
  EXPECT_EQ(ConsoleSizingDisabled, 1);
  EXPECT_EQ(ScreenRefreshMode, kRefreshForced);
  bool goodbye = false;
  for (const std::string& row : console.Lines())
    goodbye = goodbye || row.find("Thank you for using QORV !") != std::string::npos;
  EXPECT_TRUE(goodbye) << console.Dump();
  // The preferences file did not exist before; a run that ends normally leaves it at its full
  // size.
  EXPECT_EQ(drive.ReadHostFile("QORVNCFG.BYT").size(), 102400u);
}

TEST_F(StartUpTest, WarningPageOfTheConsoleFallBack) {
  // The mode alone brings the page up, with no flag given.
  ScreenRefreshMode = kRefreshAfterFailure;
  keys.Type("x");
  ShowStartUpWarnings();
  // Rows count from 0: the title is row 0 and row 1 is blank, so the first message starts at row
  // 2.
  EXPECT_EQ(console.Text(2), "* The buffer size of the Command Prompt Window (console) is too large.");
  EXPECT_EQ(console.Text(10), "  preference is set to 'Positional Update'.");
  EXPECT_EQ(console.Text(12), "Press a key to continue...");
}

TEST_F(StartUpTest, TheWarningPageNamesTheFilesOfUnfinishedChanges) {
  keys.Type("x");
  StartUpFindings found;
  // None of these files is created. The page reports what it is given, turning each host path into
  // its drive form, such as Images/hd.img into Images\hd.img.
  found.pending.restored = {drive.Host("Images/hd.img")};
  found.pending.undoLeft = {{drive.Host("Images/e2.img.undo"), drive.Host("Images/e2.img"), plat::UndoOutcome::NotWritten}};
  ShowStartUpWarnings(found);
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
  // The variable is needed only during the load. It is removed at once because the environment is
  // shared by the whole process.
  plat::LoadConfiguration();
  ::unsetenv("QORV_CONFIG");
  // A whole run draws the menu and the goodbye over the warning page, so the console at the end no
  // longer shows it. This keyboard copies the screen when the first key is asked for, the moment
  // the page is complete and waiting.
  struct Watch : plat::testing::ScriptedKeys {
    explicit Watch(plat::testing::VirtualConsole& c) : console(c) {}
    int ReadKeyByte() override {
      // Later reads find the copy filled and leave it alone, so the menu can't replace the page.
      if (first.empty()) first = console.Lines();
      return ScriptedKeys::ReadKeyByte();
    }
    plat::testing::VirtualConsole& console;
    std::vector<std::string> first;
  } watch(console);
  // The fixture's keyboard has to step aside first, so that the run reads from the watching one.
  keys.Uninstall();
  watch.Install();
  watch.Type("x\x1byx"); // the warning page, ESC and Y on the main menu, the goodbye
  EXPECT_EQ(RunProgram({"qorv"}), 0);
  EXPECT_EQ(watch.Remaining(), 0u);
  std::string page;
  for (const std::string& row : watch.first) page += row + "\n";
  EXPECT_NE(page.find("*** WARNING ***"), std::string::npos) << page;
  EXPECT_NE(page.find("* QORV did not take these lines of the drive map"), std::string::npos) << page;
  // The quoted value ends before the comma of the line: the option after it, driver, is not part
  // of the text.
  EXPECT_NE(page.find("line 3: drive B: \"flopy:/home/me/fd/b.img\""), std::string::npos) << page;
  EXPECT_NE(page.find("folder:, floppy:, disk:, cdrom: or remote:"), std::string::npos) << page;
  EXPECT_NE(page.find("line 4: \"this is no setting\" is no setting"), std::string::npos) << page;
  // The message is sought in two pieces, since the host path between them can be long and a row
  // may break there.
  EXPECT_NE(page.find("Drive F: is mapped to the image file or device"), std::string::npos) << page;
  EXPECT_NE(page.find("missing.img, which does not exist."), std::string::npos) << page;
  // No row may pass 79 characters, even with a long host path in the message.
  for (const std::string& row : watch.first) EXPECT_LE(row.size(), 79u) << row;
  // The others were taken.
  ASSERT_NE(plat::FindDriveMapping('F'), nullptr);
  EXPECT_EQ(plat::FindDriveMapping('B'), nullptr);
  // The log carries the same findings as the page, so they can still be read after the run.
  const std::string log = drive.ReadHostFile("Logs/log2qorv.txt");
  EXPECT_NE(log.find("DRIVE MAP: "), std::string::npos) << log;
  EXPECT_NE(log.find("is no setting"), std::string::npos) << log;
  EXPECT_NE(log.find("missing.img, which does not exist."), std::string::npos) << log;
}

// A drive map line holding control bytes is logged on its one line, each
// such byte as '_': the log a user lists drives no terminal.
TEST_F(StartUpTest, DriveMapLinesWithControlBytesKeepTheirLineInTheLog) {
  ASSERT_TRUE(drive.WriteHostFile("qorv.cfg", "[drives]\n"
                                              "this \x1b[2J is\a no\x7f setting\n"));
  ::setenv("QORV_CONFIG", drive.Host("qorv.cfg").c_str(), 1);
  plat::LoadConfiguration();
  ::unsetenv("QORV_CONFIG");
  // The text is kept in memory, so no start is needed. The context only borrows the pointer, and
  // log has to live until the last use of it.
  auto log = plat::TextFile::InMemory();
  CallContext logged;
  logged.logFile = log.get();
  LogDriveMapFindings(logged);
  const std::string text = log->memory();
  // Three bytes are replaced one for one: escape, bell and delete. The characters [2J after the
  // escape are printable and stay.
  EXPECT_NE(text.find("this _[2J is_ no_ setting"), std::string::npos) << text;
  std::string rest = text;
  // The line ends are legitimate control bytes, so they are taken out as pairs first. A lone
  // carriage return or line feed stays behind and fails the check below.
  for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos;) rest.erase(at, 2);
  // Without the cast a byte above 127 would be negative where char is signed, and would wrongly
  // count as below 32.
  for (const char c : rest) EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 127) << int(c) << "\n" << text;
}

// Every file the start put back, removed or finished, and every one it
// left as it is, with why, in the page's lines.
TEST_F(StartUpTest, TheWarningPageNamesEveryFileTheStartChangedOrLeft) {
  const auto host = [&](const char* name) { return drive.Host(name); };
  const auto win = [&](const char* name) { return drive.Win(name); };
  // Queues one key, shows the findings and returns the rows without the blank ones at the end, so
  // the lists below need not know the screen height. It is called three times on one console with
  // pages of 22, 20 and 12 rows. A page that did not clear the screen would leave rows of a longer
  // one behind and fail.
  const auto page = [&](const StartUpFindings& found) {
    keys.Type("x");
    ShowStartUpWarnings(found);
    std::vector<std::string> rows = console.Lines();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  };
  using plat::UndoOutcome;
  StartUpFindings undo;
  // One entry for each of five outcomes. Missing shares its wording with NotWritten, which the
  // earlier case covers; the other four have texts of their own.
  undo.pending.undoLeft = {{host("Images/a.img.undo"), host("Images/a.img"), UndoOutcome::InUse},
                           {host("Images/b.img.undo"), host("Images/b.img"), UndoOutcome::NotThatFile},
                           {host("Images/c.img.undo"), host("Images/c.img"), UndoOutcome::NotPlainFile},
                           {host("Images/d.img.undo"), host("Images/d.img"), UndoOutcome::Unreadable},
                           {host("Images/e.img.undo"), host("Images/e.img"), UndoOutcome::Missing}};
  undo.pending.emptyUndoRemoved = {host("Images/f.img.undo")};
  // The entries appear in the order they were given, and the removed empty undo file follows after
  // all that were left.
  EXPECT_EQ(page(undo), (std::vector<std::string>{
                            "*** WARNING ***",
                            "",
                            "* The file " + win("Images\\a.img"),
                            "  is being changed by another program: QORV left it as it is.",
                            "  The bytes it held before that change are kept in " + win("Images\\a.img.undo") + ".",
                            "* The last change of file " + win("Images\\b.img"),
                            "  did not finish when QORV stopped, but the file that stands there now is",
                            "  not the one that change was made to: QORV left it as it is,",
                            "  and the undo file " + win("Images\\b.img.undo") + " too.",
                            "* The last change of file " + win("Images\\c.img"),
                            "  did not finish when QORV stopped, but a link, a device or a pipe stands",
                            "  there now: QORV left it as it is, and the undo file " + win("Images\\c.img.undo") +
                                " too.",
                            "* QORV can not use the undo file " + win("Images\\d.img.undo"),
                            "  (an earlier version of QORV wrote it, or it was cut short):",
                            "  QORV left it, and the file " + win("Images\\d.img") + ", as they are.",
                            "* The last change of file " + win("Images\\e.img"),
                            "  did not finish when QORV stopped, and the file could not be put back yet.",
                            "  The bytes it held before are kept in " + win("Images\\e.img.undo") + ".",
                            "* QORV removed the undo file " + win("Images\\f.img.undo") + ":",
                            "  the change it was made for had not written anything.",
                            "",
                            "Press a key to continue...",
                        }));
  StartUpFindings files;
  files.pending.finishedFiles = {host("Banks/DISK1.IMG")};
  files.pending.removedFiles = {host("Banks/PIANO_t0_.tmp")};
  // The second path names the working file that holds the new contents. It is empty for the first
  // two reasons, whose texts mention one file only.
  files.pending.left = {{host("Banks/c_t0_.tmp"), "", plat::LeftReason::NotMade},
                        {host("Banks/p_t0_.tmp"), "", plat::LeftReason::NotPlainFile},
                        {host("Banks/DISK2.IMG"), host("Banks/DISK2_t0_.tmp"), plat::LeftReason::Changed},
                        {host("Banks/DISK3.IMG"), host("Banks/DISK3_t0_.tmp"), plat::LeftReason::Unproven}};
  EXPECT_EQ(page(files), (std::vector<std::string>{
                             "*** WARNING ***",
                             "",
                             "* The file " + win("Banks\\DISK1.IMG"),
                             "  was being replaced when QORV stopped: QORV finished that.",
                             "* QORV removed the file " + win("Banks\\PIANO_t0_.tmp") + ",",
                             "  a working file of a run of QORV that did not finish.",
                             "* A run of QORV that did not finish names the file " + win("Banks\\c_t0_.tmp") + ",",
                             "  but it is not a file that run made: QORV left it as it is.",
                             "* A run of QORV that did not finish names " + win("Banks\\p_t0_.tmp") + ",",
                             "  a link, a device, a pipe or a folder: QORV left it as it is.",
                             "* The file " + win("Banks\\DISK2.IMG"),
                             "  was being replaced when QORV stopped, but it changed since:",
                             "  QORV left it as it is.",
                             "  Its new contents are kept in " + win("Banks\\DISK2_t0_.tmp") + ".",
                             "* The file " + win("Banks\\DISK3.IMG"),
                             "  was being replaced when QORV stopped, by an earlier version of QORV that",
                             "  did not note what stood there: QORV left it as it is.",
                             "  Its new contents are kept in " + win("Banks\\DISK3_t0_.tmp") + ".",
                             "",
                             "Press a key to continue...",
                         }));
  StartUpFindings other;
  other.pending.left = {{host("pending_7.lst"), "", plat::LeftReason::OtherFolder},
                        {"/nowhere/x_t0_.tmp", "", plat::LeftReason::NotOnDrive}};
  // The two texts are set into one sentence, the first after "The" and the second after "onto", so
  // they must read as parts of it.
  other.pending.cutDiskWrites = {{"copy of file T:\\card.img", "the disk in drive E[#1]"}};
  // The configuration is copied, stripped of drive Z and put back. Without Z the path
  // /nowhere/x_t0_.tmp lies on no drive, so the page has to show the host path as it is, while
  // pending_7.lst still gets its drive form.
  plat::testing::SetConfiguration([] {
    plat::Configuration cfg = plat::GetConfiguration();
    std::erase_if(cfg.drives, [](const plat::DriveMapping& d) { return d.letter == 'Z'; });
    return cfg;
  }());
  EXPECT_EQ(page(other), (std::vector<std::string>{
                             "*** WARNING ***",
                             "",
                             "* The journal " + win("pending_7.lst"),
                             "  was copied from another program folder: QORV left it, and the files",
                             "  it names, as they are.",
                             "* A run of QORV that did not finish names the file /nowhere/x_t0_.tmp,",
                             "  which lies outside every drive QORV uses: QORV left it as it is.",
                             "* The copy of file T:\\card.img onto the disk in drive E[#1]",
                             "  did not finish when QORV stopped. The disk holds part of what was written",
                             "  and part of what it held before: its banks may not be whole.",
                             "",
                             "Press a key to continue...",
                         }));
  // One key for each page: none of them waits twice.
  EXPECT_EQ(keys.Consumed(), 3u);
}

TEST_F(StartUpTest, NoWarningPageWithoutFlags) {
  // Default findings and untouched globals give the page nothing to say, so it must not wait for a
  // key; none is queued here.
  ShowStartUpWarnings();
  EXPECT_EQ(keys.Consumed(), 0u);
}

} // namespace
} // namespace qorv
