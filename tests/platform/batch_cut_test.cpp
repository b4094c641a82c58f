// A batch of linked replacements killed or cut off at each call of its run,
// its files flushed together before any is renamed.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "support/batch_files.h"
#include "platform/pending_files.h"
#include "platform/safe_replace.h"
#include "platform/testing/faults.h"
#include "support/power_cut_table.h"

namespace qorv::plat {
namespace {

using testing::FaultCall;

class BatchCutTest : public BatchFilesTest {
protected:
  // The drive after a power cut and the next start: each target whole, old
  // (or absent) or new, and nothing else anywhere: no name a replacement made,
  // no work file of the caller's in Temp (its removal may not have lasted), no
  // journal.
  static std::string EachTargetOldOrNewAndNothingElse(const std::map<std::string, std::string>& now) {
    std::string wrong;
    for (const auto& [name, bytes] : now) {
      bool known = false;
      for (std::size_t k = 0; k < kFiles; ++k)
        known = known || (name == "data/" + Name(k) &&
                          (bytes == New(k) || (k % 2 == 0 && bytes == Old(k))));
      if (!known) wrong += " " + name + " holds \"" + bytes + "\";";
    }
    for (std::size_t k = 0; k < kFiles; k += 2)
      if (now.count("data/" + Name(k)) == 0) wrong += " " + Name(k) + " is gone;";
    return wrong;
  }
  // A power cut at each traced call of run, the old files put first, judged
  // by EachTargetOldOrNewAndNothingElse.
  qorv::testing::PowerCutTable CutAtEveryCall(const std::string& writer, std::function<void()> run) {
    PutOldFiles();
    qorv::testing::PowerCutTable t{
        .writer = writer,
        .run = std::move(run),
        .journalFolder = "T:\\prog\\",
        .tempFolder = "T:\\temp\\",
        .judge = [&](const std::map<std::string, std::string>& now, const std::map<std::string, std::string>&,
                     const std::map<std::string, std::string>&) { return EachTargetOldOrNewAndNothingElse(now); }};
    qorv::testing::RunPowerCutTable(*drive_, t);
    return t;
  }
};

// A run killed at any write, open, flush, close or rename of a batch of
// linked replacements, links made whatever is armed: the next start leaves
// each target old (or absent) or new, never anything else, and no file of
// the run: the journal, the links beside the targets and the names that kept
// their sources go.
TEST_F(BatchCutTest, ABatchKilledAtAnyPointLeavesEachTargetOldOrNew) {
  const std::pair<FaultCall, const char*> kinds[] = {{FaultCall::WriteFile, "write"},
                                                     {FaultCall::CreateFileA, "open"},
                                                     {FaultCall::FlushFileBuffers, "flush"},
                                                     {FaultCall::CloseHandle, "close"},
                                                     {FaultCall::MoveFileExA, "rename"}};
  std::map<std::string, int> killsOf;
  std::map<std::string, int> seen;
  for (const auto& [call, kind] : kinds) {
    for (int nth = 1;; ++nth) {
      const std::string point = std::string("killed before ") + kind + " " + std::to_string(nth);
      testing::ResetFaults();
      PutOldFiles();
      for (const std::string& n : Names("temp")) ASSERT_EQ(unlink(drive_->Host("temp/" + n).c_str()), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
        testing::LetLinksThroughFaults(true);
        testing::KillAtNthCall(call, "T:", nth);
        bool ok = true;
        {
          ReplacementBatch batch;
          for (std::size_t k = 0; k < kFiles; ++k) ok = ok && LinkNew(k);
          ok = ok && batch.Commit();
        }
        ClosePendingFileJournal();
        _exit(!ok ? 4 : testing::PendingFaults() == 0 ? 0 : 3);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 3) << point << ": no such point, the run went through";
        EXPECT_EQ(States(), std::string(kFiles, 'n')) << point;
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << point;
      ++killsOf[kind];
      (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
      ClosePendingFileJournal();
      const std::string states = States();
      for (std::size_t k = 0; k < kFiles; ++k)
        EXPECT_TRUE(states[k] == Before(k) || states[k] == 'n') << point << ": " << states;
      ++seen[states];
      EXPECT_EQ(Names("data"), Standing(states)) << point << ": the next start leaves no temporary file";
      EXPECT_EQ(Names("temp"), std::vector<std::string>{}) << point;
      EXPECT_EQ(Names("prog"), std::vector<std::string>{}) << point << ": no journal is left";
    }
  }
  // Each file: its scratch write; the flushes and renames of the batch, one a file.
  EXPECT_EQ(killsOf["write"], static_cast<int>(kFiles));
  EXPECT_EQ(killsOf["flush"], static_cast<int>(kFiles));
  EXPECT_EQ(killsOf["rename"], static_cast<int>(kFiles));
  EXPECT_GE(killsOf["open"], static_cast<int>(kFiles));
  EXPECT_GE(killsOf["close"], static_cast<int>(kFiles));
  // Killed at any flush: every file flushed first, so none is new yet; at
  // the kth rename, the files before it new.
  for (std::size_t k = 0; k <= kFiles; ++k) {
    std::string states;
    for (std::size_t i = 0; i < kFiles; ++i) states += i < k ? 'n' : Before(i);
    if (k == kFiles) break; // not a kill: the run went through
    EXPECT_GT(seen[states], 0) << states;
  }
}

// A power cut at any point of a batch's run, with what the file system made
// lasting by then (each file's bytes as at its last flush, each folder's
// names as at its last flush, and of the rest the calls up to some point):
// after the next start each target is whole, old (or absent) or new, and no
// name the batch made, no work file of the caller's nor the journal is left.
// Every file flushed before any rename: no target takes a name whose bytes
// were not on the medium.
TEST_F(BatchCutTest, ABatchCutOffAtAnyPointLeavesEachTargetOldOrNew) {
  const qorv::testing::PowerCutTable t = CutAtEveryCall("a batch of " + std::to_string(kFiles) + " linked files", [&] {
    ReplacementBatch batch;
    bool ok = true;
    for (std::size_t k = 0; k < kFiles; ++k) ok = ok && LinkNew(k);
    if (!ok || !batch.Commit()) _exit(4);
  });
  EXPECT_EQ(t.wrong, 0);
  EXPECT_GT(t.states, static_cast<int>(4 * kFiles));
}

// The same for work files linked over the users' files one after another,
// then a batch: the journal, emptied between them, is flushed again with the
// next file's lines while the removal of the last work file may not have
// lasted yet.
TEST_F(BatchCutTest, WorkFilesLinkedOneAfterAnotherCutOffAtAnyPointLeaveNoWorkFile) {
  const qorv::testing::PowerCutTable t = CutAtEveryCall("linked files one after another, then a batch", [&] {
    bool ok = true;
    for (std::size_t k = 0; k < 3; ++k) ok = ok && LinkNew(k);
    ReplacementBatch batch;
    for (std::size_t k = 3; k < kFiles; ++k) ok = ok && LinkNew(k);
    if (!ok || !batch.Commit()) _exit(4);
  });
  EXPECT_EQ(t.wrong, 0);
  EXPECT_GT(t.states, static_cast<int>(4 * kFiles));
}

// The same for a run that ends after its work file's removal and the next
// start, whose journal's name is flushed with the folder: the first run's
// journal is gone for good, though the removal may not have lasted.
TEST_F(BatchCutTest, AWorkFileOfARunThatEndedIsNotLeftByTheNextStartsFlush) {
  const qorv::testing::PowerCutTable t = CutAtEveryCall("a linked file, the run's end and the next start", [&] {
    bool ok = LinkNew(0);
    ClosePendingFileJournal();
    (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
    if (!ok || !LinkNew(2)) _exit(4);
  });
  EXPECT_EQ(t.wrong, 0);
  EXPECT_GT(t.states, 20);
}

// The journal's write or flush failing at any call, once or from then on,
// while work files in Temp are linked over the users' files one after
// another and then in a batch: each target old (or absent) or new, and once
// the run has ended and the next start has run, no work file, no name of a
// replacement and no journal is left.
TEST_F(BatchCutTest, JournalFaultsAtAnyCallLeaveNoWorkFile) {
  int cases = 0;
  for (const FaultCall call : {FaultCall::WriteFile, FaultCall::FlushFileBuffers})
    for (const bool staying : {false, true})
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE(std::string(call == FaultCall::WriteFile ? "write " : "flush ") + std::to_string(nth) +
                     (staying ? " on" : " once"));
        testing::ResetFaults();
        PutOldFiles();
        (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
        testing::LetLinksThroughFaults(true);
        if (staying) testing::InjectFault({call, "T:\\prog\\pending_*", nth, ERROR_DISK_FULL, 0});
        for (int later = nth + 1; staying && later < nth + 400; ++later)
          testing::InjectFault({call, "T:\\prog\\pending_*", later, ERROR_DISK_FULL, 0});
        if (!staying) testing::InjectFault({call, "T:\\prog\\pending_*", nth, ERROR_DISK_FULL, 0});
        for (std::size_t k = 0; k < 3; ++k) (void)LinkNew(k);
        {
          ReplacementBatch batch;
          for (std::size_t k = 3; k < kFiles; ++k) (void)LinkNew(k);
          (void)batch.Commit();
        }
        const bool met = testing::PendingFaults() < (staying ? 400u : 1u);
        ClosePendingFileJournal();
        testing::ResetFaults();
        (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
        ClosePendingFileJournal();
        const std::string states = States();
        for (std::size_t k = 0; k < kFiles; ++k) EXPECT_TRUE(states[k] == Before(k) || states[k] == 'n') << states;
        EXPECT_EQ(Names("data"), Standing(states));
        EXPECT_EQ(Names("temp"), std::vector<std::string>{});
        EXPECT_EQ(Names("prog"), std::vector<std::string>{});
        if (!met) {
          EXPECT_EQ(states, std::string(kFiles, 'n')) << "no fault: every file new";
          break;
        }
        ++cases;
      }
  EXPECT_GT(cases, 4 * 4);
}

} // namespace
} // namespace qorv::plat
