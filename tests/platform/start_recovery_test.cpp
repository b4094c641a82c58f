// What the start does with what earlier runs left (journals, undo files,
// working files): it acts only on files it can prove its runs made, for the
// file they were made for; everything else stays byte for byte as it is, and
// the start names it. Judged by the bytes of canary files QORV was never
// given, in a sandbox program folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/byte_access.h"
#include "platform/config.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/in_place_change.h"
#include "platform/pending_files.h"
#include "platform/safe_replace.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "platform/undo_file.h"

namespace qorv::plat {
namespace {

namespace fs = std::filesystem;
using testing::FaultCall;

std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 509 + seed * 31) & 0xFF);
  return bytes;
}

std::string ReadFileAt(const std::string& hostPath) {
  std::string text;
  const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "<none>";
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

bool WriteFileAt(const std::string& hostPath, const std::string& bytes) {
  const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(fd) == 0 && ok;
}

std::string IdentityLine(const std::string& hostPath) {
  FileIdentity id;
  EXPECT_TRUE(RegularFileIdentity(hostPath, &id)) << hostPath;
  return "=" + IdentityText(id) + "\x1f" + hostPath + "\n";
}

// An undo file as a test lays it out, in the present layout or the earlier one.
struct CraftedUndo {
  bool earlier = false;
  std::uint64_t size = 0;
  FileIdentity file;
  std::string path = "/nowhere";
  struct Record {
    std::uint32_t kind = 1;
    std::uint64_t at = 0, before = 0, length = 0;
    std::string kept;
    std::vector<std::uint32_t> sums;
  };
  std::vector<Record> records;
  std::size_t cutBy = 0; // bytes cut off its end

  std::string Bytes() const {
    std::vector<std::uint8_t> b;
    const auto put32 = [&](std::uint32_t v) {
      for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    const auto put64 = [&](std::uint64_t v) {
      put32(static_cast<std::uint32_t>(v));
      put32(static_cast<std::uint32_t>(v >> 32));
    };
    const auto text = [&](const std::string& t) { b.insert(b.end(), t.begin(), t.end()); };
    text(earlier ? kUndoMagicBefore : kUndoMagic);
    put64(size);
    if (!earlier) {
      put64(file.device);
      put64(file.inode);
      put64(file.birthKnown ? static_cast<std::uint64_t>(file.birthSec) : 0);
      put32(file.birthKnown ? file.birthNsec : 0);
    }
    put32(static_cast<std::uint32_t>(path.size()));
    text(path);
    put32(UndoSum(b));
    for (const Record& r : records) {
      const std::size_t start = b.size();
      text(earlier ? kUndoRangeMagicBefore : kUndoRangeMagic);
      if (!earlier) {
        put32(r.kind);
        put64(r.at);
        put64(r.before);
        put64(r.length);
      } else {
        put64(r.at);
      }
      put32(static_cast<std::uint32_t>(r.kept.size()));
      text(r.kept);
      if (!earlier)
        for (const std::uint32_t s : r.sums) put32(s);
      put32(UndoSum(std::span<const std::uint8_t>(b).subspan(start)));
    }
    b.resize(b.size() - std::min(cutBy, b.size()));
    return std::string(b.begin(), b.end());
  }
};

class StartRecoveryTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::ResetPlatformState();
    testing::ResetFaults();
    drive_ = std::make_unique<testing::TempDrive>('T');
    for (const char* folder : {"prog", "temp", "data"}) ASSERT_TRUE(drive_->MakeHostFolder(folder));
    char folder[] = "/tmp/qorv-outside-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    outside_ = folder;
  }
  void TearDown() override {
    ClosePendingFileJournal();
    testing::ResetFaults();
    drive_.reset();
    testing::RemoveHostTree(outside_);
    testing::ResetPlatformState();
  }

  std::string Out(const std::string& name) const { return outside_ + "/" + name; }
  std::string Data(const std::string& name) const { return drive_->Host("data/" + name); }
  std::string Win(const std::string& name) const { return drive_->Win("data\\" + name); }

  // The next start in the sandbox program folder, with a guard against a
  // start that hangs (on a pipe, say).
  PendingFilesCleanup Start(const std::string& program = "T:\\prog\\") {
    alarm(60);
    PendingFilesCleanup cleanup = OpenPendingFileJournal(program, "T:\\temp\\");
    ClosePendingFileJournal();
    alarm(0);
    return cleanup;
  }

  // The user's files, inside the drive's folders and outside them: names of
  // QORV's forms among them, none of them ever given to QORV.
  void WriteCanaries() {
    canaries_.clear();
    const std::vector<std::pair<std::string, std::string>> files = {
        {Out("canary.txt"), "twenty-four bytes, text\n"},
        {Out("x_t0_.tmp"), Pattern(3000, 1)},
        {Out("hd.img"), Pattern(20000, 2)},
        {Data("c_t0_.tmp"), Pattern(4000, 3)},
        {Data("notes.txt"), "the user's notes, 24 b.\n"},
        {Data("mine.img"), Pattern(30000, 4)},
    };
    for (const auto& [path, bytes] : files) {
      ASSERT_TRUE(WriteFileAt(path, bytes)) << path;
      canaries_[path] = bytes;
    }
  }
  void ExpectCanariesKept(const std::string& label) {
    for (const auto& [path, bytes] : canaries_) {
      struct stat st {};
      ASSERT_EQ(lstat(path.c_str(), &st), 0) << label << ": " << path << " is gone";
      EXPECT_TRUE(S_ISREG(st.st_mode)) << label << ": " << path;
      EXPECT_TRUE(ReadFileAt(path) == bytes) << label << ": " << path << " was changed";
    }
  }
  // A new empty file at `hostPath` made after every canary: the journal of a
  // run is older than the files the run made, and younger than the user's.
  void MakeAfterCanaries(const std::string& hostPath) {
    FileIdentity latest;
    for (const auto& [path, bytes] : canaries_) {
      FileIdentity id;
      ASSERT_TRUE(RegularFileIdentity(path, &id));
      if (!id.birthKnown) return;
      if (id.birthSec > latest.birthSec || (id.birthSec == latest.birthSec && id.birthNsec > latest.birthNsec))
        latest = id;
    }
    for (int tries = 0; tries < 100000; ++tries) {
      (void)unlink(hostPath.c_str());
      ASSERT_TRUE(WriteFileAt(hostPath, ""));
      FileIdentity id;
      ASSERT_TRUE(RegularFileIdentity(hostPath, &id));
      if (id.birthSec > latest.birthSec || (id.birthSec == latest.birthSec && id.birthNsec > latest.birthNsec)) return;
    }
    FAIL() << "the file system's clock does not move";
  }
  bool BirthTimesKept() {
    FileIdentity id;
    return RegularFileIdentity(canaries_.begin()->first, &id) && id.birthKnown;
  }
  static bool Named(const PendingFilesCleanup& c, const std::string& path) {
    for (const PendingFilesCleanup::Left& l : c.left)
      if (l.host == path || l.other == path) return true;
    for (const PendingFilesCleanup::UndoLeft& u : c.undoLeft)
      if (u.undoHost == path || u.fileHost == path) return true;
    return false;
  }

  // A change of data/<name> made by a run in a child process that is killed
  // before its write number `killAt` (1-based) of `writes` reaches the file.
  void KillChange(const std::string& name, const std::vector<std::pair<std::uint32_t, std::string>>& writes,
                  std::size_t killAt, const std::string& program = "T:\\prog\\") {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      (void)OpenPendingFileJournal(program, "");
      InPlaceChange change;
      if (!change.Begin(Win(name))) _exit(3);
      const HANDLE h = CreateFileA(Win(name), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, 0);
      for (std::size_t k = 0; k < writes.size(); ++k) {
        if (k + 1 == killAt) testing::KillAtNthCall(FaultCall::WriteFile, Win(name), 1);
        DWORD put = 0;
        (void)SetFilePointer(h, static_cast<LONG>(writes[k].first), nullptr, FILE_BEGIN);
        (void)WriteFile(h, writes[k].second.data(), static_cast<DWORD>(writes[k].second.size()), &put, nullptr);
      }
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "exit " << WEXITSTATUS(status);
  }
  // Writes that overlap, grow the image and stop short of its end.
  static std::vector<std::pair<std::uint32_t, std::string>> Writes() {
    return {{0, std::string(3000, 'a')}, {1000, std::string(700, 'b')}, {19500, std::string(1500, 'c')},
            {4096, std::string(512, 'd')}, {9000, std::string(100, 'e')}};
  }

  std::unique_ptr<testing::TempDrive> drive_;
  std::string outside_;
  std::map<std::string, std::string> canaries_;
};

