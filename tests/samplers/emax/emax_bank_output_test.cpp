#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "bank/sample_codec_tables.h"
#include "internal/multibank_clusters.h"
#include "platform/pending_files.h"
#include "platform/testing/faults.h"
#include "samplers/emax/emax_bank_output.h"
#include "wav/wav_test_support.h"

namespace qorv::testing {
namespace {

class EmaxBankOutputTest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    BuildDeltaTables();
  }
  // An Emax II bank with one sample of 100 points from s.wav and a sequence
  // of 64 bytes, for the bank file `name`.
  BankRecord MakeBank(const std::string& name) {
    BankRecord bank;
    EXPECT_TRUE(ResetToEmptyBank(ctx, 1, &bank).ok());
    BankSample s;
    s.number = 1, s.start = 0, s.end = 100, s.rate = 31250, s.sourceText = Path("s.wav");
    bank.samples = {s};
    bank.sampleCount = 1;
    bank.totalSampleBytes = 200;
    bank.sampleDataEnd = 28672 + 200;
    bank.sampleParameterAddress = 28672 - 32;
    bank.sequenceDataSize = 64;
    LocationRecord l = NewLocation(ctx);
    l.imageType = kImageTypeEmaxIIBank;
    l.name = name;
    l.fullPath = Path(name);
    bank.locations = {l};
    return bank;
  }
  // The plan of a WAV file in the temporary folder made from s.wav (its
  // record as the making will fill it: s.wav's own at another name), and
  // the same bank reading it.
  WavFileRecord PlanFromS(ClusterWavPlan& plan, BankRecord& bank) {
    WavFileRecord planned = Read("s.wav");
    planned.id = 7;
    planned.name = "P.WAV";
    planned.path = GetTypeFolder(ctx, kImageTypeTemporary) + planned.name;
    plan.sources[planned.path] = Read("s.wav");
    bank.samples[0].sourceText = planned.path;
    return planned;
  }
};

// Without a sequence file the sequence area is zeros, so that the bank file
// has its full size; an existing file is replaced.
TEST_F(EmaxBankOutputTest, BankFileReachesItsFullSize) {
  std::vector<std::int16_t> points(100);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::int16_t>(300 * i - 9000);
  PutPcm("s.wav", 1, 31250, points);
  Put("OUT.EB2", Bytes(40000, 0x55));
  const WavRecordList wavs = {Read("s.wav")};
  const ResultRecord r = WriteEmaxBanks(ctx, {MakeBank("OUT.EB2")}, wavs, {});
  ASSERT_TRUE(r.ok()) << r.text;
  const Bytes file = Get("OUT.EB2");
  ASSERT_EQ(file.size(), 28672u + 200 + 64);
  const Bytes pcm = Samples(points);
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), file.begin() + 28672));
  EXPECT_TRUE(std::all_of(file.end() - 64, file.end(), [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(Names("Temp").empty());
}

// The bank file is assembled in memory, not in the temporary folder: a file
// made there would fail here.
TEST_F(EmaxBankOutputTest, NothingIsMadeInTheTemporaryFolder) {
  using plat::testing::FaultCall;
  PutPcm("s.wav", 1, 31250, std::vector<std::int16_t>(100, 1234));
  plat::testing::FailNthCall(FaultCall::CreateFileA, GetTypeFolder(ctx, kImageTypeTemporary) + "*", 1,
                             plat::ERROR_ACCESS_DENIED);
  const ResultRecord r = WriteEmaxBanks(ctx, {MakeBank("OUT.EB2")}, {Read("s.wav")}, {});
  const std::size_t pending = plat::testing::PendingFaults();
  plat::testing::ResetFaults();
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(pending, 1u);
  EXPECT_EQ(Get("OUT.EB2").size(), 28672u + 200 + 64);
}

// A bank that fails (its WAV is missing) leaves an existing bank file as it
// was and nothing in the temporary folder.
TEST_F(EmaxBankOutputTest, FailedBankLeavesTheOldFile) {
  const Bytes old(5000, 0x66);
  Put("KEEP.EB2", old);
  const ResultRecord r = WriteEmaxBanks(ctx, {MakeBank("KEEP.EB2")}, {}, {});
  EXPECT_EQ(r.code, 605);
  EXPECT_EQ(Get("KEEP.EB2"), old);
  EXPECT_TRUE(Names("Temp").empty());
}

// A bank whose WAV file is only planned takes that file's data made in
// memory: the bank is the one written from the made file, and no file is
// made for it (a file made at its name would fail here).
TEST_F(EmaxBankOutputTest, APlannedFilesDataGoesStraightIntoTheBank) {
  using plat::testing::FaultCall;
  std::vector<std::int16_t> points(100);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::int16_t>(123 * i - 6000);
  PutPcm("s.wav", 1, 31250, points);
  ASSERT_TRUE(WriteEmaxBanks(ctx, {MakeBank("FILE.EB2")}, {Read("s.wav")}, {}).ok());
  ClusterWavPlan plan;
  BankRecord bank = MakeBank("PLAN.EB2");
  const WavFileRecord planned = PlanFromS(plan, bank);
  plat::testing::FailNthCall(FaultCall::CreateFileA, "*\\P.WAV", 1, plat::ERROR_ACCESS_DENIED);
  const ResultRecord r = WriteEmaxBanks(ctx, {bank}, {planned}, {}, &plan);
  const std::size_t pending = plat::testing::PendingFaults();
  plat::testing::ResetFaults();
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(pending, 1u) << "no file is made for the planned one";
  EXPECT_EQ(Get("PLAN.EB2"), Get("FILE.EB2"));
  EXPECT_TRUE(Names("Temp").empty());
}

// Under every failing write, sync, close or rename, once or from then on, the
// bank file is the old one or the new one (the new one whole where the write
// is reported done), and nothing is left beside it or in the temporary folder;
// with its WAV file read and with it only planned.
TEST_F(EmaxBankOutputTest, AFailureAtAnyCallLeavesTheOldBankFileOrTheNewOne) {
  using plat::testing::FaultCall;
  std::vector<std::int16_t> points(100);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::int16_t>(77 * i - 3000);
  PutPcm("s.wav", 1, 31250, points);
  const WavRecordList wavs = {Read("s.wav")};
  ASSERT_TRUE(WriteEmaxBanks(ctx, {MakeBank("OUT.EB2")}, wavs, {}).ok());
  const Bytes made = Get("OUT.EB2");
  const Bytes old(40000, 0x55);
  ClusterWavPlan plan;
  BankRecord plannedBank = MakeBank("OUT.EB2");
  const WavRecordList plannedWavs = {PlanFromS(plan, plannedBank)};
  int faulted = 0;
  for (const bool viaPlan : {false, true})
    for (const FaultCall call : {FaultCall::WriteFile, FaultCall::FlushFileBuffers, FaultCall::CloseHandle,
                                 FaultCall::MoveFileExA})
      for (const bool staying : {false, true})
        for (int nth = 1; nth < 100; ++nth) {
          SCOPED_TRACE(::testing::Message() << (viaPlan ? "planned, " : "") << "call kind " << static_cast<int>(call)
                                            << (staying ? " failing from " : " failing at ") << nth);
          Put("OUT.EB2", old);
          const int armed = staying ? 100 : 1;
          for (int k = 0; k < armed; ++k) plat::testing::FailNthCall(call, "P:", nth + k, plat::ERROR_IO_DEVICE);
          const ResultRecord r = viaPlan ? WriteEmaxBanks(ctx, {plannedBank}, plannedWavs, {}, &plan)
                                         : WriteEmaxBanks(ctx, {MakeBank("OUT.EB2")}, wavs, {});
          const bool fired = plat::testing::PendingFaults() < static_cast<std::size_t>(armed);
          plat::testing::ResetFaults();
          const Bytes now = Get("OUT.EB2");
          EXPECT_TRUE(now == old || now == made);
          if (r.ok()) {
            EXPECT_EQ(now, made);
          }
          EXPECT_TRUE(Names("Temp").empty());
          EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"OUT.EB2", "s.wav"}));
          if (!fired) {
            EXPECT_TRUE(r.ok()) << r.text;
            break;
          }
          ++faulted;
        }
  EXPECT_GT(faulted, 12);
}

