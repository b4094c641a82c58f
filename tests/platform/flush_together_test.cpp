// Flushes that wait together on a few threads, and the batch of replacements
// that flushes its files so before it renames any: each file answers for
// itself, whatever number of threads could be started.
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/pending_files.h"
#include "platform/safe_replace.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "support/power_cut_table.h"

namespace qorv::plat {
namespace {

using testing::FaultCall;

// Every host flush of a set, on as many threads as could be started: each
// descriptor's answer at its own place (a pipe can not be flushed, -1 is no
// file), none left out where a thread would not start.
TEST(FlushTogether, EachDescriptorAnswersForItselfOnAnyNumberOfThreads) {
  testing::ResetPlatformState();
  const testing::TempDrive drive('T');
  const std::string memory = testing::MakeMemoryFolder();
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  std::vector<int> fds, wanted, opened;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "/f" + std::to_string(i) + ".bin";
    const int kind = i % 6;
    int fd = -1;
    if (kind == 0 || kind == 2 || kind == 3) fd = host::Open((drive.hostRoot() + name).c_str(), O_WRONLY | O_CREAT, 0666);
    if (kind == 4) fd = host::Open((memory + name).c_str(), O_WRONLY | O_CREAT, 0666);
    if (kind == 1) fd = pipeEnds[1];
    if (kind != 1 && kind != 5) {
      ASSERT_GE(fd, 0) << i;
      ASSERT_EQ(host::Write(fd, "data", 4), 4);
      opened.push_back(fd);
    }
    fds.push_back(fd);
    wanted.push_back(kind == 1 ? EINVAL : kind == 5 ? EBADF : 0);
  }
  for (const int started : {-1, 0, 1, 3, 6}) {
    SCOPED_TRACE(started < 0 ? std::string("every thread started") : std::to_string(started) + " threads started");
    if (started >= 0) testing::RefuseThreadStartsAfter(started);
    std::vector<int> errors = {1, 2, 3};
    host::FsyncEach(fds, errors);
    EXPECT_EQ(errors, wanted);
    testing::ResetFaults();
  }
  std::vector<int> none = {7};
  host::FsyncEach({}, none);
  EXPECT_TRUE(none.empty());
  for (const int fd : opened) EXPECT_EQ(host::Close(fd), 0);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  testing::ResetPlatformState();
}

class FlushTogetherTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::ResetPlatformState();
    drive_ = std::make_unique<testing::TempDrive>('T');
    for (const char* folder : {"prog", "temp", "data"}) ASSERT_TRUE(drive_->MakeHostFolder(folder));
  }
  void TearDown() override {
    ClosePendingFileJournal();
    drive_.reset();
    testing::ResetPlatformState();
  }
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    DIR* dir = opendir(drive_->Host(folder).c_str());
    if (dir == nullptr) return names;
    while (dirent* e = readdir(dir))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The data folder as the case starts: every other file old, the rest absent.
  void PutOldFiles() {
    for (const std::string& n : Names("data")) ASSERT_EQ(unlink(drive_->Host("data/" + n).c_str()), 0);
    for (std::size_t k = 0; k < kFiles; k += 2) ASSERT_TRUE(drive_->WriteHostFile("data/" + Name(k), Old(k)));
  }
  static constexpr std::size_t kFiles = 5;
  static std::string Name(std::size_t k) { return std::string(1, static_cast<char>('A' + k)) + ".BNK"; }
  static std::string Old(std::size_t k) { return "old bank " + std::to_string(k); }
  static std::string New(std::size_t k) { return "the new bank " + std::to_string(k) + ", longer"; }
  // A file of the run's own made in Temp and committed, linked, as the new
  // contents of data\<name> in the batch that is active.
  bool LinkNew(std::size_t k) const {
    const std::string work = "T:\\temp\\W" + Name(k);
    FileReplacement made;
    FileReplacement linked;
    const std::string bytes = New(k);
    return made.OpenScratch(work) && made.Write(bytes.data(), bytes.size()) && made.Commit(nullptr) &&
           linked.OpenLinked("T:\\data\\" + Name(k), work) && linked.Commit(nullptr) && DeleteFileA(work);
  }
  // Each target's state: 'n' new, 'o' old, '-' absent, '?' anything else.
  std::string States() const {
    const std::vector<std::string> names = Names("data");
    std::string states;
    for (std::size_t k = 0; k < kFiles; ++k) {
      if (std::find(names.begin(), names.end(), Name(k)) == names.end()) {
        states += '-';
        continue;
      }
      const std::string now = drive_->ReadHostFile("data/" + Name(k));
      states += now == New(k) ? 'n' : k % 2 == 0 && now == Old(k) ? 'o' : '?';
    }
    return states;
  }
  static char Before(std::size_t k) { return k % 2 == 0 ? 'o' : '-'; }
  // The targets' names that the states leave in the data folder.
  static std::vector<std::string> Standing(const std::string& states) {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < states.size(); ++k)
      if (states[k] != '-') names.push_back(Name(k));
    return names;
  }

  std::unique_ptr<testing::TempDrive> drive_;
};

