#include "browse/folder_selection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "browse/folder_checks.h"
#include "browse/folder_list.h"
#include "browse/working_folder_check.h"
#include "base/call_context.h"
#include "base/text_cells.h"
#include "catalogue/image_types.h"
#include "files/folder_scan.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/testing/faults.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/preference_tables.h"
#include "prefs/screen_prefs.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using plat::Key;

class FolderSelectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
    ResetScreenTables(ctx);
    Prefs().ShortcutsAcrossScreens = 0;
    plat::testing::ThrowOnExit(true);
    plat::GetCurrentDirectoryA(savedFolder);
    ASSERT_TRUE(plat::SetCurrentDirectoryA(drive.Win("")));
    for (const char* f : {"Images", "Images/Alpha", "Images/Beta", "Images/Beta/Deep", "Temp", "Logs", "Wav"})
      ASSERT_TRUE(drive.MakeHostFolder(f));
    SetTypeFolder(ctx, kImageTypeEmaxIBank, 1, drive.Win("Images").c_str());
    SetTypeFolder(ctx, kImageTypeTemporary, 1, drive.Win("Temp").c_str());
    SetTypeFolder(ctx, kImageTypeLog, 1, drive.Win("Logs").c_str());
    SetTypeFolder(ctx, kImageTypeWav, 1, drive.Win("Wav").c_str());
    menu = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  }
  void TearDown() override {
    PopEventObject(ctx, menu, &depth);
    plat::testing::ResetFaults();
    plat::SetCurrentDirectoryA(savedFolder);
    plat::testing::ThrowOnExit(false);
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Runs the selection of image type 1 from its working folder.
  int Select(FolderSelection& s) {
    int status = -1;
    EventObject* after = SelectFolder(ctx, menu, &depth, &s, {}, nullptr, &status);
    EXPECT_EQ(after, menu);
    EXPECT_EQ(depth, 1);
    return status;
  }
  FolderSelection Request() {
    FolderSelection s;
    InitFolderSelection(ctx, kImageTypeEmaxIBank, &s);
    s.remember = 0;
    return s;
  }

  CallContext ctx;
  std::string savedFolder;
  plat::testing::TempDrive drive{'T'};
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* menu = nullptr;
  int depth = 0;
};