// A run killed before any write, sync or rename leaves, once the program
// starts again, the old bank file or the new one, the other files as they
// were, and nothing in the temporary folder or beside the bank; with its WAV
// file read and with it only planned.
TEST_F(EmaxBankOutputTest, ARunKilledAtAnyCallLeavesTheOldBankFileOrTheNewOne) {
  using plat::testing::FaultCall;
  std::vector<std::int16_t> points(100);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::int16_t>(91 * i - 4000);
  PutPcm("s.wav", 1, 31250, points);
  const WavRecordList wavs = {Read("s.wav")};
  ASSERT_TRUE(WriteEmaxBanks(ctx, {MakeBank("OUT.EB2")}, wavs, {}).ok());
  const Bytes made = Get("OUT.EB2");
  const Bytes old(40000, 0x55);
  ClusterWavPlan plan;
  BankRecord plannedBank = MakeBank("OUT.EB2");
  const WavRecordList plannedWavs = {PlanFromS(plan, plannedBank)};
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
  const std::string temp = GetTypeFolder(ctx, kImageTypeTemporary);
  const Bytes canary = Get("s.wav");
  int kills = 0;
  for (const bool viaPlan : {false, true})
    for (const FaultCall call : {FaultCall::WriteFile, FaultCall::FlushFileBuffers, FaultCall::MoveFileExA})
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE(::testing::Message() << (viaPlan ? "planned, " : "") << "killed before call kind "
                                          << static_cast<int>(call) << " " << nth);
        Put("OUT.EB2", old);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          (void)plat::OpenPendingFileJournal(Win("Logs\\"), temp);
          plat::testing::ResetFaults();
          plat::testing::KillAtNthCall(call, "P:", nth);
          (void)(viaPlan ? WriteEmaxBanks(ctx, {plannedBank}, plannedWavs, {}, &plan)
                         : WriteEmaxBanks(ctx, {MakeBank("OUT.EB2")}, wavs, {}));
          _exit(plat::testing::PendingFaults() == 0 ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
          EXPECT_EQ(WEXITSTATUS(status), 3) << "no such point: the run went through";
          EXPECT_EQ(Get("OUT.EB2"), made);
          break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        (void)plat::OpenPendingFileJournal(Win("Logs\\"), temp); // the next start
        plat::ClosePendingFileJournal();
        const Bytes now = Get("OUT.EB2");
        EXPECT_TRUE(now == old || now == made);
        EXPECT_TRUE(Names("Temp").empty()) << Names("Temp").front();
        EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"OUT.EB2", "s.wav"}));
        EXPECT_EQ(Get("s.wav"), canary);
        for (const std::string& n : Names("Logs")) EXPECT_EQ(n.find("pending_"), std::string::npos) << n;
      }
  EXPECT_GT(kills, 4);
  std::printf("[ kills ] %d\n", kills);
}

} // namespace
} // namespace qorv::testing
