// Flushes that wait together on a few threads, and the batch of replacements
// that flushes its files so before it renames any: each file answers for
// itself, whatever number of threads could be started. (The kills and power
// cuts of a batch fork, which the thread sanitizer's program can not.)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/safe_replace.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "support/batch_files.h"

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

class FlushTogetherTest : public BatchFilesTest {};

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

} // namespace
} // namespace qorv::plat
