/*
 * Checks how Windows paths are turned into host paths and back, on a temporary host folder mapped
 * as drive T:. The first tests pin the mapping of names, the refusals with their error codes and
 * the text conversions. The next ones count folder listing reads and host status lookups, to show
 * that kept listings save work and still follow the changes made on the host. Later ones compare
 * the quicker ways to resolve a path with the full walk, field by field. Current folder,
 * configuration and drive map belong to the whole process, so each test runs between two resets.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/path_status.h"
#include "platform/paths.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv::plat {
namespace {

// The tests leave a current folder on T:, a changed configuration or extra drives behind and do
// not undo them; the resets here do the cleaning up.
class PathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    drive_ = std::make_unique<testing::TempDrive>('T');
  }
  void TearDown() override {
    ResetProcessStateForTest();
    // Dropped after the reset, so the drive outlives the state that may still name it, such as a
    // current folder on T:.
    drive_.reset();
  }
  std::unique_ptr<testing::TempDrive> drive_;
};

TEST_F(PathsTest, WindowsPathsMapOntoTheHostCaseBlind) {
  ASSERT_TRUE(drive_->WriteHostFile("Akais1000/Bank.EB1", "x"));
  ResolvedPath rp;
  ASSERT_EQ(ResolveWindowsPath("T:\\AKAIS1000\\bank.eb1", rp), TRUE);
  EXPECT_EQ(rp.form, PathForm::DrivePath);
  // The full path keeps the caller's spelling, while the host path takes the names as they are on
  // the host.
  EXPECT_EQ(rp.fullPath, "T:\\AKAIS1000\\bank.eb1");
  EXPECT_EQ(rp.hostPath, drive_->Host("Akais1000/Bank.EB1"));
  EXPECT_EQ(rp.hostFolder, drive_->Host("Akais1000"));
  EXPECT_TRUE(rp.exists);

  // New names keep their case below the folder that was found.
  ASSERT_EQ(ResolveWindowsPath("t:\\akais1000\\NewName.WAV", rp), TRUE);
  EXPECT_EQ(rp.hostPath, drive_->Host("Akais1000/NewName.WAV"));
  EXPECT_FALSE(rp.exists);
  EXPECT_TRUE(rp.parentExists);
  // Missing is not on the host, so it and what follows are taken over as typed and the call still
  // succeeds; the two flags tell a caller what is not there.
  ASSERT_EQ(ResolveWindowsPath("T:\\Missing\\Deeper\\x", rp), TRUE);
  EXPECT_EQ(rp.hostPath, drive_->Host("Missing/Deeper/x"));
  EXPECT_FALSE(rp.parentExists);

  // Host to Windows by the longest drive prefix: T: wins over Z: -> "/".
  std::string win;
  ASSERT_EQ(HostPathToWindowsPath(drive_->Host("Akais1000/Bank.EB1"), win), TRUE);
  EXPECT_EQ(win, "T:\\Akais1000\\Bank.EB1");
  ASSERT_EQ(HostPathToWindowsPath(drive_->hostRoot(), win), TRUE);
  EXPECT_EQ(win, "T:\\");
  ASSERT_EQ(HostPathToWindowsPath("/etc/../usr/lib", win), TRUE);
  EXPECT_EQ(win, "Z:\\usr\\lib");
  std::string host;
  ASSERT_EQ(WindowsPathToHostPath("Z:\\usr\\lib", host), TRUE);
  EXPECT_EQ(host, "/usr/lib");
}

// T:\Abc fits neither name exactly. ABC is expected although it was made second; by its bytes it
// sorts before abc, since 'A' is 0x41 and 'a' 0x61.
TEST_F(PathsTest, AnExactMatchWinsOverOtherCases) {
  ASSERT_TRUE(drive_->WriteHostFile("abc", "lower"));
  ASSERT_TRUE(drive_->WriteHostFile("ABC", "upper"));
  struct Case {
    const char* path;
    const char* host;
  } cases[] = {{"T:\\abc", "abc"}, {"T:\\ABC", "ABC"}, {"T:\\Abc", "ABC"}};
  for (const Case& c : cases) {
    ResolvedPath rp;
    ASSERT_EQ(ResolveWindowsPath(c.path, rp), TRUE);
    EXPECT_EQ(rp.hostPath, drive_->Host(c.host)) << c.path;
  }
}

TEST_F(PathsTest, ComponentsAreFoldedAndTrimmed) {
  ASSERT_TRUE(drive_->MakeHostFolder("a"));
  // Gives the relative cases their base: b\..\c\.\d starts in T:\a and ends as T:\a\c\d, while a
  // leading backslash goes back to the root of T:. No current folder is set on Z:, so Z:rel starts
  // at its root.
  ASSERT_EQ(SetCurrentDirectoryA("T:\\a"), TRUE);
  struct Case {
    const char* path;
    const char* full;
  } cases[] = {
      {"T:\\name. . ", "T:\\name"},
      {"T:\\dir.\\file ", "T:\\dir\\file"},
      {"T:\\x\\..\\y\\.\\z", "T:\\y\\z"},
      {"T:\\..\\..", "T:\\"},
      {"b\\..\\c\\.\\d", "T:\\a\\c\\d"},
      {"\\top", "T:\\top"},
      {"T:rel", "T:\\a\\rel"},
      {"Z:rel", "Z:\\rel"},
      {"\\\\.\\T:\\x", "T:\\x"},
      {"\\\\?\\t:\\x\\y", "T:\\x\\y"},
  };
  for (const Case& c : cases) {
    std::string full;
    // The result is the length without a terminating zero. Both functions must fold a path in the
    // same way, so one column serves them both.
    EXPECT_EQ(GetFullPathNameA(c.path, full), std::string(c.full).size()) << c.path;
    EXPECT_EQ(full, c.full) << c.path;
    ResolvedPath rp;
    ASSERT_EQ(ResolveWindowsPath(c.path, rp), TRUE) << c.path;
    EXPECT_EQ(rp.fullPath, c.full) << c.path;
  }
  std::string full;
  EXPECT_EQ(GetFullPathNameA("zador.exe", full), 14u);
  EXPECT_EQ(full, "T:\\a\\zador.exe");
  EXPECT_EQ(GetFullPathNameA("T:\\a\\b\\", full), 7u);
  EXPECT_EQ(full, "T:\\a\\b\\");
}

TEST_F(PathsTest, BadNamesAndLongPathsAreRefused) {
  struct Case {
    std::string path;
    // 123 goes with a character that names may not hold, 53 with a network share, 3 with a letter
    // that has no drive and 206 with a path that is too long.
    DWORD error;
  } cases[] = {
      {"T:\\a<b", 123},  {"T:\\a>b", 123},  {"T:\\a\"b", 123},      {"T:\\a|b", 123},
      {"T:\\a?b", 123},  {"T:\\a*b", 123},  {"T:\\a/b", 123},       {"T:\\a:b", 123},
      {"T:\\a\x01" "b", 123}, {"T:\\dir\\x\tb", 123},
      {"\\\\server\\share\\x", 53}, {"\\\\?\\UNC\\server\\share", 53},
      {"Q:\\x", 3},
      {"T:\\" + std::string(257, 'a'), 206},
  };
  for (const Case& c : cases) {
    ResolvedPath rp;
    SetLastError(0);
    EXPECT_EQ(ResolveWindowsPath(c.path, rp), FALSE) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
    EXPECT_EQ(CreateFileA(c.path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
  // 259 characters are still a path; the limit counts the full path, also for relative names.
  ResolvedPath rp;
  EXPECT_EQ(ResolveWindowsPath("T:\\" + std::string(256, 'a'), rp), TRUE);
  ASSERT_TRUE(drive_->MakeHostFolder(std::string(200, 'd')));
  // The current folder adds 204 characters: 3 for T:\, 200 for the name and 1 for the backslash
  // after it. So 55 more make 259 and pass, while 56 make 260 and fail.
  ASSERT_EQ(SetCurrentDirectoryA("T:\\" + std::string(200, 'd')), TRUE);
  EXPECT_EQ(ResolveWindowsPath(std::string(55, 'f'), rp), TRUE);
  SetLastError(0);
  EXPECT_EQ(ResolveWindowsPath(std::string(56, 'f'), rp), FALSE);
  EXPECT_EQ(GetLastError(), 206u);
}

// A trailing backslash turns the raw drive \\.\T: into an ordinary path. Letters come back in
// upper case, and a field that does not apply to the form stays 0.
TEST_F(PathsTest, RawDeviceFormsAreRecognised) {
  struct Case {
    const char* path;
    PathForm form;
    char drive;
    int port;
  } cases[] = {
      {"\\\\.\\A:", PathForm::RawDrive, 'A', 0},
      {"\\\\.\\h:", PathForm::RawDrive, 'H', 0},
      {"\\\\.\\T:\\", PathForm::DrivePath, 'T', 0},
      {"\\\\.\\COM3", PathForm::ComPort, 0, 3},
      {"\\\\.\\com12", PathForm::ComPort, 0, 12},
      {"\\\\.\\PhysicalDrive0", PathForm::OtherDevice, 0, 0},
  };
  for (const Case& c : cases) {
    ResolvedPath rp;
    ASSERT_EQ(ResolveWindowsPath(c.path, rp), TRUE) << c.path;
    EXPECT_EQ(rp.form, c.form) << c.path;
    EXPECT_EQ(rp.drive, c.drive) << c.path;
    EXPECT_EQ(rp.comPort, c.port) << c.path;
  }
  EXPECT_EQ(RawDriveLetter("\\\\.\\a:"), 'A');
  EXPECT_EQ(RawDriveLetter("\\\\.\\A:\\"), 0); // seven characters: a path, not a drive
  EXPECT_EQ(RawDriveLetter("A:"), 0);
  // The characters '@' and '[' are the neighbours of 'A' and 'Z', which catches a range that is
  // one too wide. 0xE9 is a letter in Windows-1252, but no drive letter.
  for (const char* notALetter : {"\\\\.\\1:", "\\\\.\\\xE9:", "\\\\.\\@:", "\\\\.\\[:"})
    EXPECT_EQ(RawDriveLetter(notALetter), 0) << notALetter;
  EXPECT_EQ(RawDriveLetter("\\\\.\\z:"), 'Z');
  // A message that shows the letter asks for a stand-in character instead of 0.
  EXPECT_EQ(RawDriveLetter("\\\\.\\b:", '?'), 'B');
  for (const char* notADrive : {"", "\\\\.\\", "\\\\.\\1:", "C:\\", "\\\\.\\PhysicalDrive0"})
    EXPECT_EQ(RawDriveLetter(notADrive, '?'), '?') << notADrive;
}

TEST_F(PathsTest, CurrentFolderAndModuleName) {
  ASSERT_TRUE(drive_->MakeHostFolder("Prog Dir"));
  ASSERT_TRUE(drive_->WriteHostFile("file.txt", "x"));
  // The folder is reported as the host spells it, not as typed here: T:\Prog Dir, 3 and 8
  // characters, gives the 11 below.
  ASSERT_EQ(SetCurrentDirectoryA("t:\\PROG DIR"), TRUE);
  std::string cur;
  EXPECT_EQ(GetCurrentDirectoryA(cur), 11u);
  EXPECT_EQ(cur, "T:\\Prog Dir");
  std::string module;
  // The module name follows the current folder: 11 characters, a backslash and 9 for zador.exe
  // make 21.
  EXPECT_EQ(GetModuleFileNameA(nullptr, module), 21u);
  EXPECT_EQ(module, "T:\\Prog Dir\\zador.exe");
  ASSERT_EQ(SetCurrentDirectoryA("\\"), TRUE);
  GetModuleFileNameA(nullptr, module);
  EXPECT_EQ(module, "T:\\zador.exe");
  SetLastError(0);
  EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA("ntdll.dll"), module), 0u);
  EXPECT_EQ(GetLastError(), 126u);

  // 2 means that the last name is missing, 3 that a folder before it is, and 267 that the path
  // leads to a file.
  struct Case {
    const char* path;
    DWORD error;
  } cases[] = {{"T:\\nothing", 2}, {"T:\\no\\thing", 3}, {"T:\\file.txt", 267}};
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(SetCurrentDirectoryA(c.path), FALSE) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }

  // With module = exe the name is the test program itself, mapped through the drives.
  Configuration cfg = GetConfiguration();
  cfg.module = ModuleNameMode::Executable;
  testing::SetConfiguration(cfg);
  ASSERT_GT(GetModuleFileNameA(nullptr, module), 0u);
  char exe[4096] = {};
  // readlink writes no terminating zero. The buffer is zeroed and its last byte held back, so the
  // name ends properly for strrchr.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string base = std::string("\\") + (std::strrchr(exe, '/') + 1);
  // The base starts with a backslash, so the whole last name has to agree and not just its end.
  // The drive letter is left open, because the program may lie anywhere on the host.
  EXPECT_EQ(module.substr(module.size() - base.size()), base) << module;
  EXPECT_EQ(module.substr(1, 2), ":\\");
}

TEST_F(PathsTest, SystemFoldersReportTheWindowsFolder) {
  std::string folder;
  EXPECT_EQ(GetWindowsDirectoryA(folder), 3u);
  EXPECT_EQ(folder, "Z:\\");
  Configuration cfg = GetConfiguration();
  cfg.windowsFolder = "C:\\Windows\\";
  testing::SetConfiguration(cfg);
  EXPECT_EQ(GetSystemDirectoryA(folder), 10u);
  EXPECT_EQ(folder, "C:\\Windows");
  cfg.windowsFolder = "";
  testing::SetConfiguration(cfg);
  // The three functions share one signature, so they fit in one list. Without a folder each
  // returns 0 and leaves some error code, whichever it is.
  for (auto call : {GetWindowsDirectoryA, GetSystemDirectoryA, GetSystemWindowsDirectoryA}) {
    SetLastError(0);
    EXPECT_EQ(call(folder), 0u);
    EXPECT_NE(GetLastError(), 0u);
  }
}

TEST_F(PathsTest, HostNamesKeepTheirBytesAndLeadBackToTheirEntries) {
  // "Café.txt", "日x" (outside Windows-1252) and "Ê" in UTF-8.
  for (const char* host : {"Caf\xC3\xA9.txt", "\xE6\x97\xA5x", "\xC3\x8A"}) {
    ASSERT_TRUE(drive_->WriteHostFile(host, "x"));
    std::string win;
    ASSERT_EQ(HostPathToWindowsPath(drive_->Host(host), win), TRUE);
    // The Windows name holds the host's UTF-8 bytes unchanged, which is why it can lead back to
    // the same entry even for a character outside Windows-1252.
    EXPECT_EQ(win, std::string("T:\\") + host) << host;
    ResolvedPath rp;
    ASSERT_EQ(ResolveWindowsPath(win, rp), TRUE) << host;
    EXPECT_TRUE(rp.exists) << host;
    EXPECT_EQ(rp.hostPath, drive_->Host(host));
  }
  // The host now holds Ê, 0xC3 0x8A. Looking for Ú, 0xC3 0x9A, must not find it, though 0x8A and
  // 0x9A are one letter in two cases, Š and š, when the bytes are read as Windows-1252. A new name
  // is written in UTF-8 either way, so the byte 0xE9 becomes 0xC3 0xA9.
  const struct {
    const char* what;
    const char* path;
    bool exists;
    const char* host; // the host name the path leads to
  } lookups[] = {
      {"upper case in UTF-8", "T:\\CAF\xC3\x89.TXT", true, "Caf\xC3\xA9.txt"},
      {"upper case in Windows-1252", "T:\\CAF\xC9.TXT", true, "Caf\xC3\xA9.txt"},
      {"another letter whose second byte differs in case only", "T:\\\xC3\x9A", false, "\xC3\x9A"},
      {"a new name in UTF-8", "T:\\new\xC3\xA9", false, "new\xC3\xA9"},
      {"a new name in Windows-1252", "T:\\new\xE9", false, "new\xC3\xA9"},
  };
  for (const auto& l : lookups) {
    ResolvedPath rp;
    ASSERT_EQ(ResolveWindowsPath(l.path, rp), TRUE) << l.what;
    EXPECT_EQ(rp.exists, l.exists) << l.what;
    EXPECT_EQ(rp.hostPath, drive_->Host(l.host)) << l.what;
  }

  // Shown as UTF-8, each character one cell of the console.
  const std::pair<const char*, const char*> shown[] = {
      {"\xC3\x9Cn\xC3\xAF", "\xC3\x9Cn\xC3\xAF"}, // "Ünï" in UTF-8
      {"\xDCn\xEF", "\xC3\x9Cn\xC3\xAF"},           // the same in Windows-1252
      {"\xE6\x97\xA5x", "\xE6\x97\xA5x"},           // no code-page glyph, but a character all the same
      {"a\x01" "b", "a?b"},                             // a control character
      {"T:\\a b", "T:\\a b"},
  };
  for (const auto& [name, console] : shown) EXPECT_EQ(NameToConsoleText(name), console) << name;
  // Names compare by their upper-case characters, then by length; ASCII names among them.
  const struct {
    const char* a;
    const char* b;
    // In upper case a_b and A^B differ at '_', 0x5F, against '^', 0x5E, hence 1. ÿ and Ÿ are
    // equal, though one is given as the byte 0xFF and the other as two bytes of UTF-8.
    int sign;
  } compared[] = {
      {"\xC3\xA9t\xC3\xA9", "\xC9T\xC9", 0}, {"\xC3\x8A", "\xC3\x9A", -1}, {"bank_1.wav", "BANK_1.WAV", 0},
      {"a_b", "A^B", 1},                     {"abc", "ABCD", -1},            {"abcd", "ABC", 1},
      {"", "", 0},                           {"", "a", -1},                  {"z", "\xC3\xA9", -1},
      {"\xE9", "\xC3\x89", 0},              {"a\xE9", "A", 1},               {"\xFF", "\xC5\xB8", 0},
  };
  for (const auto& c : compared) {
    // Just the sign is compared, as the size of the result is left open. The swapped call must
    // give the opposite sign, or sorting by this function would not hold together.
    const int got = CompareHostNamesIgnoringCase(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " " << c.b;
    const int back = CompareHostNamesIgnoringCase(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " " << c.a;
  }

  EXPECT_EQ(Windows1252ToUtf8("\x80"), "\xE2\x82\xAC"); // the euro sign
  std::string back;
  EXPECT_TRUE(Utf8ToWindows1252("\xE2\x82\xAC\xC5\xA0", back));
  EXPECT_EQ(back, "\x80\x8A");
  // A failed conversion still writes its text: the three bytes of the one unknown character become
  // one question mark and the x stays.
  EXPECT_FALSE(Utf8ToWindows1252("\xE6\x97\xA5x", back));
  EXPECT_EQ(back, "?x");
  EXPECT_EQ(HostNameToWindowsName("a\\b:c"), "a?b?c");
  // Trailing periods and blanks, which a lookup would drop, are marked too.
  const std::pair<const char*, const char*> listed[] = {
      {"take.", "take?"}, {"Bank ", "Bank?"}, {"a. .", "a???"}, {"...", "???"},
      {"a.b", "a.b"},     {".hidden", ".hidden"}, {".", "."},  {"..", ".."}};
  for (const auto& [host, windows] : listed) EXPECT_EQ(HostNameToWindowsName(host), windows) << host;
  EXPECT_EQ(CompareNamesIgnoringCase("\xE9t\xE9", "\xC9T\xC9"), 0);
  EXPECT_TRUE(MatchesWildcards("*.w?v", "SOUND.WAV"));
  EXPECT_FALSE(MatchesWildcards("*.wav", "sound.wave"));
  EXPECT_TRUE(MatchesWildcards("*.*", "noextension"));
}

// A run looks for free names in several folders in turn: each folder is read
// once, not again at every turn.
TEST_F(PathsTest, FoldersLookedIntoInTurnAreReadOnce) {
  constexpr int kFoldersInTurn = 8;
  for (int f = 0; f < kFoldersInTurn; ++f) ASSERT_TRUE(drive_->MakeHostFolder("f" + std::to_string(f)));
  std::size_t reads[3] = {};
  for (std::size_t round = 0; round < 3; ++round) {
    // The counter runs on from round to round, so the cost of one round is the difference of two
    // readings.
    const std::size_t before = testing::CountFolderListingReads();
    for (int f = 0; f < kFoldersInTurn; ++f) {
      ResolvedPath rp;
      // The name is new in each round, so an answer remembered for a single name would not do; the
      // folder's listing has to serve.
      ASSERT_EQ(ResolveWindowsPath("T:\\f" + std::to_string(f) + "\\FREE_" + std::to_string(round), rp), TRUE);
      EXPECT_FALSE(rp.exists);
    }
    reads[round] = testing::CountFolderListingReads() - before;
  }
  EXPECT_LE(reads[0], static_cast<std::size_t>(kFoldersInTurn));
  EXPECT_EQ(reads[1], 0u);
  EXPECT_EQ(reads[2], 0u);
}

// A name that is not in a folder is known from the folder's entries as last
// seen: whatever happens to the folder behind the program's back shows at once.
TEST_F(PathsTest, LookupsSeeEveryChangeMadeOnTheHost) {
  ASSERT_TRUE(drive_->WriteHostFile("dir/other.txt", "x"));
  const auto host = [&](const std::string& name) { return drive_->Host("dir/" + name); };
  // The steps build on one another and must run in this order: the twin needs New.Txt beside it,
  // and its removal must bring New.Txt back as the answer.
  struct Step {
    const char* what;
    std::function<bool()> change;
    const char* lookedUp; // found under this host name; "" not found
  } steps[] = {
      {"nothing yet", [] { return true; }, ""},
      {"made", [&] { return drive_->WriteHostFile("dir/new.txt", "x"); }, "new.txt"},
      {"renamed", [&] { return std::rename(host("new.txt").c_str(), host("New.Txt").c_str()) == 0; }, "New.Txt"},
      {"a twin", [&] { return drive_->WriteHostFile("dir/NEW.TXT", "x"); }, "NEW.TXT"},
      {"twin removed", [&] { return unlink(host("NEW.TXT").c_str()) == 0; }, "New.Txt"},
      {"removed", [&] { return unlink(host("New.Txt").c_str()) == 0; }, ""},
      {"moved in", [&] { return std::rename(host("other.txt").c_str(), host("nEw.txt").c_str()) == 0; }, "nEw.txt"},
      {"folder replaced",
       [&] {
         // The path stays the same but leads to another folder, so a listing remembered by path
         // alone would answer for the one moved away.
         return std::rename(drive_->Host("dir").c_str(), drive_->Host("old").c_str()) == 0 &&
                drive_->WriteHostFile("dir/NEW.txt", "x");
       },
       "NEW.txt"},
      {"moved out", [&] { return std::rename(host("NEW.txt").c_str(), drive_->Host("old/x").c_str()) == 0; }, ""},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(step.change()) << step.what;
    // Once, other folders in between, more than are kept.
    for (int f = 0; &step == &steps[3] && f < 20; ++f) {
      // Runs after the twin is made and before it is looked up. The listing of dir may be pushed
      // out meanwhile, and the change must be seen all the same.
      ResolvedPath other;
      ASSERT_TRUE(drive_->MakeHostFolder("f" + std::to_string(f)));
      ASSERT_EQ(ResolveWindowsPath("T:\\f" + std::to_string(f) + "\\none", other), TRUE);
    }
    ResolvedPath rp;
    ASSERT_EQ(ResolveWindowsPath("T:\\DIR\\new.TXT", rp), TRUE) << step.what;
    EXPECT_EQ(rp.exists, step.lookedUp[0] != '\0') << step.what;
    // A name that is not found keeps the spelling asked for, new.TXT, below the folder as the host
    // spells it.
    EXPECT_EQ(rp.hostPath, host(step.lookedUp[0] != '\0' ? step.lookedUp : "new.TXT")) << step.what;
  }
}

// A name looked for in a folder whose listing is kept is answered from the
// listing: a free one costs no host lookup beyond those of its folders.
TEST_F(PathsTest, AFreeNameInAKeptFolderCostsNoLookupOfItsOwn) {
  ASSERT_TRUE(drive_->WriteHostFile("dir/sub/taken.wav", "x"));
  ResolvedPath first;
  ASSERT_EQ(ResolveWindowsPath("T:\\DIR\\SUB\\FREE_0.WAV", first), TRUE); // reads the listings
  for (const std::string folder : {"T:\\DIR\\SUB", "T:\\dir\\sub", "T:\\Dir\\SUB"}) {
    const std::size_t before = testing::CountHostStatusLookups();
    ResolvedPath rp;
    ASSERT_EQ(ResolveWindowsPath(folder, rp), TRUE) << folder;
    ASSERT_TRUE(rp.exists) << folder;
    const std::size_t forFolder = testing::CountHostStatusLookups() - before;
    for (const char* name : {"FREE_1.WAV", "free_2.wav"}) {
      const std::size_t at = testing::CountHostStatusLookups();
      ASSERT_EQ(ResolveWindowsPath(folder + "\\" + name, rp), TRUE) << folder << name;
      EXPECT_FALSE(rp.exists) << folder << name;
      EXPECT_TRUE(rp.parentExists) << folder << name;
      EXPECT_EQ(rp.hostPath, drive_->Host(std::string("dir/sub/") + name)) << folder << name;
      // Asking for a free name may cost no more than asking for its folder did, so the listing
      // alone must have said that it is not there.
      EXPECT_LE(testing::CountHostStatusLookups() - at, forFolder) << folder << name;
    }
    // A name that is there is still looked up, whatever its case.
    ASSERT_EQ(ResolveWindowsPath(folder + "\\TAKEN.WAV", rp), TRUE) << folder;
    EXPECT_TRUE(rp.exists) << folder;
    EXPECT_EQ(rp.hostPath, drive_->Host("dir/sub/taken.wav")) << folder;
  }
}

// A path upper-cased for a check names its first folder in another case
// than the host's: the root's kept listing answers for it, and the walk asks
// the host once for each folder, the root included.
TEST_F(PathsTest, AFirstFolderInAnotherCaseCostsOneLookupAFolder) {
  ASSERT_TRUE(drive_->WriteHostFile("dir/sub/taken.wav", "x"));
  ResolvedPath rp;
  ASSERT_EQ(ResolveWindowsPath("T:\\DIR\\SUB\\FREE_0.WAV", rp), TRUE); // reads the listings
  for (const char* name : {"FREE_1.WAV", "free_2.wav"}) {
    const std::size_t at = testing::CountHostStatusLookups();
    ASSERT_EQ(ResolveWindowsPath(std::string("T:\\DIR\\SUB\\") + name, rp), TRUE) << name;
    EXPECT_FALSE(rp.exists) << name;
    EXPECT_TRUE(rp.parentExists) << name;
    EXPECT_EQ(rp.hostPath, drive_->Host(std::string("dir/sub/") + name)) << name;
    // One lookup each for the root, dir and sub; a fourth would be for the free name or for DIR in
    // the wrong case.
    EXPECT_LE(testing::CountHostStatusLookups() - at, 3u) << name;
  }
  // What is there is found as before, in either case.
  for (const char* path : {"T:\\DIR\\SUB\\TAKEN.WAV", "T:\\dir\\SUB\\taken.wav"}) {
    ASSERT_EQ(ResolveWindowsPath(path, rp), TRUE) << path;
    EXPECT_TRUE(rp.exists) << path;
    EXPECT_EQ(rp.hostPath, drive_->Host("dir/sub/taken.wav")) << path;
  }
  // A first folder made in the upper case since is the one found by its own bytes.
  ASSERT_TRUE(drive_->WriteHostFile("DIR/sub/other.wav", "x"));
  ASSERT_EQ(ResolveWindowsPath("T:\\DIR\\SUB\\OTHER.WAV", rp), TRUE);
  EXPECT_TRUE(rp.exists);
  EXPECT_EQ(rp.hostPath, drive_->Host("DIR/sub/other.wav"));
  ASSERT_EQ(ResolveWindowsPath("T:\\DIR\\SUB\\TAKEN.WAV", rp), TRUE);
  // DIR now matches by its own bytes and wins, and it has no taken.wav. The walk does not go back
  // to try dir, where the file still is.
  EXPECT_FALSE(rp.exists);
}

// Listings forgotten with their notice queue kept open are read again when
// next asked, and follow the folder from then on as on a fresh queue: the
// notices still queued for the watches that went change nothing. Closed, the
// queue goes with them and the next listing opens one of its own.
TEST_F(PathsTest, ListingsForgottenWithTheirQueueKeptOpenAreReadAgainAndSeeEveryChange) {
  ASSERT_TRUE(drive_->WriteHostFile("dir/old.txt", "x"));
  const auto host = [&](const std::string& name) { return drive_->Host("dir/" + name); };
  const auto exists = [&](const char* path) {
    ResolvedPath rp;
    // EXPECT and not ASSERT, since the fatal form returns without a value and this lambda has one
    // to give.
    EXPECT_EQ(ResolveWindowsPath(path, rp), TRUE) << path;
    return rp.exists;
  };
  EXPECT_FALSE(exists("T:\\DIR\\FREE.TXT")); // reads the listing
  const std::size_t queues = testing::CountFolderListingQueues();
  // Notices for the watch that goes: made, then removed again.
  ASSERT_TRUE(drive_->WriteHostFile("dir/free.txt", "x"));
  ASSERT_EQ(unlink(host("free.txt").c_str()), 0);
  // This one stays. Its notice belongs to the watch that is forgotten next, so the new reading of
  // the folder has to find it.
  ASSERT_TRUE(drive_->WriteHostFile("dir/made.txt", "x"));
  testing::ForgetFolderListings(testing::ListingQueue::KeptOpen);

  const std::size_t before = testing::CountFolderListingReads();
  EXPECT_FALSE(exists("T:\\DIR\\FREE.TXT"));
  const std::size_t reads = testing::CountFolderListingReads();
  EXPECT_GT(reads, before); // read again
  EXPECT_TRUE(exists("T:\\DIR\\MADE.TXT"));
  EXPECT_TRUE(exists("T:\\DIR\\OLD.TXT"));
  ASSERT_TRUE(drive_->WriteHostFile("dir/free.txt", "x"));
  EXPECT_TRUE(exists("T:\\DIR\\FREE.TXT"));
  ASSERT_EQ(unlink(host("free.txt").c_str()), 0);
  ASSERT_EQ(unlink(host("made.txt").c_str()), 0);
  EXPECT_FALSE(exists("T:\\DIR\\FREE.TXT"));
  EXPECT_FALSE(exists("T:\\DIR\\MADE.TXT"));
  // No further reading since the first lookup after the forgetting: the one file made and the two
  // removed since then were learnt from notices.
  EXPECT_EQ(testing::CountFolderListingReads(), reads); // followed by its notices
  EXPECT_EQ(testing::CountFolderListingQueues(), queues);

  testing::ForgetFolderListings(testing::ListingQueue::Closed);
  EXPECT_FALSE(exists("T:\\DIR\\FREE.TXT"));
  EXPECT_GT(testing::CountFolderListingReads(), reads);
  EXPECT_EQ(testing::CountFolderListingQueues(), queues + 1);
}

// What the kept listings answer is what the host has, whoever made or
// removed the entry: another process, another handle, the host's own calls.
TEST_F(PathsTest, EntriesMadeBehindTheListingsBackAreSeen) {
  ASSERT_TRUE(drive_->WriteHostFile("dir/a.txt", "x"));
  const auto host = [&](const std::string& name) { return drive_->Host("dir/" + name); };
  const auto lookUp = [&](const std::string& path, ResolvedPath& rp) {
    return ResolveWindowsPath(path, rp) == TRUE;
  };
  const struct {
    const char* what;
    std::function<bool()> make;
    const char* name; // on the host
    const char* upper;
  } made[] = {
      {"another process",
       [&] {
         // The child leaves by _exit, so it neither returns into the tests nor runs the exit
         // handlers copied from the parent. Its exit code tells whether the file was made.
         const pid_t child = fork();
         if (child == 0) {
           const int fd = open(host("b.txt").c_str(), O_CREAT | O_WRONLY, 0644);
           _exit(fd >= 0 ? 0 : 1);
         }
         int status = 0;
         // The file has to be there before the lookup, so the child is waited for. A failed fork
         // gives -1 and stops at the first test.
         return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
       },
       "b.txt", "B.TXT"},
      {"another handle",
       [&] {
         const HANDLE h = CreateFileA("T:\\dir\\c.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, HANDLE{});
         return h != INVALID_HANDLE_VALUE && CloseHandle(h) == TRUE;
       },
       "c.txt", "C.TXT"},
      {"the host's call", [&] { return drive_->WriteHostFile("dir/D.txt", "x"); }, "D.txt", "D.TXT"},
      {"a folder", [&] { return mkdir(host("e").c_str(), 0755) == 0; }, "e", "E"},
  };
  for (const auto& m : made) {
    ResolvedPath rp;
    // Both folders' listings are kept before the change.
    for (const std::string& path : {std::string("T:\\dir\\") + m.name, std::string("T:\\DIR\\") + m.upper}) {
      // Looked up while still absent, so that a kept answer of "not there" is in place for the
      // change to overturn.
      ASSERT_TRUE(lookUp(path, rp)) << m.what;
      EXPECT_FALSE(rp.exists) << m.what << " " << path;
    }
    ASSERT_TRUE(m.make()) << m.what;
    for (const std::string& path : {std::string("T:\\dir\\") + m.name, std::string("T:\\DIR\\") + m.upper,
                                   std::string("T:\\Dir\\") + m.upper}) {
      ASSERT_TRUE(lookUp(path, rp)) << m.what;
      EXPECT_TRUE(rp.exists) << m.what << " " << path;
      EXPECT_EQ(rp.hostPath, host(m.name)) << m.what << " " << path;
    }
    ASSERT_EQ(m.name == std::string("e") ? rmdir(host(m.name).c_str()) : unlink(host(m.name).c_str()), 0) << m.what;
    for (const std::string& path : {std::string("T:\\dir\\") + m.name, std::string("T:\\DIR\\") + m.upper}) {
      ASSERT_TRUE(lookUp(path, rp)) << m.what;
      EXPECT_FALSE(rp.exists) << m.what << " gone " << path;
    }
  }
}

TEST_F(PathsTest, APathResolvedBesideAnotherAnswersAsItWouldAlone) {
  ASSERT_TRUE(drive_->WriteHostFile("Dir/a.txt", "x"));
  ASSERT_TRUE(drive_->WriteHostFile("Dir/Sub/b.txt", "x"));
  ASSERT_TRUE(drive_->WriteHostFile("plain", "x"));
  ASSERT_EQ(symlink("Dir", drive_->Host("link").c_str()), 0);
  const struct {
    // The pairs go from the same folder in the same spelling to another case, a deeper or higher
    // folder, a file used as a folder, another drive and a raw drive, so what is known of the
    // sibling sometimes helps and sometimes must be left aside.
    const char* sibling;
    const char* path;
  } cases[] = {
      {"T:\\Dir\\a.txt", "T:\\Dir\\new.txt"},      {"T:\\dir\\a.txt", "T:\\DIR\\A.TXT"},
      {"T:\\DIR\\a.txt", "T:\\DIR\\a.txt"},        {"T:\\Dir\\Sub\\b.txt", "T:\\Dir\\Sub\\B.TXT"},
      {"T:\\Dir\\Sub\\b.txt", "T:\\Dir\\b.txt"},   {"T:\\Dir\\a.txt", "T:\\Dir\\Sub\\b.txt"},
      {"T:\\Dir\\a.txt", "T:\\Other\\a.txt"},      {"T:\\link\\a.txt", "T:\\LINK\\x"},
      {"T:\\link\\a.txt", "T:\\link\\A.txt"},      {"T:\\none\\a.txt", "T:\\none\\b.txt"},
      {"T:\\plain\\a", "T:\\plain\\b"},           {"T:\\a.txt", "T:\\plain"},
      {"T:\\Dir", "T:\\Dir\\a.txt"},               {"T:\\Dir\\a.txt", "T:\\Dir\\a.txt\\"},
      {"T:\\Dir\\a.txt", "\\\\.\\T:"},              {"T:\\Dir\\a.txt", "U:\\Dir\\a.txt"},
  };
  for (const auto& c : cases) {
    ResolvedPath sibling, alone, beside;
    LookupStatus siblingTaken, aloneTaken, besideTaken;
    (void)ResolveWindowsPath(c.sibling, sibling, siblingTaken);
    SetLastError(0);
    const BOOL aloneOk = ResolveWindowsPath(c.path, alone, aloneTaken);
    const DWORD aloneError = GetLastError();
    SetLastError(0);
    const BOOL besideOk = ResolveWindowsPathBeside(c.path, sibling, siblingTaken, beside, besideTaken);
    const std::string what = std::string(c.sibling) + " then " + c.path;
    EXPECT_EQ(besideOk, aloneOk) << what;
    EXPECT_EQ(GetLastError(), aloneError) << what;
    EXPECT_EQ(beside.fullPath, alone.fullPath) << what;
    EXPECT_EQ(beside.hostFolder, alone.hostFolder) << what;
    EXPECT_EQ(beside.hostPath, alone.hostPath) << what;
    EXPECT_EQ(beside.leafName, alone.leafName) << what;
    EXPECT_EQ(beside.exists, alone.exists) << what;
    EXPECT_EQ(beside.parentExists, alone.parentExists) << what;
    EXPECT_EQ(besideTaken.leafKnown, aloneTaken.leafKnown) << what;
    // The inode number tells whether the status taken belongs to the same entry, which equal names
    // alone would not show.
    EXPECT_EQ(besideTaken.leaf.st_ino, aloneTaken.leaf.st_ino) << what;
    EXPECT_EQ(besideTaken.folderKnown, aloneTaken.folderKnown) << what;
    EXPECT_EQ(besideTaken.folder.st_ino, aloneTaken.folder.st_ino) << what;
    EXPECT_EQ(besideTaken.folderInMemory, aloneTaken.folderInMemory) << what;
  }
}

TEST_F(PathsTest, APathResolvedAsExistingOrToBeMadeAnswersAsAWalkWould) {
  ASSERT_TRUE(drive_->WriteHostFile("Dir/a.txt", "x"));
  ASSERT_TRUE(drive_->WriteHostFile("Dir/Sub/b.txt", "x"));
  ASSERT_TRUE(drive_->WriteHostFile("Dir/caf\xc3\xa9.txt", "x"));
  ASSERT_TRUE(drive_->WriteHostFile("plain", "x"));
  ASSERT_EQ(symlink("Dir", drive_->Host("link").c_str()), 0);
  ASSERT_EQ(symlink("a.txt", drive_->Host("Dir/to-a").c_str()), 0);
  ASSERT_EQ(symlink("gone", drive_->Host("Dir/dangling").c_str()), 0);
  const char* const paths[] = {
      "T:\\Dir\\a.txt",    "T:\\Dir\\Sub\\b.txt", "T:\\dir\\a.txt",         "T:\\Dir\\A.TXT",
      "T:\\Dir\\new.txt",  "T:\\none\\a.txt",     "T:\\link\\a.txt",        "T:\\Dir\\to-a",
      "T:\\Dir\\dangling", "T:\\plain\\a",        "T:\\Dir\\a.txt\\",       "T:\\Dir\\Sub",
      "T:\\plain",          "T:\\",                  "T:\\Dir\\caf\xe9.txt",   "T:\\Dir\\..\\Dir\\a.txt",
      "\\\\.\\T:",          "U:\\Dir\\a.txt",           "T:\\Dir\\Sub\\NEW.TXT", "T:\\link\\new.txt",
      "T:\\Dir\\to-a\\x",
  };

  for (const char* path : paths) {
    // Each path goes through both shortcuts, also where the guess is wrong: a missing file
    // resolved as existing, or a present one as new. A wrong guess may cost time but must not
    // change the answer.
    for (const auto resolve : {ResolveExistingWindowsPath, ResolveNewWindowsPath}) {
      ResolvedPath walked, existing;
      // Fresh for each round, so a field the shortcut does not fill cannot pass on the value of
      // the round before.
      LookupStatus walkedTaken, existingTaken;
      SetLastError(0);
      const BOOL walkedOk = ResolveWindowsPath(path, walked, walkedTaken);
      const DWORD walkedError = GetLastError();
      SetLastError(0);
      const BOOL existingOk = resolve(path, existing, existingTaken);
      EXPECT_EQ(existingOk, walkedOk) << path;
      EXPECT_EQ(GetLastError(), walkedError) << path;
      EXPECT_EQ(existing.form, walked.form) << path;
      EXPECT_EQ(existing.fullPath, walked.fullPath) << path;
      EXPECT_EQ(existing.hostFolder, walked.hostFolder) << path;
      EXPECT_EQ(existing.hostPath, walked.hostPath) << path;
      EXPECT_EQ(existing.leafName, walked.leafName) << path;
      EXPECT_EQ(existing.exists, walked.exists) << path;
      EXPECT_EQ(existing.parentExists, walked.parentExists) << path;
      EXPECT_EQ(existing.isDriveRoot, walked.isDriveRoot) << path;
      EXPECT_EQ(existing.trailingSeparator, walked.trailingSeparator) << path;
      EXPECT_EQ(existingTaken.leafKnown, walkedTaken.leafKnown) << path;
      EXPECT_EQ(existingTaken.leaf.st_ino, walkedTaken.leaf.st_ino) << path;
      EXPECT_EQ(existingTaken.leaf.st_mode, walkedTaken.leaf.st_mode) << path;
      EXPECT_EQ(existingTaken.folderInMemory, walkedTaken.folderInMemory) << path;
      // The folder's status may be left untaken, never another one.
      if (existingTaken.folderKnown) {
        EXPECT_EQ(existingTaken.folder.st_ino, walkedTaken.folder.st_ino) << path;
      }
    }
  }
}

TEST_F(PathsTest, DrivesWithoutAHostFolderAreNotReady) {
  DriveMapping floppy;
  floppy.letter = 'A';
  floppy.kind = DriveKind::Floppy;
  floppy.hostPath = "/nonexistent/a.img";
  testing::MapDrive(floppy);
  // M: points to a folder that is not there and N: below to a plain file, so neither has a root to
  // walk from.
  testing::MapFolderDrive('M', drive_->Host("missing"));
  ASSERT_TRUE(drive_->WriteHostFile("plain", "x"));
  testing::MapFolderDrive('N', drive_->Host("plain"));
  // Even M:\x\y fails with 21, whereas a missing folder on a drive that is ready resolves with
  // success, as T:\Missing\Deeper\x does above.
  for (const char* path : {"A:\\x", "M:\\x", "M:\\", "M:\\x\\y", "N:\\x", "N:\\x\\y"}) {
    ResolvedPath rp;
    SetLastError(0);
    EXPECT_EQ(ResolveWindowsPath(path, rp), FALSE) << path;
    EXPECT_EQ(GetLastError(), 21u) << path;
  }
  // With a mount folder the device drive's files are reachable.
  floppy.mount = drive_->hostRoot();
  testing::MapDrive(floppy);
  // T: and A: share a host folder now, so the file written through T: is found on A:, and in
  // another case as well.
  ASSERT_TRUE(drive_->WriteHostFile("on-floppy.txt", "x"));
  EXPECT_NE(GetFileAttributesA("A:\\ON-FLOPPY.TXT"), INVALID_FILE_ATTRIBUTES);
}

} // namespace
} // namespace qorv::plat