// A change killed part way is put back by the next start byte for byte,
// its undo file removed, and the page names it.
TEST_F(StartRecoveryTest, AChangeKilledPartWayIsPutBack) {
  const std::string old = Pattern(20000, 9);
  ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
  KillChange("hd.img", Writes(), 5);
  ASSERT_NE(ReadFileAt(Data("hd.img")), old);
  const PendingFilesCleanup c = Start();
  EXPECT_TRUE(ReadFileAt(Data("hd.img")) == old);
  EXPECT_EQ(c.restored, (std::vector<std::string>{Data("hd.img")}));
  EXPECT_FALSE(fs::exists(Data("hd.img.undo")));
  EXPECT_EQ(fs::directory_iterator(drive_->Host("prog")) == fs::directory_iterator(), true) << "no journal is left";
}

// The image replaced, restored, truncated, re-made or linked between the
// kill and the restart is not the file the undo file was made for: it keeps
// the bytes it has then, the undo file stays, and the page names both.
TEST_F(StartRecoveryTest, AnImageChangedAfterTheKillKeepsTheBytesItHasThen) {
  struct Tamper {
    const char* what;
    std::function<void()> act;
    UndoOutcome outcome;
  };
  const std::string old = Pattern(20000, 9);
  const std::vector<Tamper> cases = {
      {"another image copied in its place",
       [&] {
         ASSERT_TRUE(WriteFileAt(Data("other.img"), Pattern(20000, 5)));
         ASSERT_EQ(rename(Data("other.img").c_str(), Data("hd.img").c_str()), 0);
       },
       UndoOutcome::NotThatFile},
      {"an older backup restored into it", [&] { ASSERT_TRUE(WriteFileAt(Data("hd.img"), Pattern(20000, 6))); },
       UndoOutcome::NotThatFile},
      {"truncated", [&] { ASSERT_EQ(truncate(Data("hd.img").c_str(), 1000), 0); }, UndoOutcome::NotThatFile},
      {"deleted and made anew",
       [&] {
         ASSERT_EQ(unlink(Data("hd.img").c_str()), 0);
         ASSERT_TRUE(WriteFileAt(Data("hd.img"), Pattern(21000, 7)));
       },
       UndoOutcome::NotThatFile},
      {"a link to a text file in its place",
       [&] {
         ASSERT_EQ(unlink(Data("hd.img").c_str()), 0);
         ASSERT_EQ(symlink(Data("notes.txt").c_str(), Data("hd.img").c_str()), 0);
       },
       UndoOutcome::NotPlainFile},
  };
  for (const Tamper& t : cases) {
    SCOPED_TRACE(t.what);
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) fs::remove(e.path());
    ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
    ASSERT_TRUE(WriteFileAt(Data("notes.txt"), "the user's notes, 24 b.\n"));
    KillChange("hd.img", Writes(), 4);
    t.act();
    const std::string then = ReadFileAt(Data("hd.img"));
    const std::string undo = ReadFileAt(Data("hd.img.undo"));
    const PendingFilesCleanup c = Start();
    EXPECT_TRUE(ReadFileAt(Data("hd.img")) == then) << "the file was written";
    EXPECT_EQ(ReadFileAt(Data("notes.txt")), "the user's notes, 24 b.\n");
    EXPECT_TRUE(ReadFileAt(Data("hd.img.undo")) == undo) << "the undo file stays";
    EXPECT_TRUE(c.restored.empty());
    ASSERT_EQ(c.undoLeft.size(), 1u);
    EXPECT_EQ(c.undoLeft[0].undoHost, Data("hd.img.undo"));
    EXPECT_EQ(c.undoLeft[0].fileHost, Data("hd.img"));
    EXPECT_EQ(c.undoLeft[0].outcome, t.outcome);
    // Nor does the next change of it write anything.
    if (t.outcome == UndoOutcome::NotThatFile) {
      InPlaceChange change;
      EXPECT_FALSE(change.Begin(Win("hd.img")));
      EXPECT_EQ(change.refused(), InPlaceChange::Refused::NotThatFile);
      EXPECT_TRUE(ReadFileAt(Data("hd.img")) == then);
    }
  }
}

// A folder of images copied with an undo file: the copy's undo file acts on
// the copy beside it alone (which is not the file it was made for), never
// on the original whose path it names.
TEST_F(StartRecoveryTest, ACopiedUndoFileActsOnlyOnTheImageBesideIt) {
  const std::string old = Pattern(20000, 9);
  ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
  KillChange("hd.img", Writes(), 5);
  const std::string half = ReadFileAt(Data("hd.img"));
  ASSERT_TRUE(drive_->MakeHostFolder("copy"));
  fs::copy(Data("hd.img"), drive_->Host("copy/hd.img"));
  fs::copy(Data("hd.img.undo"), drive_->Host("copy/hd.img.undo"));
  EXPECT_TRUE(ReadFileAt(Data("hd.img")) == half);
  (void)Start(); // puts the original back
  ASSERT_TRUE(ReadFileAt(Data("hd.img")) == old);
  const std::string later = Pattern(20000, 11); // a later change of the original
  ASSERT_TRUE(WriteFileAt(Data("hd.img"), later));
  InPlaceChange change;
  EXPECT_FALSE(change.Begin(drive_->Win("copy\\hd.img")));
  EXPECT_EQ(change.refused(), InPlaceChange::Refused::NotThatFile);
  EXPECT_EQ(change.undoPath(), drive_->Win("copy\\hd.img.undo"));
  EXPECT_TRUE(ReadFileAt(Data("hd.img")) == later) << "the original was written from the copy's undo file";
  EXPECT_TRUE(ReadFileAt(drive_->Host("copy/hd.img")) == half);
  EXPECT_TRUE(fs::exists(drive_->Host("copy/hd.img.undo")));
}

