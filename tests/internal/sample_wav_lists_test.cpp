/*
 * Checks the WAV record lists made from a bank's samples and the temporary copies made from such a
 * list before a bank is generated. The fixture puts two source files on the test drive and directs
 * temporary files to the Temp folder, so the tests can count what is left there. A list serves two
 * purposes: it names the files to use, and later the files to delete. That is why the failure
 * tests look at the list as closely as at the bank.
 */
#include "internal/sample_wav_lists.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "platform/testing/faults.h"
#include "catalogue/image_types.h"
#include "settings/preferences.h"
#include "prefs/working_folders.h"
#include "wav/wav_test_support.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

using testing::BankBuilder;
using plat::testing::FailNthCall;
using plat::testing::FaultCall;

class SampleWavListsTest : public testing::WavTest {
protected:
  BankBuilder b{ctx};

  void SetUp() override {
    WavTest::SetUp();
    SetTypeFolder(ctx, kImageTypeTemporary, 0, "P:\\QORV\\Temp\\");
    PutPcm("A.WAV", 1, 44100, std::vector<std::int16_t>(100, 1000));
    PutPcm("B.WAV", 1, 44100, std::vector<std::int16_t>(100, 3000));
  }
};

TEST_F(SampleWavListsTest, ListOfTheValidSamples) {
  // The list starts with a marked record, so the test can tell a list left alone from one that was
  // cleared or refilled.
  WavRecordList list{NewWavRecord(ctx)};
  list[0].name = "caller's";
  std::int32_t count = -1;
  ASSERT_TRUE(BuildSampleWavList(ctx, 0, 0, b.bank, list, &count).ok());
  EXPECT_EQ(count, 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "caller's") << "no valid sample leaves the caller's record";

  Prefs().ConvertLoopsTo = 0;
  b.Sample(0, 1, 100, 44100, Path("A.WAV"));
  b.Sample(1, 1, 100, 44100, Path("A.WAV")).status = kItemInvalid;
  b.Sample(2, 1, 100, 44100, Path("B.WAV"));
  // With both flags at 0 the records take names and paths from the samples alone, and neither
  // channels nor loops are filled in. The ids are sample numbers, not list positions: invalid
  // sample 1 is skipped, so they run 0, 2.
  ASSERT_TRUE(BuildSampleWavList(ctx, 0, 0, b.bank, list, &count).ok());
  EXPECT_EQ(count, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 0);
  EXPECT_EQ(list[0].name, "A.WAV");
  EXPECT_EQ(list[1].id, 2);
  EXPECT_EQ(list[1].path, Path("B.WAV"));
  EXPECT_EQ(list[1].channels, 0) << "not read";
  EXPECT_EQ(b.bank.samples[0].loopLength, 0);

  WavRecordList read;
  ASSERT_TRUE(BuildSampleWavList(ctx, 1, 1, b.bank, read, &count).ok());
  EXPECT_EQ(read[1].channels, 1);
  // At 44,100 Hz the default loop leaves 8 x 6 = 48 points before it.
  EXPECT_EQ(b.bank.samples[0].loopStart, 48) << "default loops from the file's rate";
  EXPECT_EQ(b.bank.samples[1].loopStart, 0) << "an invalid sample is not refreshed";

  // The missing file matters only because this call reads the files; the samples themselves are
  // still valid.
  b.bank.samples[2].wavPath = Path("GONE.WAV");
  WavRecordList failing;
  EXPECT_FALSE(BuildSampleWavList(ctx, 1, 0, b.bank, failing, &count).ok());
}

TEST_F(SampleWavListsTest, GenerationCopiesMoveEverySampleOnce) {
  b.Sample(0, 1, 100, 44100, Path("A.WAV"));
  b.Sample(1, 1, 100, 44100, Path("a.wav"));
  b.Sample(2, 1, 100, 44100, Path("B.WAV")).status = 500;
  // Two records name the same file, and both samples match it without regard to case. The first
  // copy takes both samples, so the second copy is made but finds no sample left to move.
  WavRecordList list{Read("A.WAV"), Read("A.WAV")};
  ASSERT_TRUE(CopyWavFilesForGeneration(ctx, b.bank, list, {}).ok());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(Names("Temp").size(), 2u);
  EXPECT_NE(list[0].path, list[1].path);
  EXPECT_EQ(b.bank.samples[0].wavPath, list[0].path);
  EXPECT_EQ(b.bank.samples[1].wavPath, list[0].path) << "moved to the first copy only";
  EXPECT_EQ(b.bank.samples[2].wavPath, Path("B.WAV")) << "an unused sample stays";
  EXPECT_EQ(b.bank.samples[0].status, kItemValid) << "no in-use mark is left";
  EXPECT_EQ(b.bank.samples[1].status, kItemValid);
  EXPECT_EQ(Get("A.WAV").size(), drive_->ReadHostFile("QORV/Temp/" + list[1].name).size());
}

TEST_F(SampleWavListsTest, FailedCopyLeavesOnlyTheCopiesToDelete) {
  b.Sample(0, 1, 100, 44100, Path("A.WAV"));
  b.Sample(1, 1, 100, 44100, Path("B.WAV"));
  WavRecordList list{Read("A.WAV"), Read("B.WAV")};
  // The pattern matches only the copy of B.WAV, so the copy of A.WAV is already complete when the
  // disk is reported full.
  FailNthCall(FaultCall::WriteFile, "*\\TEMP\\B*", 1, plat::ERROR_DISK_FULL);
  ResultRecord r = CopyWavFilesForGeneration(ctx, b.bank, list, {});
  EXPECT_FALSE(r.ok());
  // The records in this list are deleted at the end. If the record of B.WAV stayed in it, still
  // with its source path, the user's own file would be deleted.
  ASSERT_EQ(list.size(), 1u) << "the list names the first copy only";
  EXPECT_NE(list[0].path.find("\\Temp\\"), std::string::npos) << list[0].path;
  EXPECT_EQ(b.bank.samples[0].wavPath, Path("A.WAV")) << "the samples name their files as before";
  EXPECT_EQ(b.bank.samples[0].status, kItemValid);
  EXPECT_EQ(b.bank.samples[1].status, kItemValid);

  // What the generation does with the list at its end.
  for (WavFileRecord& record : list) record.id = -1;
  ASSERT_TRUE(DeleteTemporaryWavFiles(ctx, list).ok());
  EXPECT_TRUE(Names("Temp").empty());
  EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"A.WAV", "B.WAV"})) << "every source file stays";
}

TEST_F(SampleWavListsTest, UnreadRecordIsRefused) {
  b.Sample(0, 1, 100, 44100, Path("A.WAV"));
  WavRecordList list{Record("A.WAV")};
  ResultRecord r = CopyWavFilesForGeneration(ctx, b.bank, list, {});
  EXPECT_EQ(r.code, kGenerationWavNotRead.code);
  EXPECT_EQ(r.severity, 'E');
  // The record still names the source file, so a refusal must empty the list as well; otherwise
  // the later clean-up would delete A.WAV.
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(Names("Temp").empty());
}

} // namespace
} // namespace qorv
