#include "platform/pending_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/in_place_change.h"
#include "platform/safe_replace.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "support/batch_files.h"

namespace qorv::plat {
namespace {

using testing::FaultCall;

std::span<const std::uint8_t> PendingBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class PendingFilesTest : public JournalDriveTest {
protected:
  PendingFilesCleanup Start() { return OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\"); }

  CallContext ctx;
};

TEST_F(PendingFilesTest, TheTemporaryFormIsTold) {
  for (const char* name : {"BANK_t0_.tmp", "a b_t12_.TMP", "X_T3_.tmp", "OUT_t999_.tmp"})
    EXPECT_TRUE(IsTemporaryFileName(name)) << name;
  for (const char* name : {"_t0_.tmp", "BANK_t_.tmp", "BANK_t0.tmp", "BANK_t0_.tmpx", "BANKt0_.tmp", "BANK.tmp",
                           "BANK_tx_.tmp", "BANK.EB1"})
    EXPECT_FALSE(IsTemporaryFileName(name)) << name;
}

// A writer run in a child process that is killed at the nth call of a kind
// on drive T:; the next start then runs in this process.
struct KillCase {
  const char* writer;
  const char* target;    // under data/
  const char* old;       // contents before, nullptr: no file
  std::string written;   // contents after a whole run
  bool scratch = false;  // made in place under its name, to be deleted by the run itself
  std::function<void(CallContext&, const std::string&, const std::string&)> run;
};

TEST_F(PendingFilesTest, AWriterKilledAtAnyPointLeavesTheOldOrTheNewFileAndTheNextStartRemovesItsTemporaryFile) {
  const std::string big(3 << 20, 'b');
  const auto whole = [](CallContext& c, const std::string& target, const std::string& bytes) {
    (void)SafeReplaceFile(c, target, PendingBytes(bytes));
  };
  const auto streamed = [](CallContext&, const std::string& target, const std::string& bytes) {
    FileReplacement out;
    if (!out.Open(target)) return;
    const std::size_t third = bytes.size() / 3;
    if (!out.Write(bytes.data(), third) || !out.Write(bytes.data() + third, third) ||
        !out.Write(bytes.data() + 2 * third, bytes.size() - 2 * third))
      return;
    (void)out.Commit(nullptr);
  };
  const auto scratch = [](CallContext&, const std::string& target, const std::string& bytes) {
    FileReplacement out;
    if (!out.OpenScratch(target) || !out.Write(bytes.data(), bytes.size())) return;
    (void)out.Commit(nullptr);
    (void)DeleteFileA(target); // the run's own file, gone when the run is done with it
  };
  const std::vector<KillCase> cases = {
      {"whole file over an old one", "BANK.EB1", "the old bank", "the new bank, longer", false, whole},
      {"whole file made new", "NEW.EB1", nullptr, "a new bank", false, whole},
      {"file in pieces over an old one", "IMAGE.EM2", "an old image", big, false, streamed},
      {"file in pieces made new", "NEWIMAGE.EM2", nullptr, big, false, streamed},
      {"scratch file of the run", "0_x.wav", nullptr, "a scratch sample", true, scratch},
  };
  const std::vector<std::pair<FaultCall, const char*>> kinds = {
      {FaultCall::WriteFile, "write"}, {FaultCall::FlushFileBuffers, "sync"}, {FaultCall::MoveFileExA, "rename"}};
  int kills = 0;
  for (const KillCase& c : cases) {
    for (const auto& [call, kind] : kinds) {
      for (int nth = 1;; ++nth) {
        const std::string point = std::string(c.writer) + ", killed before " + kind + " " + std::to_string(nth);
        testing::ResetFaults();
        for (const std::string& n : Names("data")) ASSERT_EQ(unlink(drive_->Host("data/" + n).c_str()), 0);
        if (c.old != nullptr) {
          ASSERT_TRUE(drive_->WriteHostFile(std::string("data/") + c.target, c.old));
        }
        const std::string target = drive_->Win(std::string("data\\") + c.target);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          (void)Start();
          testing::KillAtNthCall(call, "T:", nth);
          c.run(ctx, target, c.written);
          _exit(testing::PendingFaults() == 0 ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
          EXPECT_EQ(WEXITSTATUS(status), 3) << point;
          break; // no such point: the run went through
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << point;
        ++kills;
        const std::vector<std::string> left = Names("data");
        const bool present = std::find(left.begin(), left.end(), c.target) != left.end();
        if (present && !c.scratch) {
          const std::string now = drive_->ReadHostFile(std::string("data/") + c.target);
          EXPECT_TRUE((c.old != nullptr && now == c.old) || now == c.written)
              << point << ": a file under its final name is the old one or the new one, whole";
        } else if (!present) {
          EXPECT_EQ(c.old, nullptr) << point << ": the old file is gone";
        }
        // The next start.
        (void)Start();
        ClosePendingFileJournal();
        const std::vector<std::string> after = Names("data");
        const bool kept = present && !c.scratch;
        EXPECT_EQ(after, kept ? std::vector<std::string>{c.target} : std::vector<std::string>{})
            << point << ": the next start leaves no temporary file";
        EXPECT_TRUE(Names("prog").empty()) << point << ": no journal is left";
        if (c.old != nullptr && kept) {
          const std::string now = drive_->ReadHostFile(std::string("data/") + c.target);
          EXPECT_TRUE(now == c.old || now == c.written) << point;
        }
      }
    }
  }
  // Whole files: write, sync, rename; in pieces: 3 writes, sync, rename; the scratch file: its write.
  EXPECT_EQ(kills, 3 + 3 + 5 + 5 + 1) << "every writer was killed at each of its points";
}

// A set of three files replaced together, each written by its path as a whole
// replacement (the third one deleted by the set where it stood), killed at
// each write, sync and rename: the next start finds every file old or every
// one new, the renames begun being finished, and no temporary file.
// A file of the run's own linked beside a target as its new contents is a
// file of the run's journal: a run killed before the rename leaves the old
// target, and the next start removes the link and the Temp file it linked.
TEST_F(PendingFilesTest, ALinkedReplacementKilledBeforeItsRenameGoesAtTheNextStart) {
  ASSERT_TRUE(drive_->WriteHostFile("data/OUT.BNK", "old bank"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)Start();
    FileReplacement work;
    bool ok = work.OpenScratch("T:\\temp\\WORK.BNK") && work.Write("new bank", 8) && work.Commit(nullptr);
    FileReplacement linked;
    ok = ok && linked.OpenLinked("T:\\data\\OUT.BNK", "T:\\temp\\WORK.BNK");
    _exit(ok && Names("data").size() == 2 ? 9 : 1); // killed before the commit
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 9) << "the link stood beside the target";
  const PendingFilesCleanup cleanup = Start();
  EXPECT_EQ(cleanup.removed, 2) << "the link and the Temp file";
  EXPECT_EQ(drive_->ReadHostFile("data/OUT.BNK"), "old bank");
  EXPECT_EQ(Names("data"), std::vector<std::string>{"OUT.BNK"});
  EXPECT_EQ(Names("temp"), std::vector<std::string>{});
}

// Linked replacements committed in a batch are linked beside their targets
// only at the batch's commit, their sources kept meanwhile under names of
// the run's own in Temp: a run killed before it, after the sources' names
// were deleted, leaves every target old and nothing beside them, and the
// next start removes the names that kept the sources.
TEST_F(PendingFilesTest, LinkedReplacementsOfABatchKilledBeforeItsCommitGoAtTheNextStart) {
  ASSERT_TRUE(drive_->WriteHostFile("data/ONE.BNK", "old one"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)Start();
    auto* batch = new ReplacementBatch; // never goes: the run is killed with it open
    bool ok = true;
    for (const char* name : {"ONE", "TWO"}) {
      const std::string work = std::string("T:\\temp\\") + name + ".BNK";
      FileReplacement made;
      ok = ok && made.OpenScratch(work) && made.Write("new bank", 8) && made.Commit(nullptr);
      FileReplacement linked;
      ok = ok && linked.OpenLinked(std::string("T:\\data\\") + name + ".BNK", work) && linked.Commit(nullptr);
      ok = ok && DeleteFileA(work);
    }
    (void)batch;
    _exit(ok && Names("data").size() == 1 && Names("temp").size() == 2 ? 9 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 9) << "the old file alone beside the targets, the sources kept in Temp";
  const PendingFilesCleanup cleanup = Start();
  EXPECT_EQ(cleanup.removed, 2) << "the names that kept the sources";
  EXPECT_EQ(drive_->ReadHostFile("data/ONE.BNK"), "old one");
  EXPECT_EQ(Names("data"), std::vector<std::string>{"ONE.BNK"});
  EXPECT_EQ(Names("temp"), std::vector<std::string>{});
}

// A batch's commit places each file taken; one whose flush or rename fails
// keeps its target as it was, loses its link and is the failure reported,
// while the others stand new. A second commit to a target of the batch
// comes after the first: the later contents stand.
TEST_F(PendingFilesTest, ABatchPlacesEveryFileButOneThatFailsAndKeepsTheOrderOfOneTarget) {
  (void)Start();
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(drive_->WriteHostFile(std::string("data/") + name + ".BNK", "old"));
  const auto link = [&](const std::string& name, const std::string& contents) {
    const std::string work = "T:\\temp\\" + name + contents + ".BNK";
    FileReplacement made;
    FileReplacement linked;
    const bool ok = made.OpenScratch(work) && made.Write(contents.data(), contents.size()) && made.Commit(nullptr) &&
                    linked.OpenLinked("T:\\data\\" + name + ".BNK", work) && linked.Commit(nullptr) &&
                    DeleteFileA(work);
    return ok;
  };
  for (const testing::FaultCall call : {FaultCall::FlushFileBuffers, FaultCall::MoveFileExA}) {
    SCOPED_TRACE(call == FaultCall::FlushFileBuffers ? "flush" : "rename");
    ReplacementBatch batch;
    ASSERT_TRUE(link("A", "first"));
    ASSERT_TRUE(link("B", "new"));
    ASSERT_TRUE(link("C", "new"));
    ASSERT_TRUE(link("A", "second"));
    EXPECT_EQ(drive_->ReadHostFile("data/A.BNK"), "first") << "the first commit to A placed before the second is taken";
    testing::FailNextCalls(call, "T:\\data\\B_t*", 1, ERROR_IO_DEVICE);
    ReplaceStep step = ReplaceStep::Open;
    std::string target;
    EXPECT_FALSE(batch.Commit(&step, &target));
    EXPECT_EQ(GetLastError(), ERROR_IO_DEVICE);
    EXPECT_EQ(step, call == FaultCall::FlushFileBuffers ? ReplaceStep::Flush : ReplaceStep::Rename);
    EXPECT_EQ(target, "T:\\data\\B.BNK");
    testing::ResetFaults();
    EXPECT_EQ(drive_->ReadHostFile("data/A.BNK"), "second");
    EXPECT_EQ(drive_->ReadHostFile("data/B.BNK"), "old");
    EXPECT_EQ(drive_->ReadHostFile("data/C.BNK"), "new");
    EXPECT_EQ(Names("data"), (std::vector<std::string>{"A.BNK", "B.BNK", "C.BNK"}));
    EXPECT_EQ(Names("temp"), std::vector<std::string>{});
    ASSERT_TRUE(drive_->WriteHostFile("data/A.BNK", "old"));
    ASSERT_TRUE(drive_->WriteHostFile("data/C.BNK", "old"));
  }
}

// A batch whose links beside the targets can not be noted in the journal
// makes none: every target stays as it was, and the sources' keeping names go.
TEST_F(PendingFilesTest, ABatchWhoseLinksCanNotBeNotedLeavesEveryTarget) {
  (void)Start();
  ASSERT_TRUE(drive_->WriteHostFile("data/A.BNK", "old"));
  ReplacementBatch batch;
  for (const char* name : {"A", "B"}) {
    const std::string work = std::string("T:\\temp\\") + name + "W.BNK";
    FileReplacement made;
    FileReplacement linked;
    ASSERT_TRUE(made.OpenScratch(work) && made.Write("new", 3) && made.Commit(nullptr));
    ASSERT_TRUE(linked.OpenLinked(std::string("T:\\data\\") + name + ".BNK", work) && linked.Commit(nullptr));
    ASSERT_TRUE(DeleteFileA(work));
  }
  testing::FailNextCalls(FaultCall::FlushFileBuffers, "T:\\prog\\pending_*", 1, ERROR_IO_DEVICE);
  ReplaceStep step = ReplaceStep::Flush;
  std::string target;
  EXPECT_FALSE(batch.Commit(&step, &target));
  EXPECT_EQ(GetLastError(), ERROR_IO_DEVICE);
  EXPECT_EQ(step, ReplaceStep::Open);
  EXPECT_EQ(target, "T:\\data\\A.BNK");
  EXPECT_EQ(drive_->ReadHostFile("data/A.BNK"), "old");
  EXPECT_EQ(Names("data"), std::vector<std::string>{"A.BNK"});
  EXPECT_EQ(Names("temp"), std::vector<std::string>{});
}

// The journal's lines of a scratch file in Temp wait for the next flushed
// line, so a journal that can not be flushed does not stop one; a file of the
// user's folder is not begun before its line is on the medium. A killed run's
// unflushed lines are still read by the next start.
TEST_F(PendingFilesTest, AScratchFileInTempWaitsForNoFlushOfTheJournalAUsersFileDoes) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)Start();
    testing::FailNextCalls(FaultCall::FlushFileBuffers, "T:\\prog\\pending_*", 1000, ERROR_IO_DEVICE);
    FileReplacement user;
    if (user.Open("T:\\data\\OUT.BNK") || !Names("data").empty()) _exit(1);
    FileReplacement work;
    if (!work.OpenScratch("T:\\temp\\WORK.WAV") || !work.Write("scratch", 7) || !work.Commit(nullptr)) _exit(2);
    if (Names("temp") != std::vector<std::string>{"WORK.WAV"}) _exit(3);
    _exit(9); // killed with its scratch file standing
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 9) << "1: the user's file was begun; 2: the scratch file was refused; 3: not in place";
  const PendingFilesCleanup cleanup = Start();
  EXPECT_EQ(cleanup.removed, 1);
  EXPECT_EQ(Names("temp"), std::vector<std::string>{});
  EXPECT_EQ(Names("data"), std::vector<std::string>{});
}

TEST_F(PendingFilesTest, ASetKilledAtAnyPointLeavesTheOldFilesOrTheNewOnes) {
  const std::vector<std::string> names = {"DISK1.IMG", "DISK2.IMG", "DISK3.IMG"};
  const std::vector<std::string> old = {"old disk 1", "old disk 2", "old disk 3"};
  const std::vector<std::string> written = {"new disk 1, longer", "new disk 2", ""}; // "": deleted
  const std::vector<std::pair<FaultCall, const char*>> kinds = {
      {FaultCall::WriteFile, "write"}, {FaultCall::FlushFileBuffers, "sync"}, {FaultCall::MoveFileExA, "rename"}};
  int kills = 0, finished = 0;
  for (const bool existed : {true, false}) {
    for (const auto& [call, kind] : kinds) {
      for (int nth = 1;; ++nth) {
        const std::string point = std::string(existed ? "over old files" : "new files") + ", killed before " + kind +
                                  " " + std::to_string(nth);
        testing::ResetFaults();
        for (const std::string& n : Names("data")) ASSERT_EQ(unlink(drive_->Host("data/" + n).c_str()), 0);
        for (std::size_t k = 0; existed && k < names.size(); ++k)
          ASSERT_TRUE(drive_->WriteHostFile("data/" + names[k], old[k]));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          (void)Start();
          testing::KillAtNthCall(call, "T:", nth);
          FileSetReplacement set;
          for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string target = drive_->Win("data\\" + names[k]);
            if (!set.Add(target)) _exit(4);
            if (written[k].empty() ? existed && !DeleteFileA(target)
                                   : !SafeReplaceFile(ctx, target, PendingBytes(written[k])).ok())
              _exit(4);
          }
          if (!set.Commit(nullptr, nullptr)) _exit(4);
          _exit(testing::PendingFaults() == 0 ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
          EXPECT_EQ(WEXITSTATUS(status), 3) << point << ": no such point, the run went through";
          break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << point;
        ++kills;
        finished += Start().finished;
        ClosePendingFileJournal();
        std::string states;
        for (std::size_t k = 0; k < names.size(); ++k) {
          const std::vector<std::string> left = Names("data");
          if (std::find(left.begin(), left.end(), names[k]) == left.end()) {
            states += '-';
            continue;
          }
          const std::string now = drive_->ReadHostFile("data/" + names[k]);
          states += !written[k].empty() && now == written[k] ? 'n' : existed && now == old[k] ? 'o' : '?';
        }
        const std::string before = existed ? "ooo" : "---";
        EXPECT_TRUE(states == before || states == "nn-") << point << ": " << states;
        std::vector<std::string> expected;
        for (std::size_t k = 0; k < names.size(); ++k)
          if (states[k] != '-') expected.push_back(names[k]);
        EXPECT_EQ(Names("data"), expected) << point << ": the next start leaves no temporary file";
        EXPECT_TRUE(Names("prog").empty()) << point << ": no journal is left";
      }
    }
  }
  EXPECT_EQ(finished, 2 * (2 + 1)) << "killed before the first and before the second rename of each set, the "
                                     "next start put the working copies left in place";
  EXPECT_GT(kills, 0);
}

TEST_F(PendingFilesTest, AJournalOfARunStillGoingAndAUsersFilesAreLeftAlone) {
  ASSERT_TRUE(drive_->WriteHostFile("data/OUT_t0_.tmp", "a live run's"));
  ASSERT_TRUE(drive_->WriteHostFile("temp/BANK_t0_.tmp", "its bank"));
  ASSERT_TRUE(drive_->WriteHostFile("data/MINE.tmp", "the user's"));
  ASSERT_TRUE(drive_->WriteHostFile("temp/notes.txt", "the user's"));
  // A run still going holds its journal's lock.
  const std::string live = "prog/pending_" + std::to_string(getppid()) + ".lst";
  ASSERT_TRUE(drive_->WriteHostFile(live, "+T" + drive_->Host("data/OUT_t0_.tmp") + "\n"));
  const int held = open(drive_->Host(live).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  PendingFilesCleanup cleanup = Start();
  close(held);
  EXPECT_TRUE(cleanup.otherRunLive);
  EXPECT_EQ(cleanup.removed, 0);
  ClosePendingFileJournal();
  EXPECT_EQ(Names("data"), (std::vector<std::string>{"MINE.tmp", "OUT_t0_.tmp"}));
  EXPECT_EQ(Names("temp"), (std::vector<std::string>{"BANK_t0_.tmp", "notes.txt"})) << "another run may own them";

  // The same journal of a run that is gone, lines struck off, one torn; the
  // run made its journal before its files. A file struck off that still
  // stands as the very file the run made (its removal did not last) goes; a
  // file of the user's made under a struck-off name since stays.
  ASSERT_EQ(unlink(drive_->Host(live).c_str()), 0);
  ASSERT_TRUE(drive_->WriteHostFile("prog/pending_999999999.lst", ""));
  ASSERT_EQ(unlink(drive_->Host("data/OUT_t0_.tmp").c_str()), 0);
  ASSERT_TRUE(drive_->WriteHostFile("data/OUT_t0_.tmp", "a gone run's"));
  ASSERT_TRUE(drive_->WriteHostFile("data/GONE_t1_.tmp", "struck off"));
  ASSERT_TRUE(drive_->WriteHostFile("data/BACK_t2_.tmp", "struck off, come back"));
  ASSERT_TRUE(drive_->WriteHostFile("data/TORN_t0_.tmp", "torn"));
  // The journal noted what the run made: the files under those names are the ones it made.
  const auto made = [&](const std::string& name) {
    FileIdentity id;
    EXPECT_TRUE(RegularFileIdentity(drive_->Host(name), &id)) << name;
    return "=" + IdentityText(id) + "\x1f" + drive_->Host(name) + "\n";
  };
  ASSERT_TRUE(drive_->WriteHostFile("prog/pending_999999999.lst",
                                    "+T" + drive_->Host("data/OUT_t0_.tmp") + "\n" + made("data/OUT_t0_.tmp") +
                                        "+T" + drive_->Host("data/MINE.tmp") + "\n" + made("data/MINE.tmp") + "+T" +
                                        drive_->Host("data/GONE_t1_.tmp") + "\n" + made("data/GONE_t1_.tmp") + "- " +
                                        drive_->Host("data/GONE_t1_.tmp") + "\n+T" + drive_->Host("data/BACK_t2_.tmp") +
                                        "\n" + made("data/BACK_t2_.tmp") + "- " + drive_->Host("data/BACK_t2_.tmp") +
                                        "\n+T" + drive_->Host("data/TORN_t0_.tmp")));
  ASSERT_EQ(unlink(drive_->Host("data/GONE_t1_.tmp").c_str()), 0);
  ASSERT_TRUE(drive_->WriteHostFile("data/GONE_t1_.tmp", "the user's, under a struck-off name"));
  cleanup = Start();
  EXPECT_FALSE(cleanup.otherRunLive);
  EXPECT_EQ(cleanup.removed, 2) << "its temporary file and the one come back";
  ClosePendingFileJournal();
  EXPECT_EQ(Names("data"), (std::vector<std::string>{"GONE_t1_.tmp", "MINE.tmp", "TORN_t0_.tmp"}))
      << "a journaled name not of the temporary form, another file under a struck-off name and a torn line are kept";
  EXPECT_EQ(Names("temp"), (std::vector<std::string>{"BANK_t0_.tmp", "notes.txt"})) << "no journal names them";
  EXPECT_TRUE(Names("prog").empty());
}

// A file changed in place by a run killed part way (and by one whose undo
// file can not be used yet): the next start puts the first back byte for
// byte and names it; the second's undo file waits for a later start.
TEST_F(PendingFilesTest, AChangeInPlaceThatDidNotFinishIsPutBackAtTheNextStart) {
  const std::string old(20000, 'o');
  ASSERT_TRUE(drive_->WriteHostFile("data/hd.img", old));
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)Start();
    InPlaceChange change;
    if (!change.Begin("T:\\data\\hd.img")) _exit(3);
    const HANDLE h = CreateFileA("T:\\data\\hd.img", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, 0);
    DWORD put = 0;
    const std::string one(3000, 'a'), two(500, 'b');
    (void)WriteFile(h, one.data(), static_cast<DWORD>(one.size()), &put, nullptr);
    (void)SetFilePointer(h, 1000, nullptr, FILE_BEGIN);
    (void)WriteFile(h, two.data(), static_cast<DWORD>(two.size()), &put, nullptr);
    (void)SetFilePointer(h, 30000, nullptr, FILE_BEGIN);
    (void)WriteFile(h, two.data(), static_cast<DWORD>(two.size()), &put, nullptr); // grows the file
    testing::KillAtNthCall(FaultCall::WriteFile, "T:", 1);
    (void)WriteFile(h, one.data(), static_cast<DWORD>(one.size()), &put, nullptr);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_NE(drive_->ReadHostFile("data/hd.img"), old);
  EXPECT_EQ(Names("data"), (std::vector<std::string>{"hd.img", "hd.img.undo"}));
  // An undo file of an image that is gone stays, listed for the next start.
  ASSERT_TRUE(drive_->WriteHostFile("data/gone.img", "x"));
  {
    InPlaceChange other;
    ASSERT_TRUE(other.Begin("T:\\data\\gone.img"));
    const HANDLE h = CreateFileA("T:\\data\\gone.img", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, 0);
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(h, "y", 1, &put, nullptr));
    ASSERT_TRUE(CloseHandle(h));
    testing::InjectFault({FaultCall::WriteFile, "T:", 1, ERROR_IO_DEVICE});
    EXPECT_FALSE(other.RollBack());
    testing::ResetFaults();
    ASSERT_EQ(unlink(drive_->Host("data/gone.img").c_str()), 0);
  }
  ClosePendingFileJournal();
  ASSERT_TRUE(drive_->WriteHostFile("prog/pending_999999998.lst", "+U" + drive_->Host("data/gone.img.undo") + "\n"));
  PendingFilesCleanup cleanup = Start();
  EXPECT_EQ(drive_->ReadHostFile("data/hd.img"), old) << "the next start puts the old bytes back";
  EXPECT_EQ(cleanup.restored, (std::vector<std::string>{drive_->Host("data/hd.img")}));
  EXPECT_EQ(cleanup.notRestored, (std::vector<std::string>{drive_->Host("data/gone.img.undo")}));
  ClosePendingFileJournal();
  EXPECT_EQ(Names("data"), (std::vector<std::string>{"gone.img.undo", "hd.img"}));
  cleanup = Start();
  EXPECT_EQ(cleanup.notRestored, (std::vector<std::string>{drive_->Host("data/gone.img.undo")})) << "still listed";
}

// A run that makes and deletes many work files in Temp keeps its journal
// small, far below what the next start reads: the lines of the removals it
// keeps until their folder is flushed are cut again.
TEST_F(PendingFilesTest, AJournalOfManyWorkFilesStaysSmall) {
  (void)Start();
  const std::vector<std::string> journal = Names("prog");
  ASSERT_EQ(journal.size(), 1u);
  std::size_t largest = 0;
  for (int k = 0; k < 20000; ++k) {
    FileReplacement work;
    ASSERT_TRUE(work.OpenScratch("T:\\temp\\" + std::to_string(k % 7) + "_SAMPLE.WAV") && work.Write("w", 1) &&
                work.Commit(nullptr))
        << k;
    ASSERT_TRUE(DeleteFileA("T:\\temp\\" + std::to_string(k % 7) + "_SAMPLE.WAV")) << k;
    if (k % 500 == 0 || k == 19999) largest = std::max(largest, drive_->ReadHostFile("prog/" + journal[0]).size());
  }
  EXPECT_GT(largest, 0u);
  EXPECT_LT(largest, std::size_t{2} << 20) << "20000 files' lines take some 3.5 MB";
  ClosePendingFileJournal();
  EXPECT_TRUE(Names("prog").empty());
  EXPECT_TRUE(Names("temp").empty());
}

// The start removes from Temp only what a journal of a run that is gone
// proves its run's: a work file whose removal did not last (the journal
// struck it off, yet it stands as the very file the run made). It leaves a
// user's files of QORV's name forms, a read-only file, a folder, a file made
// since under a name struck off, and the files of a live run of another
// program folder that shares the Temp folder; and so on a full disk, where
// its own journal can not be written.
TEST_F(PendingFilesTest, TheStartRemovesFromTempOnlyTheWorkFilesAJournalProves) {
  ASSERT_TRUE(drive_->MakeHostFolder("prog2"));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t live = fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    close(ready[0]);
    (void)OpenPendingFileJournal("T:\\prog2\\", "T:\\temp\\");
    FileReplacement wav, bank;
    const bool ok = wav.OpenScratch("T:\\temp\\LIVE.WAV") && wav.Write("live", 4) && wav.Commit(nullptr) &&
                    bank.Open("T:\\temp\\LIVE.BNK") && bank.Write("live", 4);
    const char answer = ok ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    pause(); // mid-conversion, until it is killed
    _exit(0);
  }
  close(ready[1]);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      kill(pid, SIGKILL);
      (void)waitpid(pid, nullptr, 0);
    }
  } reaper{live};
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  ASSERT_EQ(answer, 'y') << "the live run made its files";
  const std::vector<std::string> liveFiles = {"LIVE.WAV", "LIVE_t0_.tmp"};

  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "on a full disk" : "with room");
    for (const std::string& n : Names("temp"))
      if (n.rfind("LIVE", 0) != 0) testing::RemoveHostTree(drive_->Host("temp/" + n));
    // The dead run made its journal before its files.
    ASSERT_TRUE(drive_->WriteHostFile("prog/pending_999999999.lst", ""));
    for (const char* name : {"WA.BNK", "WB.BNK", "WC.BNK", "KEEP_t0_.tmp"})
      ASSERT_TRUE(drive_->WriteHostFile(std::string("temp/") + name, "the dead run's"));
    std::string lines = "J" + drive_->Host("prog/pending_999999999.lst") + "\n";
    for (const auto& [kind, name] : {std::pair{'S', "WA.BNK"}, std::pair{'S', "WB.BNK"}, std::pair{'S', "WC.BNK"},
                                     std::pair{'S', "KEEP_t0_.tmp"}}) {
      FileIdentity id;
      ASSERT_TRUE(RegularFileIdentity(drive_->Host(std::string("temp/") + name), &id)) << name;
      const std::string host = drive_->Host(std::string("temp/") + name);
      lines += std::string("+") + kind + host + "\n=" + IdentityText(id) + "\x1f" + host + "\n- " + host + "\n";
    }
    ASSERT_TRUE(drive_->WriteHostFile("prog/pending_999999999.lst", lines));
    // Since then: a user's file under a name struck off, a folder under another.
    ASSERT_EQ(unlink(drive_->Host("temp/WB.BNK").c_str()), 0);
    ASSERT_TRUE(drive_->WriteHostFile("temp/WB.BNK", "the user's, under a name struck off"));
    ASSERT_EQ(unlink(drive_->Host("temp/WC.BNK").c_str()), 0);
    ASSERT_TRUE(drive_->MakeHostFolder("temp/WC.BNK"));
    // The user's own, of QORV's name forms, no journal naming them.
    ASSERT_TRUE(drive_->WriteHostFile("temp/USER_t0_.tmp", "the user's"));
    ASSERT_TRUE(drive_->WriteHostFile("temp/WD.BNK", "the user's"));
    ASSERT_TRUE(drive_->WriteHostFile("temp/RO_t1_.tmp", "the user's, read-only"));
    ASSERT_EQ(chmod(drive_->Host("temp/RO_t1_.tmp").c_str(), 0444), 0);
    ASSERT_TRUE(drive_->MakeHostFolder("temp/DIR_t2_.tmp"));
    if (full) {
      // The journal's calls go by its path.
      for (const FaultCall call : {FaultCall::CreateFileA, FaultCall::WriteFile, FaultCall::FlushFileBuffers})
        testing::FailNextCalls(call, "T:\\*", 1000, ERROR_DISK_FULL);
    }
    const PendingFilesCleanup cleanup = Start();
    if (full) EXPECT_TRUE(NotePendingFile("T:\\temp\\NEW.WAV", PendingKind::Scratch).empty()) << "no journal";
    testing::ResetFaults();
    EXPECT_FALSE(cleanup.otherRunLive) << "the live run's journal is in its own program folder";
    EXPECT_EQ(cleanup.removedFiles,
              (std::vector<std::string>{drive_->Host("temp/KEEP_t0_.tmp"), drive_->Host("temp/WA.BNK")}));
    ClosePendingFileJournal();
    EXPECT_EQ(Names("temp"), (std::vector<std::string>{"DIR_t2_.tmp", "LIVE.WAV", "LIVE_t0_.tmp", "RO_t1_.tmp",
                                                       "USER_t0_.tmp", "WB.BNK", "WC.BNK", "WD.BNK"}));
    EXPECT_EQ(drive_->ReadHostFile("temp/WB.BNK"), "the user's, under a name struck off");
    EXPECT_EQ(drive_->ReadHostFile("temp/RO_t1_.tmp"), "the user's, read-only");
    EXPECT_EQ(drive_->ReadHostFile("temp/LIVE_t0_.tmp"), "live");
    EXPECT_TRUE(Names("prog").empty());
    (void)chmod(drive_->Host("temp/RO_t1_.tmp").c_str(), 0644);
  }
}

} // namespace
} // namespace qorv::plat