// The program folder moved (its images with it) after a kill: the journal's
// paths lead nowhere, yet the undo file beside the image is found and worked
// off when the image is next changed; after that the image takes changes.
TEST_F(StartRecoveryTest, AMovedProgramFolderHasItsImagePutBackWhenTheImageIsNextChanged) {
  ASSERT_TRUE(drive_->MakeHostFolder("prog/Images"));
  const std::string old = Pattern(20000, 9);
  const std::string image = drive_->Host("prog/Images/hd.img");
  ASSERT_TRUE(WriteFileAt(image, old));
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)OpenPendingFileJournal("T:\\prog\\", "");
    InPlaceChange change;
    if (!change.Begin("T:\\prog\\Images\\hd.img")) _exit(3);
    const HANDLE h = CreateFileA("T:\\prog\\Images\\hd.img", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, 0);
    DWORD put = 0;
    (void)WriteFile(h, "new bytes", 9, &put, nullptr);
    testing::KillAtNthCall(FaultCall::WriteFile, "T:\\prog\\Images\\hd.img", 1);
    (void)WriteFile(h, "more", 4, &put, nullptr);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(rename(drive_->Host("prog").c_str(), drive_->Host("moved").c_str()), 0);
  (void)Start("T:\\moved\\");
  const std::string moved = drive_->Host("moved/Images/hd.img");
  InPlaceChange first;
  EXPECT_FALSE(first.Begin("T:\\moved\\Images\\hd.img"));
  EXPECT_EQ(first.refused(), InPlaceChange::Refused::PutBack);
  EXPECT_TRUE(ReadFileAt(moved) == old);
  EXPECT_FALSE(fs::exists(moved + ".undo"));
  InPlaceChange second;
  EXPECT_TRUE(second.Begin("T:\\moved\\Images\\hd.img")) << "the image takes changes again";
  EXPECT_TRUE(second.Commit());
}

// A second program started while the first changes an image in place: its
// start leaves the first's journal and undo file, and it neither puts the
// image back nor writes it; the first then ends its change whole.
TEST_F(StartRecoveryTest, ASecondProgramLeavesAChangeOfTheFirstAlone) {
  const std::string old = Pattern(20000, 9);
  ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
  std::fflush(nullptr);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    (void)OpenPendingFileJournal("T:\\prog\\", "");
    InPlaceChange change;
    if (!change.Begin(Win("hd.img"))) _exit(3);
    const HANDLE h = CreateFileA(Win("hd.img"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, 0);
    DWORD put = 0;
    (void)WriteFile(h, std::string(4000, 'a').data(), 4000, &put, nullptr);
    testing::StopAtNthCall(FaultCall::WriteFile, Win("hd.img"), 1);
    (void)WriteFile(h, std::string(4000, 'b').data(), 4000, &put, nullptr);
    (void)CloseHandle(h);
    _exit(change.Commit() ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
  ASSERT_TRUE(WIFSTOPPED(status));
  const std::string during = ReadFileAt(Data("hd.img"));
  // The second program.
  const PendingFilesCleanup c = Start();
  EXPECT_TRUE(c.otherRunLive);
  EXPECT_TRUE(c.restored.empty());
  EXPECT_TRUE(fs::exists(Data("hd.img.undo"))) << "the live change's undo file was taken";
  InPlaceChange second;
  EXPECT_FALSE(second.Begin(Win("hd.img")));
  EXPECT_EQ(second.refused(), InPlaceChange::Refused::InUse);
  EXPECT_TRUE(ReadFileAt(Data("hd.img")) == during);
  ASSERT_EQ(kill(first, SIGCONT), 0);
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(ReadFileAt(Data("hd.img")) == std::string(8000, 'a').replace(4000, 4000, 4000, 'b') + old.substr(8000));
  EXPECT_FALSE(fs::exists(Data("hd.img.undo")));
}

// A dead run's journal whose process id now belongs to a live process (as
// after a reboot) is worked off: nobody holds its lock.
TEST_F(StartRecoveryTest, ARunIsToldLiveByItsLockNotByItsProcessId) {
  const std::string old = Pattern(20000, 9);
  ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
  KillChange("hd.img", Writes(), 3);
  std::fflush(nullptr);
  const pid_t sleeper = fork();
  ASSERT_GE(sleeper, 0);
  if (sleeper == 0) {
    pause();
    _exit(0);
  }
  std::string journal;
  for (const auto& e : fs::directory_iterator(drive_->Host("prog"))) journal = e.path().string();
  ASSERT_FALSE(journal.empty());
  ASSERT_EQ(rename(journal.c_str(), drive_->Host("prog/pending_" + std::to_string(sleeper) + ".lst").c_str()), 0);
  ASSERT_TRUE(drive_->WriteHostFile("temp/BANK_t0_.tmp", "of no run's journal"));
  const PendingFilesCleanup c = Start();
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);
  EXPECT_FALSE(c.otherRunLive);
  EXPECT_TRUE(ReadFileAt(Data("hd.img")) == old);
  EXPECT_TRUE(fs::exists(drive_->Host("temp/BANK_t0_.tmp"))) << "no journal names it: it may be a user's";
}

// A kill before the undo file held any of the change's bytes: the next start
// removes the undo file (or its half-made first), and the image takes changes.
TEST_F(StartRecoveryTest, AnUndoFileThatKeepsNoBytesIsRemovedAtTheNextStart) {
  const std::string old = Pattern(20000, 9);
  struct Point {
    const char* what;
    FaultCall call;
    int nth;
  };
  for (const Point p : {Point{"making it", FaultCall::WriteFile, 1}, Point{"its name", FaultCall::MoveFileExA, 1},
                        Point{"its first record", FaultCall::WriteFile, 2}}) {
    SCOPED_TRACE(p.what);
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) fs::remove(e.path());
    ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      (void)OpenPendingFileJournal("T:\\prog\\", "");
      testing::KillAtNthCall(p.call, Win("hd.img.undo"), p.nth);
      InPlaceChange change;
      if (!change.Begin(Win("hd.img"))) _exit(3);
      const HANDLE h = CreateFileA(Win("hd.img"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, 0);
      DWORD put = 0;
      (void)WriteFile(h, "x", 1, &put, nullptr);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    (void)Start();
    EXPECT_EQ(ReadFileAt(Data("hd.img")), old);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"hd.img"});
    InPlaceChange change;
    EXPECT_TRUE(change.Begin(Win("hd.img")));
    EXPECT_TRUE(change.Commit());
  }
  // What an earlier version left when killed at once: an empty undo file.
  ASSERT_TRUE(WriteFileAt(Data("hd.img.undo"), ""));
  ASSERT_TRUE(drive_->WriteHostFile("prog/pending_999999997.lst", "+U" + Data("hd.img.undo") + "\n"));
  const PendingFilesCleanup c = Start();
  EXPECT_EQ(c.emptyUndoRemoved, (std::vector<std::string>{Data("hd.img.undo")}));
  EXPECT_FALSE(fs::exists(Data("hd.img.undo")));
}