// A batch whose file fails to be opened again, flushed, closed or renamed,
// once or from then on: that file and those after it that failed keep their
// targets as they were (or absent) and are reported, the first with its
// step and error; every other file is placed new. So with the links beside
// the targets made at the commit (the journal open) or at once (none open),
// on any number of waiting threads.
TEST_F(FlushTogetherTest, ABatchPlacesEveryFileButThoseWhoseStepFailed) {
  struct Kind {
    FaultCall call;
    const char* name;
    ReplaceStep step;
  };
  const Kind kinds[] = {{FaultCall::CreateFileA, "reopen", ReplaceStep::Flush},
                        {FaultCall::FlushFileBuffers, "flush", ReplaceStep::Flush},
                        {FaultCall::CloseHandle, "close", ReplaceStep::Close},
                        {FaultCall::MoveFileExA, "rename", ReplaceStep::Rename}};
  int cases = 0;
  for (const bool journal : {true, false})
    for (const Kind& kind : kinds)
      for (std::size_t failing = 0; failing < kFiles; ++failing)
        for (const bool staying : {false, true}) {
          const std::string point = std::string(journal ? "linked at the commit" : "linked at once") + ", " +
                                    kind.name + " of file " + std::to_string(failing) + (staying ? " on" : " once");
          SCOPED_TRACE(point);
          testing::ResetFaults();
          PutOldFiles();
          if (journal) (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
          std::string wanted, failedNames;
          std::vector<std::string> failedTargets;
          for (std::size_t k = 0; k < kFiles; ++k) {
            const bool fails = k == failing || (staying && k > failing);
            wanted += fails ? Before(k) : 'n';
            if (fails) failedTargets.push_back("T:\\data\\" + Name(k));
          }
          {
            ReplacementBatch batch;
            for (std::size_t k = 0; k < kFiles; ++k) ASSERT_TRUE(LinkNew(k)) << k;
            testing::LetLinksThroughFaults(true);
            testing::RefuseThreadStartsAfter(static_cast<int>(failing % 3));
            for (std::size_t k = failing; k < (staying ? kFiles : failing + 1); ++k)
              testing::FailNthCall(kind.call, "T:\\data\\*_t*_.tmp", static_cast<int>(failing) + 1, ERROR_IO_DEVICE);
            ReplaceStep step = ReplaceStep::Open;
            std::string target;
            SetLastError(0);
            EXPECT_FALSE(batch.Commit(&step, &target));
            EXPECT_EQ(GetLastError(), ERROR_IO_DEVICE);
            EXPECT_EQ(step, kind.step);
            EXPECT_EQ(target, "T:\\data\\" + Name(failing));
            EXPECT_EQ(batch.failedTargets(), failedTargets);
            EXPECT_EQ(testing::PendingFaults(), 0u) << "every fault armed was met";
          }
          testing::ResetFaults();
          EXPECT_EQ(States(), wanted);
          EXPECT_EQ(Names("data"), Standing(wanted)) << "no temporary file is left";
          EXPECT_EQ(Names("temp"), std::vector<std::string>{});
          if (journal) {
            ClosePendingFileJournal();
            EXPECT_EQ(Names("prog"), std::vector<std::string>{}) << "nothing is left for the next start";
          }
          ++cases;
        }
  EXPECT_EQ(cases, 2 * 4 * 5 * 2);
}

// With nothing failing, every file of a large batch is placed whatever number
// of threads could be started to wait on the flushes.
TEST_F(FlushTogetherTest, ABatchPlacesEveryFileOnAnyNumberOfThreads) {
  for (const int started : {-1, 0, 2, 100}) {
    SCOPED_TRACE(started);
    testing::ResetFaults();
    PutOldFiles();
    (void)OpenPendingFileJournal("T:\\prog\\", "T:\\temp\\");
    {
      ReplacementBatch batch;
      for (std::size_t k = 0; k < kFiles; ++k) ASSERT_TRUE(LinkNew(k));
      if (started >= 0) testing::RefuseThreadStartsAfter(started);
      EXPECT_TRUE(batch.Commit());
      EXPECT_TRUE(batch.failedTargets().empty());
    }
    EXPECT_EQ(States(), std::string(kFiles, 'n'));
    EXPECT_EQ(Names("data"), Standing(std::string(kFiles, 'n')));
    ClosePendingFileJournal();
    EXPECT_EQ(Names("prog"), std::vector<std::string>{});
  }
}

// A run killed at any write, open, flush, close or rename of a batch of
// linked replacements, links made whatever is armed: the next start leaves
// each target old (or absent) or new, never anything else, and no file of
// the run: the journal, the links beside the targets and the names that kept
// their sources go.
TEST_F(FlushTogetherTest, ABatchKilledAtAnyPointLeavesEachTargetOldOrNew) {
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
// name the batch made nor the journal is left. Every file flushed before any rename: no target
// takes a name whose bytes were not on the medium.
TEST_F(FlushTogetherTest, ABatchCutOffAtAnyPointLeavesEachTargetOldOrNew) {
  PutOldFiles();
  qorv::testing::PowerCutTable t{
      .writer = "a batch of " + std::to_string(kFiles) + " linked files",
      .run =
          [&] {
            ReplacementBatch batch;
            bool ok = true;
            for (std::size_t k = 0; k < kFiles; ++k) ok = ok && LinkNew(k);
            if (!ok || !batch.Commit()) _exit(4);
          },
      .journalFolder = "T:\\prog\\",
      .tempFolder = "T:\\temp\\",
      .judge = [&](const std::map<std::string, std::string>& now, const std::map<std::string, std::string>&,
                   const std::map<std::string, std::string>&) {
        std::string wrong;
        for (const auto& [name, bytes] : now) {
          // The caller's own work file in Temp, whose removal did not last,
          // may stand (as it may without a batch); no name of the batch may.
          bool known = name.rfind("temp/W", 0) == 0 && name.find("_t") == std::string::npos;
          for (std::size_t k = 0; k < kFiles; ++k)
            known = known || (name == "data/" + Name(k) && (bytes == New(k) || (k % 2 == 0 && bytes == Old(k))));
          if (!known) wrong += " " + name + " holds \"" + bytes + "\";";
        }
        for (std::size_t k = 0; k < kFiles; k += 2)
          if (now.count("data/" + Name(k)) == 0) wrong += " " + Name(k) + " is gone;";
        return wrong;
      }};
  qorv::testing::RunPowerCutTable(*drive_, t);
  EXPECT_EQ(t.wrong, 0);
  EXPECT_GT(t.states, static_cast<int>(4 * kFiles));
}

} // namespace
} // namespace qorv::plat