TEST_F(FolderSelectionTest, ModeZeroListsTheEntriesAndSubfoldersInStep) {
  ASSERT_TRUE(drive.MakeHostFolder("Images/.Hidden"));
  EventObject* screen = PushEventObject(ctx, menu, &depth, 211);
  const FolderKindArray flags{1, 1, 1, 1, 0, 0, 0};
  const FolderEntryKeys keysOf{'U', 'D', 'T', '<', '>', 'F', 'O'};
  FolderKindArray lines{}, avail{}, listed{};
  keys.Type("x");
  const ResultRecord r = BuildFolderList(ctx, screen, &depth,
                                         {.imageType = kImageTypeEmaxIBank,
                                          .flags = flags,
                                          .keys = keysOf,
                                          .displayed = drive.Win("Images"),
                                          .warn = 1,
                                          .progressAmount = 1000,
                                          .progressLevel = 1},
                                         {.lineNumbers = &lines, .available = &avail, .listed = &listed});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(ScreenShows("is not available because it's hidden."));
  ASSERT_EQ(screen->lineCount, 6);
  const std::vector<std::string> want = {"[OK] >>> USE THE CURRENTLY DISPLAYED FOLDER", "[T:] >   CHANGE DRIVE",
                                         "[. ] >   GO TO ROOT FOLDER", "[..] >   GO TO PARENT FOLDER  (T:\\)"};
  for (std::size_t i = 0; i < want.size(); ++i) {
    const std::string& text = screen->lines[i].text;
    EXPECT_EQ(text.size(), 68u) << i;
    EXPECT_EQ(text.rfind(want[i], 0), 0u) << text;
  }
  EXPECT_EQ(screen->lines[0].text.substr(63), "  [U]");
  EXPECT_EQ(screen->lines[3].text.substr(63), "  [<]");
  EXPECT_EQ(screen->lines[4].text.rfind(" |-> Alpha", 0), 0u);
  EXPECT_EQ(screen->lines[5].text.rfind(" |-> Beta", 0), 0u);
  EXPECT_EQ(screen->source.locations->size(), 6u);
  EXPECT_EQ((*screen->source.locations)[3].fullPath, "T:\\");
  EXPECT_EQ(lines[kFolderEntryParent], 3);
  EXPECT_EQ(lines[kFolderEntryPrevious], -1);

  // Mode 2 in a folder without subfolders: the use line alone.
  const FolderKindArray mode2{2, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(BuildFolderList(ctx, screen, &depth,
                              {.imageType = kImageTypeEmaxIBank,
                               .flags = mode2,
                               .keys = keysOf,
                               .displayed = drive.Win("Images\\Alpha"),
                               .progressAmount = 1000,
                               .progressLevel = 1},
                              {.lineNumbers = &lines, .available = &avail, .listed = &listed})
                  .ok());
  ASSERT_EQ(screen->lineCount, 1);
  EXPECT_EQ(screen->lines[0].text.rfind("[OK] >>> USE", 0), 0u);
  PopEventObject(ctx, screen, &depth);
}

// A symbolic link to a folder is never listed: with the warnings about
// unavailable folders on it is named by its own warning, with them off (as
// they are at first) it is dropped without one.
TEST_F(FolderSelectionTest, ALinkedFolderIsNamedByItsWarningWhenTheWarningsAreOn) {
  std::filesystem::create_directory_symlink(drive.Host("Images/Beta"), drive.Host("Images/Linked"));
  const FolderKindArray flags{1, 0, 0, 0, 0, 0, 0};
  const FolderEntryKeys keysOf{'U', 'D', 'T', '<', '>', 'F', 'O'};
  for (const int warn : {0, 1}) {
    EventObject* screen = PushEventObject(ctx, menu, &depth, 211);
    keys.Type("x");
    ASSERT_TRUE(BuildFolderList(ctx, screen, &depth,
                                {.imageType = kImageTypeEmaxIBank,
                                 .flags = flags,
                                 .keys = keysOf,
                                 .displayed = drive.Win("Images"),
                                 .warn = warn,
                                 .progressAmount = 1000,
                                 .progressLevel = 1})
                    .ok());
    EXPECT_EQ(keys.Remaining(), warn == 1 ? 0u : 1u) << "warn " << warn;
    EXPECT_EQ(ScreenShows("is not available because it's a reparse point or symbolic link."), warn == 1)
        << console.Dump();
    EXPECT_EQ(screen->lineCount, 3) << "the use line, Alpha and Beta";
    PopEventObject(ctx, screen, &depth);
    keys.Clear();
  }
}

TEST_F(FolderSelectionTest, EnterOnTheUseLineKeepsTheOriginal) {
  FolderSelection s = Request();
  s.remember = 1;
  s.originalFolder = drive.Win("images"); // differs only in case
  const std::string before = GetTypeFolder(ctx, kImageTypeEmaxIBank);
  keys.Press(Key::Enter);
  EXPECT_EQ(Select(s), 1);
  EXPECT_EQ(s.changed, 0);
  EXPECT_EQ(s.markFound, 1);
  EXPECT_EQ(GetTypeFolder(ctx, kImageTypeEmaxIBank), before);
}

TEST_F(FolderSelectionTest, HistoryFollowsParentRootAndPrevious) {
  const struct {
    const char* what;
    std::string start;
    std::vector<Key> script;
    std::string chosen;
  } cases[] = {
      {"root then previous", "Images\\Beta", {Key::F1, Key::Right}, "Images\\Beta\\"},
      {"parent twice then previous", "Images\\Beta\\Deep", {Key::Left, Key::Left, Key::Right}, "Images\\Beta\\"},
      {"subfolder then previous stays", "Images", {Key::F2, Key::Right}, "Images\\Beta\\"},
      {"typed < and > are only the arrows' pictures", "Images\\Beta\\Deep", {Key::F3, Key::F3, Key::F4},
       "Images\\Beta\\Deep\\"},
  };
  for (const auto& c : cases) {
    FolderSelection s = Request();
    s.originalFolder = drive.Win(c.start);
    s.markOnEntry = 0;
    for (const Key k : c.script) {
      if (k == Key::F1) keys.Type("T");
      else if (k == Key::F2) keys.Type("6").Press(Key::Enter);
      else if (k == Key::F3) keys.Type("<"); // the pictures the legend shows
      else if (k == Key::F4) keys.Type(">");
      else keys.Press(k);
    }
    keys.Type("U");
    EXPECT_EQ(Select(s), 1) << c.what;
    EXPECT_EQ(s.chosenFolder, drive.Win(c.chosen)) << c.what;
    EXPECT_EQ(s.changed, c.chosen != c.start + "\\" ? 1 : 0) << c.what;
    keys.Clear();
  }
}

TEST_F(FolderSelectionTest, AltViewCyclesAndIsRemembered) {
  SetScreenModeState(211, 0);
  FolderSelection s = Request();
  keys.Type("V");
  keys.Press(Key::Escape);
  EXPECT_EQ(Select(s), 0);
  EXPECT_EQ(GetScreenModeState(211), 1);
  keys.Type("VV");
  keys.Press(Key::Escape);
  EXPECT_EQ(Select(s), 0);
  EXPECT_EQ(GetScreenModeState(211), 0);
}

TEST_F(FolderSelectionTest, EscapeAsksOnlyWhenConfirmIsSet) {
  FolderSelection s = Request();
  s.confirmCancel = 1;
  keys.Press(Key::Escape).Type("n");
  keys.Press(Key::Escape).Type("y");
  EXPECT_EQ(Select(s), 0);
  EXPECT_TRUE(ScreenShows("Are you sure you want to cancel the selection process ?"));
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(menu->key, 0);
}

TEST_F(FolderSelectionTest, PhysicalDiskTypesAreRefused) {
  FolderSelection s;
  InitFolderSelection(ctx, kImageTypeEmaxFloppyDisk, &s);
  keys.Type("x");
  EXPECT_EQ(Select(s), 0);
  EXPECT_TRUE(ScreenShows("It's not possible to change or select folders"));
  // The Emax floppy serves both Emax samplers: it is named for their family.
  EXPECT_TRUE(ScreenShows("on EMAX floppy disks.")) << console.Dump();
}

TEST_F(FolderSelectionTest, TheTempConflictQuestionNamesTheTypes) {
  struct Case {
    const char* what;
    const char* folder;
    std::vector<std::string> lines;
  } cases[] = {
      {"one other type", "Wav", {"The folder used for temporary files would be the same as the folder", "used for WAV files.",
                                 "QORV can not guarantee that WAV files"}},
      {"the program folder and more", "", {"used for some important files, e.g.", "QORV can not guarantee that these important files"}},
  };
  SetTypeFolder(ctx, kImageTypeEmaxFloppyDisk, 1, drive.Win("").c_str());
  for (const auto& c : cases) {
    keys.Type("n");
    int conflict = -1, accepted = -1, status = -1;
    CheckTempFolderConflict(ctx, menu, &depth, nullptr, 1, kImageTypeTemporary, drive.Win(c.folder).c_str(),
                            {&conflict, &accepted, nullptr, &status});
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(conflict, 1) << c.what;
    EXPECT_EQ(accepted, 0) << c.what;
    for (const std::string& line : c.lines) EXPECT_TRUE(ScreenShows(line)) << c.what << ": " << line;
  }
}

TEST_F(FolderSelectionTest, AVanishedFolderFallsBackInOrder) {
  ASSERT_TRUE(drive.MakeHostFolder("Previous"));
  const struct {
    const char* what;
    std::string previous;
    bool factory;
    std::string want;
    const char* line;
  } cases[] = {
      {"previous", drive.Win("Previous\\"), true, drive.Win("Previous\\"), "QORV will use the previous selected folder"},
      {"previous equal to the missing one", drive.Win("gone\\"), true, drive.Win("Images\\"),
       "QORV will use the \"factory default\" folder"},
      {"program folder", "", false, drive.Win(""), "QORV will use the base folder of ZADOR.EXE:"},
  };
  for (const auto& c : cases) {
    if (!c.factory) plat::testing::RemoveHostTree(drive.Host("Images"));
    keys.Type("x");
    int changed = -1, status = -1;
    std::string out;
    EnsureFolderAvailable(ctx, menu, &depth,
                          {.showFlag = 1,
                           .imageType = kImageTypeEmaxIBank,
                           .folder = drive.Win("Gone\\"),
                           .previousFolder = c.previous.c_str()},
                          {.changed = &changed, .folder = &out, .status = &status});
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(changed, 1) << c.what;
    EXPECT_EQ(out, c.want) << c.what;
    EXPECT_TRUE(ScreenShows(c.line)) << c.what;
  }
}

TEST_F(FolderSelectionTest, AVanishedTempFolderAsksForANewOne) {
  SetTypeFolder(ctx, kImageTypeTemporary, 1, "Q:\\Temp");
  // The fallback warning, the selection (cancelled), "go on", the selection
  // again without the warning, and Enter on its use line.
  keys.Type("x");
  keys.Press(Key::Escape).Type("n");
  keys.Press(Key::Enter);
  int status = -1;
  CheckWorkingFolders(ctx, menu, &depth, 1, nullptr, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_NE(GetTypeFolder(ctx, kImageTypeTemporary), "Q:\\Temp\\");
  EXPECT_TRUE(ScreenShows("PLEASE SELECT A NEW DEFAULT FOLDER FOR TEMPORARY FILES")) << console.Dump();
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(FolderSelectionTest, AReadOnlyLogsFolderWarnsThenAsks) {
  plat::testing::TempDrive readOnly('R', true);
  ASSERT_TRUE(readOnly.MakeHostFolder("Logs"));
  SetTypeFolder(ctx, kImageTypeLog, 1, "R:\\Logs");
  // The warning, then the selection for a new Logs folder taken on Logs of T:.
  keys.Type("x");
  keys.Type("O");
  keys.Press(Key::Escape).Type("y");
  int status = -1;
  CheckWorkingFolders(ctx, menu, &depth, 1, nullptr, &status);
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(ScreenShows("default folder for log files."));
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(FolderSelectionTest, FileChecksNameTheReason) {
  ASSERT_TRUE(drive.WriteHostFile("bank.eii", "x"));
  ASSERT_EQ(chmod(drive.Host("bank.eii").c_str(), 0444), 0);
  const struct {
    std::string path;
    const char* nounPrefix;
    int unusable;
    const char* line;
  } cases[] = {
      {drive.Win("bank.eii"), nullptr, 1, "is read only. Please select another File."},
      {drive.Win("none.eii"), "target", 1, "is not available. Please select another file."},
  };
  for (const auto& c : cases) {
    keys.Type("x");
    int unusable = -1;
    CheckFileUsable(ctx, menu, &depth, 1, c.path, nullptr, c.nounPrefix, &unusable);
    EXPECT_EQ(unusable, c.unusable) << c.path;
    EXPECT_TRUE(ScreenShows(c.line)) << c.path;
  }
  EXPECT_TRUE(ScreenShows("Target file " + drive.Win("none.eii")));
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(FolderSelectionTest, ASharedTempFolderIsAskedAboutAtStartUpOnly) {
  SetTypeFolder(ctx, kImageTypeTemporary, 1, drive.Win("Wav").c_str());
  for (const int skipConflict : {0, 1}) {
    keys.Clear();
    keys.Type("y");
    const std::size_t before = keys.Consumed();
    int status = -1;
    CheckWorkingFolders(ctx, menu, &depth, skipConflict, nullptr, &status);
    EXPECT_EQ(status, 1) << skipConflict;
    EXPECT_EQ(keys.Consumed() - before, skipConflict == 0 ? 1u : 0u) << skipConflict;
  }
  EXPECT_TRUE(ScreenShows("used for WAV files."));
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(FolderSelectionTest, AnotherDriveListsItsRoot) {
  FolderSelection s = Request();
  // Drive, the second drive of the list (Z), then Go&Use on its root.
  keys.Type("D2").Press(Key::Enter).Type("U");
  EXPECT_EQ(Select(s), 1);
  EXPECT_EQ(s.chosenFolder, "Z:\\");
  EXPECT_EQ(s.driveChanged, 1);
  EXPECT_EQ(s.changed, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(FolderSelectionTest, AFolderNamedOutsideAsciiIsShownAndEntered) {
  // The name as the host stores it (UTF-8), shown as it is: each character
  // one column of the screen.
  const std::string name = "\xC3\x9Cn\xC3\xAF c\xC3\xB6" "d\xC3\xA9 dir \xE2\x80\x93 \xE6\x97\xA5"; // "Ünï cödé dir – 日"
  const std::string& shown = name;
  ASSERT_TRUE(drive.MakeHostFolder("Images/" + name));
  FolderSelection s = Request();
  s.markOnEntry = 0;
  // Into the third subfolder (line 7), then use it.
  keys.Type("7").Press(Key::Enter).Type("U");
  EXPECT_EQ(Select(s), 1) << console.Dump();
  EXPECT_EQ(s.chosenFolder, drive.Win("Images\\" + name + "\\"));
  bool current = false;
  for (const std::string& row : console.ShownLines())
    current = current || row.find("CURRENT FOLDER = T:\\Images\\" + shown) != std::string::npos;
  EXPECT_TRUE(current) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);

  // Its line in the listing of its parent.
  EventObject* screen = PushEventObject(ctx, menu, &depth, 211);
  const FolderKindArray flags{1, 0, 0, 0, 0, 0, 0};
  const FolderEntryKeys keysOf{'U', 'D', 'T', '<', '>', 'F', 'O'};
  ASSERT_TRUE(BuildFolderList(ctx, screen, &depth,
                              {.imageType = kImageTypeEmaxIBank,
                               .flags = flags,
                               .keys = keysOf,
                               .displayed = drive.Win("Images"),
                               .progressAmount = 1000,
                               .progressLevel = 1})
                  .ok());
  ASSERT_EQ(screen->lineCount, 4);
  EXPECT_EQ(screen->lines[3].text.rfind(" |-> " + shown + " ", 0), 0u) << screen->lines[3].text;
  EXPECT_EQ(CountCells(screen->lines[3].text), 65) << screen->lines[3].text;
  EXPECT_EQ((*screen->source.locations)[3].fullPath, drive.Win("Images\\" + name + "\\"));
  PopEventObject(ctx, screen, &depth);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// The hard-disk images of the Emulator III family serve every member: the
// warning about a folder names the family.
TEST_F(FolderSelectionTest, TheFolderWarningNamesTheFamilyOfASharedType) {
  ASSERT_TRUE(drive.MakeHostFolder("Images/.Hidden"));
  EventObject* screen = PushEventObject(ctx, menu, &depth, 211);
  FolderKindArray lines{}, avail{}, listed{};
  keys.Type("x");
  const ResultRecord r = BuildFolderList(ctx, screen, &depth,
                                         {.imageType = kImageTypeEmuIIIHardDiskImage,
                                          .flags = FolderKindArray{1, 1, 1, 1, 0, 0, 0},
                                          .keys = FolderEntryKeys{'U', 'D', 'T', '<', '>', 'F', 'O'},
                                          .displayed = drive.Win("Images"),
                                          .warn = 1,
                                          .progressAmount = 1000,
                                          .progressLevel = 1},
                                         {.lineNumbers = &lines, .available = &avail, .listed = &listed});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(ScreenShows("While looking for folders for EMULATOR-III/X/ESI hard disk image files"))
      << console.Dump();
  PopEventObject(ctx, screen, &depth);
}

} // namespace
} // namespace qorv