// No room for the undo file or for the journal's lines: the change is
// refused with nothing written and nothing left behind.
TEST_F(StartRecoveryTest, NoRoomForTheUndoFileOrTheJournalRefusesTheChange) {
  const std::string old = Pattern(20000, 9);
  struct Full {
    const char* what;
    FaultCall call;
    std::string where;
    int nth;
    InPlaceChange::Refused refused;
  };
  const std::string journal = drive_->Win("prog\\pending_*");
  const std::vector<Full> cases = {
      {"the undo file made", FaultCall::CreateFileA, Win("hd.img.undo"), 1, InPlaceChange::Refused::NoUndoFile},
      {"its head written", FaultCall::WriteFile, Win("hd.img.undo"), 1, InPlaceChange::Refused::NoUndoFile},
      {"its head flushed", FaultCall::FlushFileBuffers, Win("hd.img.undo"), 1, InPlaceChange::Refused::NoUndoFile},
      {"its name given", FaultCall::MoveFileExA, Win("hd.img.undo"), 1, InPlaceChange::Refused::NoUndoFile},
      {"the line of its first name", FaultCall::WriteFile, journal, 1, InPlaceChange::Refused::NoJournal},
      {"that line flushed", FaultCall::FlushFileBuffers, journal, 1, InPlaceChange::Refused::NoJournal},
      {"the line of what was made there", FaultCall::WriteFile, journal, 2, InPlaceChange::Refused::NoJournal},
      {"the undo file's line", FaultCall::WriteFile, journal, 3, InPlaceChange::Refused::NoJournal},
      {"the undo file's line flushed", FaultCall::FlushFileBuffers, journal, 3, InPlaceChange::Refused::NoJournal},
  };
  for (const Full& f : cases) {
    SCOPED_TRACE(f.what);
    ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
    (void)OpenPendingFileJournal("T:\\prog\\", "");
    testing::ResetFaults();
    testing::InjectFault({f.call, f.where, f.nth, ERROR_DISK_FULL, 0});
    InPlaceChange change;
    EXPECT_FALSE(change.Begin(Win("hd.img")));
    EXPECT_EQ(change.refused(), f.refused);
    EXPECT_EQ(change.error(), ERROR_DISK_FULL);
    EXPECT_EQ(testing::PendingFaults(), 0u) << "the point was reached";
    testing::ResetFaults();
    ClosePendingFileJournal();
    EXPECT_EQ(ReadFileAt(Data("hd.img")), old);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"hd.img"});
    EXPECT_TRUE(fs::directory_iterator(drive_->Host("prog")) == fs::directory_iterator()) << "a journal was left";
  }
  // A record the undo file can not keep: the write is not made.
  ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
  InPlaceChange change;
  ASSERT_TRUE(change.Begin(Win("hd.img")));
  testing::InjectFault({FaultCall::WriteFile, Win("hd.img.undo"), 1, ERROR_DISK_FULL, 0});
  const HANDLE h =
      CreateFileA(Win("hd.img"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  DWORD put = 0;
  EXPECT_FALSE(WriteFile(h, "x", 1, &put, nullptr));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_TRUE(change.RollBack());
  EXPECT_EQ(ReadFileAt(Data("hd.img")), old);
}

// No room for the journal's lines while a set of files is replaced: the
// set stands old or new, never part of each, and leaves no working copy.
TEST_F(StartRecoveryTest, NoRoomForTheJournalLeavesASetOldOrNew) {
  const std::vector<std::string> names = {"DISK1.IMG", "DISK2.IMG", "DISK3.IMG"};
  int refused = 0;
  for (const FaultCall call : {FaultCall::WriteFile, FaultCall::FlushFileBuffers}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE((call == FaultCall::WriteFile ? "line " : "flush ") + std::to_string(nth));
      for (const auto& e : fs::directory_iterator(drive_->Host("data"))) fs::remove(e.path());
      for (const std::string& n : names) ASSERT_TRUE(WriteFileAt(Data(n), "old " + n));
      CallContext ctx;
      (void)OpenPendingFileJournal("T:\\prog\\", "");
      testing::ResetFaults();
      testing::InjectFault({call, drive_->Win("prog\\pending_*"), nth, ERROR_DISK_FULL, 0});
      bool ok = true;
      {
        FileSetReplacement set;
        for (const std::string& n : names) {
          const std::string bytes = "new " + n;
          ok = ok && set.Add(Win(n)) &&
               SafeReplaceFile(ctx, Win(n), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).ok();
        }
        ok = ok && set.Commit(nullptr, nullptr);
      }
      const bool fired = testing::PendingFaults() == 0;
      testing::ResetFaults();
      ClosePendingFileJournal();
      std::string states;
      for (const std::string& n : names) {
        const std::string now = ReadFileAt(Data(n));
        states += now == "new " + n ? 'n' : now == "old " + n ? 'o' : '?';
      }
      EXPECT_TRUE(states == "ooo" || states == "nnn") << states;
      EXPECT_EQ(states == "nnn", ok) << "reported " << (ok ? "done" : "failed");
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(drive_->Host("data"))) left.push_back(e.path().filename().string());
      std::sort(left.begin(), left.end());
      EXPECT_EQ(left, names) << "a working copy was left";
      if (!ok) ++refused;
      if (!fired) break;
      ASSERT_LT(nth, 100);
    }
  }
  EXPECT_GT(refused, 6) << "every line a file or the set needs refused it";
}

// A set killed before its last rename, then a file of the user's under one
// of the set's names: the next start finishes the renames only over what
// stood there at the commit, and names the rest.
TEST_F(StartRecoveryTest, ASetIsFinishedOnlyOverWhatStoodThereAtItsCommit) {
  const std::vector<std::string> names = {"DISK1.IMG", "DISK2.IMG", "DISK3.IMG"};
  struct After {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<After> cases = {
      {"a new file of the user's under the last name",
       [&] {
         ASSERT_EQ(unlink(Data("DISK3.IMG").c_str()), 0);
         ASSERT_TRUE(WriteFileAt(Data("DISK3.IMG"), "the user's new file"));
       }},
      {"the user's bytes written into it", [&] { ASSERT_TRUE(WriteFileAt(Data("DISK3.IMG"), "the user's bytes")); }},
  };
  for (const After& a : cases) {
    SCOPED_TRACE(a.what);
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) fs::remove(e.path());
    for (const std::string& n : names) ASSERT_TRUE(WriteFileAt(Data(n), "old " + n));
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CallContext ctx;
      (void)OpenPendingFileJournal("T:\\prog\\", "");
      testing::KillAtNthCall(FaultCall::MoveFileExA, "T:", 3 + 3); // the set's third rename
      FileSetReplacement set;
      for (const std::string& n : names) {
        const std::string bytes = "new " + n;
        if (!set.Add(Win(n)) ||
            !SafeReplaceFile(ctx, Win(n), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).ok())
          _exit(4);
      }
      (void)set.Commit(nullptr, nullptr);
      _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(ReadFileAt(Data("DISK2.IMG")), "new DISK2.IMG");
    a.act();
    const std::string user = ReadFileAt(Data("DISK3.IMG"));
    const PendingFilesCleanup c = Start();
    EXPECT_EQ(ReadFileAt(Data("DISK3.IMG")), user) << "the user's file was replaced";
    EXPECT_TRUE(Named(c, Data("DISK3.IMG")));
    EXPECT_EQ(ReadFileAt(Data("DISK1.IMG")), "new DISK1.IMG");
  }
}

// The undo file keeps, per write and cut, where it was, the size before,
// the old bytes and a sum of each piece of the new ones; the file it was made
// for by its identity. Read back, it proves the change, and puts it back.
TEST_F(StartRecoveryTest, TheUndoFileRecordsEachWriteAndTheFileItWasMadeFor) {
  const std::string old = Pattern(20000, 9);
  ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
  FileIdentity image;
  ASSERT_TRUE(RegularFileIdentity(Data("hd.img"), &image));
  InPlaceChange change;
  ASSERT_TRUE(change.Begin(Win("hd.img")));
  const HANDLE h =
      CreateFileA(Win("hd.img"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  DWORD put = 0;
  const std::string one(1000, 'a'), two(700, 'b');
  ASSERT_NE(SetFilePointer(h, 300, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  ASSERT_TRUE(WriteFile(h, one.data(), 1000, &put, nullptr));
  ASSERT_NE(SetFilePointer(h, 19800, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  ASSERT_TRUE(WriteFile(h, two.data(), 700, &put, nullptr));
  ASSERT_NE(SetFilePointer(h, 5000, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  ASSERT_TRUE(SetEndOfFile(h));
  ASSERT_TRUE(CloseHandle(h));
  const std::string bytes = ReadFileAt(Data("hd.img.undo"));
  UndoContents undo;
  ASSERT_TRUE(ParseUndoFile({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &undo));
  EXPECT_TRUE(undo.checked);
  EXPECT_EQ(undo.hostPath, Data("hd.img"));
  EXPECT_EQ(undo.size, 20000u);
  EXPECT_EQ(undo.file.inode, image.inode);
  EXPECT_EQ(undo.file.device, image.device);
  EXPECT_EQ(undo.file.birthKnown, image.birthKnown);
  ASSERT_EQ(undo.ranges.size(), 3u);
  const auto sums = [](const std::string& written, std::uint64_t at, std::uint64_t before) {
    std::vector<std::uint32_t> out;
    for (const UndoPiece& p : UndoPieces(at, written.size(), before))
      out.push_back(UndoSum({reinterpret_cast<const std::uint8_t*>(written.data()) + (p.from - at), p.to - p.from}));
    return out;
  };
  const UndoContents::Range& a = undo.ranges[0];
  EXPECT_EQ(a.kind, UndoKind::Write);
  EXPECT_EQ(a.at, 300u);
  EXPECT_EQ(a.before, 20000u);
  EXPECT_EQ(a.length, 1000u);
  EXPECT_TRUE(std::string(a.bytes.begin(), a.bytes.end()) == old.substr(300, 1000));
  EXPECT_EQ(a.sums, sums(one, 300, 20000)) << "pieces 300-512, 512-1024, 1024-1300";
  EXPECT_EQ(a.sums.size(), 3u);
  const UndoContents::Range& b = undo.ranges[1];
  EXPECT_EQ(b.at, 19800u);
  EXPECT_EQ(b.length, 700u);
  EXPECT_TRUE(std::string(b.bytes.begin(), b.bytes.end()) == old.substr(19800)) << "the bytes it had, no more";
  EXPECT_EQ(b.sums, sums(two, 19800, 20000));
  EXPECT_EQ(b.sums.size(), 4u) << "cut at 19968, at the old end and at 20480";
  const UndoContents::Range& c = undo.ranges[2];
  EXPECT_EQ(c.kind, UndoKind::Cut);
  EXPECT_EQ(c.at, 5000u);
  EXPECT_EQ(c.before, 20500u);
  EXPECT_EQ(c.bytes.size(), 15500u);
  const int fd = open(Data("hd.img").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(HoldsChange(fd, undo));
  EXPECT_FALSE(HoldsChange(fd, undo, true));
  close(fd);
  EXPECT_TRUE(change.RollBack());
  EXPECT_TRUE(ReadFileAt(Data("hd.img")) == old);
}

// A backup copied over the image after the kill, which holds at every place
// the change wrote the old bytes or the new ones (here: the image as the
// kill left it, with bytes of its own elsewhere): written after the change's
// last write, it is not the change's file. The start and the next change
// leave it byte for byte, and name it with its undo file.
TEST_F(StartRecoveryTest, ABackupCopiedOverTheImageAfterTheKillIsLeftAsItIs) {
  struct Restore {
    const char* what;
    bool sameInode; // cp over the file, or rm then cp
  };
  const Restore cases[] = {{"copied over the image", true}, {"the image removed, then the backup copied", false}};
  const std::string old = Pattern(20000, 9);
  for (const Restore& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) fs::remove(e.path());
    ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
    KillChange("hd.img", Writes(), 5);
    std::string backup = ReadFileAt(Data("hd.img"));
    ASSERT_NE(backup, old);
    backup.replace(15000, 100, std::string(100, 'B')); // where the change never wrote
    const std::string undo = ReadFileAt(Data("hd.img.undo"));
    struct stat undoStatus {};
    ASSERT_EQ(stat(Data("hd.img.undo").c_str(), &undoStatus), 0);
    // The copy lands once the file system's clock has moved past the undo file's last touch.
    bool later = false;
    for (int tries = 0; tries < 100000 && !later; ++tries) {
      if (!c.sameInode) {
        ASSERT_EQ(unlink(Data("hd.img").c_str()), 0);
      }
      ASSERT_TRUE(WriteFileAt(Data("hd.img"), backup));
      struct stat now {};
      ASSERT_EQ(stat(Data("hd.img").c_str(), &now), 0);
      later = now.st_ctim.tv_sec > undoStatus.st_ctim.tv_sec ||
              (now.st_ctim.tv_sec == undoStatus.st_ctim.tv_sec && now.st_ctim.tv_nsec > undoStatus.st_ctim.tv_nsec);
    }
    ASSERT_TRUE(later) << "the file system's clock does not move";
    EXPECT_EQ(WorkOffUndoFileBeside(Win("hd.img")).outcome,
              c.sameInode ? UndoOutcome::WrittenSince : UndoOutcome::NotThatFile);
    InPlaceChange change;
    EXPECT_FALSE(change.Begin(Win("hd.img")));
    EXPECT_EQ(change.refused(), InPlaceChange::Refused::NotThatFile);
    ASSERT_TRUE(drive_->WriteHostFile("prog/pending_999999990.lst", "+U" + Data("hd.img.undo") + "\n"));
    const PendingFilesCleanup found = Start();
    EXPECT_TRUE(ReadFileAt(Data("hd.img")) == backup) << "the backup was written into";
    EXPECT_TRUE(ReadFileAt(Data("hd.img.undo")) == undo) << "the undo file stays";
    EXPECT_TRUE(found.restored.empty());
    EXPECT_TRUE(Named(found, Data("hd.img.undo")));
  }
}

// Another user, who may write in the image's folder (0777) but not the
// image, lays out hd.img.undo in the very layout, with the image's real
// device, inode, birth time and size and a record whose checks the image
// passes: neither the owner's next opening nor the next start writes that
// user's bytes into the image; both leave it, and name it.
TEST_F(StartRecoveryTest, AnUndoFileAnotherUserMadeIsLeftAlone) {
  const std::string old = Pattern(20000, 9);
  ASSERT_TRUE(WriteFileAt(Data("hd.img"), old));
  ASSERT_EQ(chmod(drive_->Host("data").c_str(), 0777), 0);
  ASSERT_EQ(chmod(drive_->Host("prog").c_str(), 0777), 0);
  for (const std::string& folder : {drive_->hostRoot()}) ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  // The other user's file, laid out by that user.
  const auto plant = [&](const std::string& path, const std::string& bytes) {
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Run as nobody where the test may (as root, as in CI); else a file others may write stands for it.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) _exit(4);
      const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      if (geteuid() != 0 && fchmod(fd, 0666) != 0) _exit(5);
      _exit(close(fd) == 0 && ok ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's file";
  };
  CraftedUndo u;
  ASSERT_TRUE(RegularFileIdentity(Data("hd.img"), &u.file));
  u.size = old.size();
  u.path = Data("hd.img");
  CraftedUndo::Record r;
  r.at = 0;
  r.before = old.size();
  r.length = 4096;
  r.kept = std::string(4096, 'Z'); // the bytes that user wants in the image
  for (const UndoPiece& p : UndoPieces(0, 4096, old.size()))
    r.sums.push_back(UndoSum({reinterpret_cast<const std::uint8_t*>(old.data()) + p.from, p.to - p.from}));
  u.records.push_back(r);
  plant(Data("hd.img.undo"), u.Bytes());
  const std::string undo = ReadFileAt(Data("hd.img.undo"));
  ASSERT_EQ(undo, u.Bytes());
  EXPECT_EQ(WorkOffUndoFileBeside(Win("hd.img")).outcome, UndoOutcome::NotOwn) << "the owner's listing";
  EXPECT_TRUE(ReadFileAt(Data("hd.img")) == old) << "the other user's bytes were written into the image";
  InPlaceChange change;
  EXPECT_FALSE(change.Begin(Win("hd.img")));
  EXPECT_EQ(change.refused(), InPlaceChange::Refused::NotThatFile);
  // With a journal of that user's naming it too.
  plant(drive_->Host("prog/pending_999999991.lst"), "+U" + Data("hd.img.undo") + "\n");
  const PendingFilesCleanup found = Start();
  EXPECT_TRUE(ReadFileAt(Data("hd.img")) == old) << "the other user's bytes were written into the image";
  EXPECT_TRUE(ReadFileAt(Data("hd.img.undo")) == undo);
  ASSERT_EQ(found.undoLeft.size(), 1u);
  EXPECT_EQ(found.undoLeft[0].outcome, UndoOutcome::NotOwn);
  EXPECT_EQ(found.undoLeft[0].undoHost, Data("hd.img.undo"));
  // The owner's own undo file of the same bytes is acted on: the check is of whose it is.
  fs::remove(Data("hd.img.undo"));
  ASSERT_TRUE(WriteFileAt(Data("hd.img.undo"), undo));
  EXPECT_EQ(WorkOffUndoFileBeside(Win("hd.img")).outcome, UndoOutcome::PutBack);
  EXPECT_EQ(ReadFileAt(Data("hd.img")).substr(0, 4096), std::string(4096, 'Z'));
}

// A set killed before its first rename, and one of its files changed by the
// user since: the next start finishes none of it (a set stands old or new)
// and names every file it left, with the working copies that keep the new
// contents.
TEST_F(StartRecoveryTest, ASetIsFinishedWholeOrNotAtAll) {
  const std::vector<std::string> names = {"DISK1.IMG", "DISK2.IMG", "DISK3.IMG"};
  struct After {
    const char* what;
    std::function<void()> act;
    std::string blocked; // the file the start names for itself
  };
  const std::vector<After> cases = {
      {"the user's bytes written into the last target",
       [&] { ASSERT_TRUE(WriteFileAt(Data("DISK3.IMG"), "the user's bytes")); }, Data("DISK3.IMG")},
      {"the second working copy written",
       [&] {
         for (const auto& e : fs::directory_iterator(drive_->Host("data")))
           if (e.path().filename().string().rfind("DISK2_t", 0) == 0) {
             ASSERT_TRUE(WriteFileAt(e.path(), "other"));
           }
       },
       ""},
  };
  for (const After& a : cases) {
    SCOPED_TRACE(a.what);
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) fs::remove(e.path());
    for (const std::string& n : names) ASSERT_TRUE(WriteFileAt(Data(n), "old " + n));
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CallContext ctx;
      (void)OpenPendingFileJournal("T:\\prog\\", "");
      testing::KillAtNthCall(FaultCall::MoveFileExA, "T:", 3 + 1); // the set's first rename
      FileSetReplacement set;
      for (const std::string& n : names) {
        const std::string bytes = "new " + n;
        if (!set.Add(Win(n)) ||
            !SafeReplaceFile(ctx, Win(n), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).ok())
          _exit(4);
      }
      (void)set.Commit(nullptr, nullptr);
      _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    a.act();
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) before[e.path().string()] = ReadFileAt(e.path());
    const PendingFilesCleanup c = Start();
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) after[e.path().string()] = ReadFileAt(e.path());
    std::string seen;
    for (const auto& [path, bytes] : after) seen += " " + fs::path(path).filename().string() + "=" + bytes;
    for (const auto& [path, bytes] : before) seen += " was " + fs::path(path).filename().string() + "=" + bytes;
    EXPECT_TRUE(after == before) << "part of the set was finished:" << seen;
    EXPECT_EQ(c.finished, 0);
    for (const std::string& n : names) EXPECT_TRUE(Named(c, Data(n)) || after[Data(n)] == "old " + n) << n;
    if (!a.blocked.empty()) {
      EXPECT_TRUE(Named(c, a.blocked));
    }
    int waiting = 0;
    for (const PendingFilesCleanup::Left& l : c.left) waiting += l.reason == LeftReason::SetNotWhole ? 1 : 0;
    EXPECT_EQ(waiting, 2) << "the two files the set would have finished are named";
  }
}

// An undo file of the earlier layout names no file and keeps no checks: the
// start lets it go only where the file beside it is as it was before the
// change; any other file stays as it is, and the page says why.
TEST_F(StartRecoveryTest, AnUndoFileOfTheEarlierLayoutPutsNothingBack) {
  const std::string old = Pattern(20000, 9);
  for (const bool asBefore : {true, false}) {
    SCOPED_TRACE(asBefore ? "the file as before" : "the file half written");
    ASSERT_TRUE(WriteFileAt(Data("hd.img"), asBefore ? old : std::string(3000, 'a') + old.substr(3000)));
    CraftedUndo u;
    u.earlier = true;
    u.size = 20000;
    u.path = Data("hd.img");
    CraftedUndo::Record r;
    r.at = 0;
    r.kept = old.substr(0, 3000);
    u.records.push_back(r);
    ASSERT_TRUE(WriteFileAt(Data("hd.img.undo"), u.Bytes()));
    const std::string then = ReadFileAt(Data("hd.img"));
    ASSERT_TRUE(drive_->WriteHostFile("prog/pending_999999996.lst", "+U" + Data("hd.img.undo") + "\n"));
    const PendingFilesCleanup c = Start();
    EXPECT_TRUE(ReadFileAt(Data("hd.img")) == then);
    EXPECT_TRUE(c.restored.empty());
    EXPECT_EQ(fs::exists(Data("hd.img.undo")), !asBefore);
    if (!asBefore) {
      ASSERT_EQ(c.undoLeft.size(), 1u);
      EXPECT_EQ(c.undoLeft[0].outcome, UndoOutcome::Unreadable);
      fs::remove(Data("hd.img.undo"));
    }
  }
}

// Crafted journals and undo files naming canary files, inside the drive's
// folders and outside them, with every line kind, links, pipes, devices,
// sizes 0 and 2^40 and cut records: no canary changes, nothing hangs.
TEST_F(StartRecoveryTest, CraftedJournalsAndUndoFilesChangeNoCanaryFile) {
  struct Crafted {
    const char* what;
    std::function<std::string()> journal; // sets up what it needs, answers the journal's text
    std::string named;                    // a path the start must name as left ("" none)
    bool ownJournal = false;              // makes the journal itself (a pipe, a link)
    bool byBirth = false;                 // names a canary by its very identity: told by its birth time alone
  };
  const auto undoOf = [&](const std::string& image, const CraftedUndo& u) {
    EXPECT_TRUE(WriteFileAt(image + ".undo", u.Bytes()));
    return "+U" + image + ".undo\n";
  };
  const auto identityOf = [](const std::string& path) {
    FileIdentity id;
    EXPECT_TRUE(RegularFileIdentity(path, &id));
    return id;
  };
  const auto garbage = [&](const std::string& image, std::uint64_t size, bool earlier, bool identity) {
    CraftedUndo u;
    u.earlier = earlier;
    u.size = size;
    u.path = image;
    if (identity) u.file = identityOf(image);
    CraftedUndo::Record r;
    r.at = 0;
    r.before = size;
    r.length = 600;
    r.kept = std::string(static_cast<std::size_t>(std::min<std::uint64_t>(600, size)), 'G');
    r.sums = std::vector<std::uint32_t>(static_cast<std::size_t>(CountUndoPieces(0, 600, size)), 12345u);
    u.records.push_back(r);
    return u;
  };
  const std::string wrongId = "1:2:3.4:5:6.7";
  std::vector<Crafted> cases = {
      {"a temporary file outside", [&] { return "+T" + Out("x_t0_.tmp") + "\n"; }, Out("x_t0_.tmp")},
      {"a temporary file inside with another identity",
       [&] { return "+T" + Data("c_t0_.tmp") + "\n=" + wrongId + "\x1f" + Data("c_t0_.tmp") + "\n"; },
       Data("c_t0_.tmp")},
      {"a temporary file inside with its own identity, older than the journal",
       [&] { return "+T" + Data("c_t0_.tmp") + "\n" + IdentityLine(Data("c_t0_.tmp")); }, Data("c_t0_.tmp"), false,
       true},
      {"a scratch file outside", [&] { return "+S" + Out("canary.txt") + "\n"; }, Out("canary.txt")},
      {"a scratch file inside with its own identity",
       [&] { return "+S" + Data("notes.txt") + "\n" + IdentityLine(Data("notes.txt")); }, Data("notes.txt"), false,
       true},
      {"a link of the temporary form to a canary",
       [&] {
         EXPECT_EQ(symlink(Out("canary.txt").c_str(), Data("l_t0_.tmp").c_str()), 0);
         return "+T" + Data("l_t0_.tmp") + "\n" + "=" + IdentityText(identityOf(Out("canary.txt"))) + "\x1f" +
                Data("l_t0_.tmp") + "\n";
       },
       Data("l_t0_.tmp")},
      {"a pipe of the temporary form",
       [&] {
         EXPECT_EQ(mkfifo(Data("p_t0_.tmp").c_str(), 0644), 0);
         return "+T" + Data("p_t0_.tmp") + "\n+S" + Data("p_t0_.tmp") + "\n";
       },
       Data("p_t0_.tmp")},
      {"devices", [&] { return std::string("+T/dev/zero\n+S/dev/null\n+U/dev/zero\n+U/dev/zero.undo\n"); }, "/dev/zero"},
      {"an undo file that is a pipe",
       [&] {
         EXPECT_EQ(mkfifo(Data("mine.img.undo").c_str(), 0644), 0);
         return "+U" + Data("mine.img.undo") + "\n";
       },
       Data("mine.img.undo")},
      {"an undo file that links to a device",
       [&] {
         EXPECT_EQ(symlink("/dev/zero", Data("mine.img.undo").c_str()), 0);
         return "+U" + Data("mine.img.undo") + "\n";
       },
       Data("mine.img.undo")},
      {"an undo file beside a pipe",
       [&] {
         EXPECT_EQ(mkfifo(Data("pipe.img").c_str(), 0644), 0);
         CraftedUndo u = garbage(Data("mine.img"), 30000, false, true);
         return undoOf(Data("pipe.img"), u);
       },
       Data("pipe.img.undo")},
      {"an undo file beside a link to a canary",
       [&] {
         EXPECT_EQ(symlink(Out("hd.img").c_str(), Data("link.img").c_str()), 0);
         return undoOf(Data("link.img"), garbage(Out("hd.img"), 20000, false, true));
       },
       Data("link.img.undo")},
      {"an undo file outside naming size 0", [&] { return undoOf(Out("hd.img"), garbage(Out("hd.img"), 0, false, true)); },
       Out("hd.img.undo")},
      {"an undo file outside naming 2^40 bytes",
       [&] { return undoOf(Out("hd.img"), garbage(Out("hd.img"), std::uint64_t{1} << 40, false, true)); },
       Out("hd.img.undo")},
      {"an undo file naming size 0 in the earlier layout",
       [&] { return undoOf(Data("mine.img"), garbage(Data("mine.img"), 0, true, false)); }, Data("mine.img.undo")},
      {"an undo file naming 2^40 bytes in the earlier layout",
       [&] { return undoOf(Data("mine.img"), garbage(Data("mine.img"), std::uint64_t{1} << 40, true, false)); },
       Data("mine.img.undo")},
      {"an undo file with the canary's identity and other bytes",
       [&] { return undoOf(Data("mine.img"), garbage(Data("mine.img"), 30000, false, true)); }, Data("mine.img.undo")},
      {"an undo file of another file's identity",
       [&] { return undoOf(Data("mine.img"), garbage(Data("mine.img"), 30000, false, false)); }, Data("mine.img.undo")},
      {"an undo file that cuts to 0 bytes",
       [&] {
         CraftedUndo u;
         u.file = identityOf(Data("mine.img"));
         u.size = 0;
         CraftedUndo::Record r;
         r.kind = 2;
         r.at = 0;
         r.before = 0;
         u.records.push_back(r);
         return undoOf(Data("mine.img"), u);
       },
       Data("mine.img.undo")},
      {"an undo file whose header is cut",
       [&] {
         CraftedUndo u = garbage(Data("mine.img"), 30000, false, true);
         u.records.clear();
         u.cutBy = 3;
         return undoOf(Data("mine.img"), u);
       },
       Data("mine.img.undo")},
      {"a set of the earlier layout over a canary",
       [&] {
         return "C1\x1f" + Data("c_t0_.tmp") + "\x1f" + Out("canary.txt") + "\nC2\x1f\x1f" + Data("notes.txt") + "\n";
       },
       Out("canary.txt")},
      {"a set over canaries with the working copy's identity, older than the journal",
       [&] {
         return "K1\x1f" + Data("c_t0_.tmp") + "\x1f" + Out("canary.txt") + "\x1f" +
                IdentityText(identityOf(Data("c_t0_.tmp"))) + "\x1f" + IdentityText(identityOf(Out("canary.txt"))) +
                "\n";
       },
       Data("c_t0_.tmp"), false, true},
      {"a set deleting a canary noted with another identity",
       [&] { return "K2\x1f\x1f" + Data("notes.txt") + "\x1f-\x1f" + wrongId + "\n"; }, Data("notes.txt")},
      {"a set over a target noted as standing nowhere",
       [&] { return "K3\x1f" + Data("c_t0_.tmp") + "\x1f" + Data("mine.img") + "\x1f" + wrongId + "\x1f-\n"; },
       Data("c_t0_.tmp")},
      {"a copy of another folder's journal",
       [&] {
         EXPECT_TRUE(WriteFileAt(Out("pending_1.lst"), "J" + Out("pending_1.lst") + "\n"));
         return "J" + Out("pending_1.lst") + "\n+T" + Data("c_t0_.tmp") + "\n" + IdentityLine(Data("c_t0_.tmp"));
       },
       drive_->Host("prog/pending_5.lst")},
      {"lines cut, struck off and of no kind",
       [&] {
         return "-" + Data("notes.txt") + "\nX1\nE1\nQ" + Out("canary.txt") + "\n+\n+T\n=\n=junk\x1f\nK\nC\nD\n+T" +
                Data("c_t0_.tmp");
       },
       ""},
      {"a whole-disk write", [&] { return std::string("D1\x1f""copy of nothing\x1fthe disk in drive E\n"); }, ""},
  };
  const auto journalCase = [&](const char* what, std::function<void()> make) {
    cases.push_back({what, [make] { make(); return std::string(); }, drive_->Host("prog/pending_5.lst"), true});
  };
  journalCase("a journal that is a pipe", [&] { EXPECT_EQ(mkfifo(drive_->Host("prog/pending_5.lst").c_str(), 0644), 0); });
  journalCase("a journal that links to a canary",
              [&] { EXPECT_EQ(symlink(Out("canary.txt").c_str(), drive_->Host("prog/pending_5.lst").c_str()), 0); });
  journalCase("a journal of 2^40 bytes", [&] {
    EXPECT_TRUE(WriteFileAt(drive_->Host("prog/pending_5.lst"), "+T" + Data("c_t0_.tmp") + "\n"));
    EXPECT_EQ(truncate(drive_->Host("prog/pending_5.lst").c_str(), std::int64_t{1} << 40), 0);
  });
  for (const bool everyFolder : {true, false}) {
    for (const Crafted& c : cases) {
      const std::string label = std::string(c.what) + (everyFolder ? "" : ", only the sandbox drive mapped");
      SCOPED_TRACE(label);
      if (!everyFolder) {
        Configuration cfg = GetConfiguration();
        std::erase_if(cfg.drives, [](const DriveMapping& d) { return d.letter == 'Z'; });
        testing::SetConfiguration(cfg);
      }
      for (const char* folder : {"prog", "temp", "data"})
        for (const auto& e : fs::directory_iterator(drive_->Host(folder))) fs::remove(e.path());
      for (const auto& e : fs::directory_iterator(outside_)) fs::remove(e.path());
      WriteCanaries();
      if (c.byBirth && !BirthTimesKept()) continue; // nothing else tells them from the run's own
      if (!c.ownJournal) MakeAfterCanaries(drive_->Host("prog/pending_5.lst"));
      const std::string text = c.journal();
      if (!text.empty()) {
        ASSERT_TRUE(drive_->WriteHostFile("prog/pending_5.lst", text));
      }
      const PendingFilesCleanup cleanup = Start();
      ExpectCanariesKept(label);
      EXPECT_TRUE(cleanup.restored.empty());
      EXPECT_TRUE(cleanup.removedFiles.empty());
      EXPECT_TRUE(cleanup.finishedFiles.empty());
      if (!c.named.empty()) {
        EXPECT_TRUE(Named(cleanup, c.named)) << "not named on the page: " << c.named;
      }
    }
  }
}

// Whatever a journal and the undo files beside the canaries hold, random or
// a real undo file's bytes changed here and there, no canary changes.
TEST_F(StartRecoveryTest, AnyJournalAndUndoFileChangeNoCanaryFile) {
  std::mt19937 random(147);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // A real undo file of mine.img, to be changed at random.
  ASSERT_TRUE(WriteFileAt(Data("real.img"), Pattern(30000, 4)));
  std::string real;
  {
    InPlaceChange change;
    ASSERT_TRUE(change.Begin(Win("real.img")));
    const HANDLE h = CreateFileA(Win("real.img"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, 0);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(h, std::string(5000, 'n').data(), 5000, &put, nullptr));
    ASSERT_TRUE(CloseHandle(h));
    real = ReadFileAt(Data("real.img.undo"));
    EXPECT_TRUE(change.RollBack());
  }
  ASSERT_EQ(unlink(Data("real.img").c_str()), 0);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (const auto& e : fs::directory_iterator(drive_->Host("data"))) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(drive_->Host("prog"))) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(outside_)) fs::remove(e.path());
    WriteCanaries();
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : canaries_) paths.push_back(path);
    const auto somePath = [&] { return paths[pick(paths.size())] + (pick(4) == 0 ? ".undo" : ""); };
    const auto someIdentity = [&] {
      FileIdentity id;
      if (pick(2) == 0) (void)RegularFileIdentity(paths[pick(paths.size())], &id);
      else id.inode = random();
      return IdentityText(id);
    };
    std::string journal = pick(2) == 0 ? "J" + drive_->Host("prog/pending_7.lst") + "\n" : "";
    for (std::size_t lines = 1 + pick(12); lines > 0; --lines) {
      switch (pick(9)) {
      case 0: journal += "+T" + somePath() + "\n"; break;
      case 1: journal += "+S" + somePath() + "\n"; break;
      case 2: journal += "+U" + somePath() + "\n"; break;
      case 3: journal += "=" + someIdentity() + "\x1f" + somePath() + "\n"; break;
      case 4: journal += "- " + somePath() + "\n"; break;
      case 5:
        journal += "K" + std::to_string(pick(3)) + "\x1f" + (pick(2) ? somePath() : "") + "\x1f" + somePath() + "\x1f" +
                   someIdentity() + "\x1f" + (pick(2) ? someIdentity() : "-") + "\n";
        break;
      case 6: journal += "C" + std::to_string(pick(3)) + "\x1f" + somePath() + "\x1f" + somePath() + "\n"; break;
      case 7: journal += "X" + std::to_string(pick(3)) + "\n"; break;
      default:
        for (std::size_t k = pick(40); k > 0; --k) journal += static_cast<char>(random());
        journal += "\n";
      }
    }
    MakeAfterCanaries(drive_->Host("prog/pending_7.lst"));
    ASSERT_TRUE(drive_->WriteHostFile("prog/pending_7.lst", journal));
    for (const std::string& image : {Data("mine.img"), Out("hd.img")}) {
      std::string undo;
      if (pick(3) == 0) {
        undo.resize(pick(300));
        for (char& b : undo) b = static_cast<char>(random());
      } else {
        undo = real;
        for (std::size_t k = 1 + pick(6); k > 0; --k) undo[pick(undo.size())] = static_cast<char>(random());
        if (pick(3) == 0) undo.resize(pick(undo.size()));
      }
      ASSERT_TRUE(WriteFileAt(image + ".undo", undo));
    }
    (void)Start();
    ExpectCanariesKept("round " + std::to_string(round));
    if (HasFailure()) break;
  }
}

} // namespace
} // namespace qorv::plat
