#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "records/bank_record.h"
#include "bank/sample_codec_tables.h"
#include "samplers/emax/emax_bank_output.h"
#include "samplers/emax/emax_image_layouts.h"
#include "filesys/filesys_fixture.h"
#include "diskops/image_file_writing.h"
#include "platform/files.h"
#include "prefs/working_folders.h"

namespace qorv::testing {
namespace {

class EmaxLayoutTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    BuildDeltaTables();
  }
  // The host file comes as a string; its chars become unsigned bytes, so that 0xFF compares as 255
  // and not as -1.
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  // Files in the temporary folder that match the pattern.
  int CountTemporary(const std::string& pattern) {
    plat::Win32FindData data;
    // A successful first call has already found one file, hence the count starts at 1. With no
    // match there is no handle to close and the answer is 0.
    const plat::HANDLE h = plat::FindFirstFileA(GetTypeFolder(ctx, kImageTypeTemporary) + pattern, &data);
    if (h == plat::INVALID_HANDLE_VALUE) return 0;
    int n = 1;
    while (plat::FindNextFileA(h, &data) != plat::FALSE) ++n;
    plat::FindClose(h);
    return n;
  }
  // A well-formed sd4emax file: the gap stays zero and the tail repeats the first 112 bytes of the
  // sample memory. The term i / 333 keeps the memory from repeating every 256 bytes, so data moved
  // by such a distance would be noticed. Another seed gives other content.
  static std::vector<std::uint8_t> Sd4emax(int seed) {
    std::vector<std::uint8_t> f(553080, 0);
    for (std::size_t i = 0; i < 28672; ++i) f[i] = static_cast<std::uint8_t>(i * 3 + seed);
    for (std::size_t i = 0; i < 524288; ++i) f[28680 + i] = static_cast<std::uint8_t>(i * 7 + seed + i / 333);
    std::copy(f.begin() + 28680, f.begin() + 28680 + 112, f.begin() + 552968);
    return f;
  }
};

TEST_F(EmaxLayoutTest, Sd4emaxToEmaxutilAndBack) {
  const std::vector<std::uint8_t> original = Sd4emax(4);
  WriteBytes("IN.EMS", original);
  const LocationRecord in = FileLocation("IN.EMS", kImageTypeEmaxISounddesigner);
  // Mode 1 takes the source from the location passed in, so the bank may be null; mode 0 below
  // takes it from the bank's first location instead.
  ASSERT_TRUE(ConvertSd4emaxToEmaxutil(ctx, 1, nullptr, &in, FileLocation("MID.EM1", kImageTypeEmaxIEmx)).ok());
  const std::vector<std::uint8_t> mid = ReadAll("MID.EM1");
  // 39 + 28672 + 524288: the gap and the tail are dropped.
  ASSERT_EQ(mid.size(), 552999u);
  EXPECT_EQ(std::string(mid.begin(), mid.begin() + 38), "emaxutil v1.1 Fri Mar 19 13:31:05 1993");
  EXPECT_EQ(mid[38], 0x0A);
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + 28672, mid.begin() + 39));

  BankHeader bank;
  bank.locations = {FileLocation("MID.EM1", kImageTypeEmaxIEmx)};
  // The round trip can be exact because the gap and tail that the writer makes anew are the ones
  // the builder put there.
  ASSERT_TRUE(ConvertEmaxutilToSd4emax(ctx, &bank, FileLocation("OUT.EMS", kImageTypeEmaxISounddesigner), 1).ok());
  EXPECT_EQ(ReadAll("OUT.EMS"), original);

  // Mode 0 converts and points the bank at the target.
  BankHeader pointed;
  pointed.locations = {in};
  ASSERT_TRUE(ConvertSd4emaxToEmaxutil(ctx, 0, &pointed, nullptr, FileLocation("P.EM1", kImageTypeEmaxIEmx)).ok());
  EXPECT_EQ(pointed.locations[0].fullPath, drive_->Win("P.EM1"));
  EXPECT_EQ(pointed.locations[0].imageType, kImageTypeEmaxIEmx);
}

// The gap and the tail are the writer's: other values there come back
// zeroed and rewritten.
TEST_F(EmaxLayoutTest, GapAndTailAreRewritten) {
  std::vector<std::uint8_t> odd = Sd4emax(6);
  std::fill(odd.begin() + 28672, odd.begin() + 28680, std::uint8_t{0x77});
  std::fill(odd.begin() + 552968, odd.end(), std::uint8_t{0x99});
  WriteBytes("ODD.EMS", odd);
  const LocationRecord in = FileLocation("ODD.EMS", kImageTypeEmaxISounddesigner);
  ASSERT_TRUE(ConvertSd4emaxToEmaxutil(ctx, 1, nullptr, &in, FileLocation("ODD.EM1", kImageTypeEmaxIEmx)).ok());
  BankHeader bank;
  bank.locations = {FileLocation("ODD.EM1", kImageTypeEmaxIEmx)};
  ASSERT_TRUE(ConvertEmaxutilToSd4emax(ctx, &bank, FileLocation("EVEN.EMS", kImageTypeEmaxISounddesigner), 1).ok());
  // Seed 6 again gives the same parameters and memory with a regular gap and tail, so one
  // comparison covers all four areas.
  EXPECT_EQ(ReadAll("EVEN.EMS"), Sd4emax(6));
}

// A bank of several sd4emax files: the call converts the file that
// sourceImageNumber selects and reads its memory behind the 8-byte gap.
TEST_F(EmaxLayoutTest, WrapperReadsTheSelectedSd4emaxFile) {
  // An empty image supplies parameters that pass validation below; just the memory behind byte 39
  // + 28672 is replaced.
  ASSERT_TRUE(InitImageFile(ctx, FileLocation("EMPTY.EM1", kImageTypeEmaxIEmx)).ok());
  std::vector<std::uint8_t> memories[2];
  for (int i = 0; i < 2; ++i) {
    std::vector<std::uint8_t> image = ReadAll("EMPTY.EM1");
    memories[i].resize(524288);
    // The factors 3 and 5 make the two memories differ, so reading the wrong part would show.
    for (std::size_t j = 0; j < memories[i].size(); ++j)
      memories[i][j] = static_cast<std::uint8_t>(j * (3 + 2 * i) + j / 251);
    std::copy(memories[i].begin(), memories[i].end(), image.begin() + 39 + 28672);
    const std::string emx = "PART" + std::to_string(i + 1) + ".EM1";
    WriteBytes(emx, image);
    BankHeader part;
    part.locations = {FileLocation(emx, kImageTypeEmaxIEmx)};
    const std::string ems = "PART" + std::to_string(i + 1) + ".EMS";
    ASSERT_TRUE(ConvertEmaxutilToSd4emax(ctx, &part, FileLocation(ems, kImageTypeEmaxISounddesigner), 1).ok());
  }
  BankHeader header;
  ASSERT_TRUE(
      ValidateBankHeader(ctx, 0, FileLocation("PART1.EM1", kImageTypeEmaxIEmx), &header, 0, {}, 0, nullptr).ok());
  BankRecord source = NewBankRecord(ctx);
  ASSERT_TRUE(ValidateBankParameters(ctx, FileLocation("PART1.EM1", kImageTypeEmaxIEmx), header, &source, 0, {}).ok());
  BankRecord target = source;
  target.locations = {FileLocation("OUT.EM1", kImageTypeEmaxIEmx)};
  // The parameters were validated from the emaxutil form; now the locations are exchanged for the
  // sd4emax files. Image numbers count from 1, so 2 selects PART2.EMS.
  source.locations = {FileLocation("PART1.EMS", kImageTypeEmaxISounddesigner),
                      FileLocation("PART2.EMS", kImageTypeEmaxISounddesigner)};
  std::int32_t sourceNumber = 2, targetNumber = 1, more = 0, state = 0, exists = 0;
  LocationRecord temporary;
  const ResultRecord r = CopyConvertBanksWithSd4emax(ctx, source, target, {.partNumber = 1, .partCount = 1},
                                                     {.sourceImageNumber = &sourceNumber,
                                                      .targetImageNumber = &targetNumber,
                                                      .morePending = &more,
                                                      .state = &state,
                                                      .temporaryLocation = &temporary,
                                                      .temporaryExists = &exists});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(state, 4);
  const std::vector<std::uint8_t> out = ReadAll("OUT.EM1");
  ASSERT_EQ(out.size(), 552999u);
  // Were the gap not skipped, the memory would sit eight bytes too late here.
  EXPECT_TRUE(std::equal(memories[1].begin(), memories[1].end(), out.begin() + 39 + 28672));
  EXPECT_EQ(CountTemporary("SD4EMX*"), 0);
  // The caller's files stay.
  EXPECT_EQ(std::filesystem::file_size(drive_->Host("PART2.EMS")), 553080u);
}

TEST_F(EmaxLayoutTest, ShortSd4emaxWritesNothing) {
  std::vector<std::uint8_t> shortFile = Sd4emax(1);
  shortFile.pop_back();
  WriteBytes("SHORT.EMS", shortFile);
  BankHeader bank;
  bank.locations = {FileLocation("SHORT.EMS", kImageTypeEmaxISounddesigner)};
  EXPECT_FALSE(ConvertSd4emaxToEmaxutil(ctx, 0, &bank, nullptr, FileLocation("NO.EM1", kImageTypeEmaxIEmx)).ok());
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("NO.EM1")));
  // Mode 0 points the bank at the target on success. After a failure it must still name the
  // source, or the caller would go on with a file that does not exist.
  EXPECT_EQ(bank.locations[0].imageType, kImageTypeEmaxISounddesigner);
  EXPECT_EQ(ReadAll("SHORT.EMS"), shortFile);
}

TEST_F(EmaxLayoutTest, CopyIntoSd4emaxTargetTakesItsExtension) {
  ASSERT_TRUE(InitImageFile(ctx, FileLocation("SRC.EM1", kImageTypeEmaxIEmx)).ok());
  // The target's type decides the extension: X.EM2 is asked for, X.EMS is made. Look for the
  // result under the changed name.
  const ResultRecord r = CopyBankBetweenLocations(ctx, FileLocation("SRC.EM1", kImageTypeEmaxIEmx),
                                                  FileLocation("X.EM2", kImageTypeEmaxISounddesigner));
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("X.EM2")));
  const std::vector<std::uint8_t> out = ReadAll("X.EMS");
  ASSERT_EQ(out.size(), 553080u);
  const std::vector<std::uint8_t> src = ReadAll("SRC.EM1");
  EXPECT_TRUE(std::equal(src.begin() + 39, src.begin() + 39 + 28672, out.begin()));
  EXPECT_EQ(CountTemporary("EMXSD4*"), 0);
  EXPECT_EQ(CountTemporary("*.tmp"), 0);

  // And back from the sd4emax file into an emaxutil image.
  const ResultRecord back = CopyBankBetweenLocations(ctx, FileLocation("X.EMS", kImageTypeEmaxISounddesigner),
                                                     FileLocation("BACK.EM1", kImageTypeEmaxIEmx));
  ASSERT_TRUE(back.ok()) << back.text;
  EXPECT_EQ(ReadAll("BACK.EM1"), src);
  EXPECT_EQ(CountTemporary("SD4EMX*"), 0);
}

TEST_F(EmaxLayoutTest, WritingConvertedBanks) {
  EXPECT_TRUE(WriteEmaxBanks(ctx, {}, {}, {}).ok());

  BankRecord bank;
  ASSERT_TRUE(ResetToEmptyBank(ctx, 1, &bank).ok());
  BankSample s;
  s.number = 1, s.start = 0, s.end = 100, s.rate = 31250, s.sourceText = "T:\\MISSING.WAV";
  bank.samples = {s};
  bank.sampleCount = 1;
  // 100 points of 2 bytes. They follow the 28672-byte parameter block, whose last 32 bytes are the
  // one sample record.
  bank.totalSampleBytes = 200;
  bank.sampleDataEnd = 28672 + 200;
  bank.sampleParameterAddress = 28672 - 32;
  BankRecord first = bank, second = bank;
  first.locations = {FileLocation("ONE.EB2", kImageTypeEmaxIIBank)};
  second.locations = {FileLocation("TWO.EB2", kImageTypeEmaxIIBank)};
  // Neither bank can find its WAV file; the call reports 605 and leaves no second target behind.
  const ResultRecord r = WriteEmaxBanks(ctx, {first, second}, {}, {});
  EXPECT_EQ(r.code, 605);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("TWO.EB2")));

  // A target that is no bank file is refused before anything is written.
  BankRecord floppy = bank;
  floppy.locations = {FileLocation("F.IMG", kImageTypeEmaxIIFloppyImage)};
  EXPECT_EQ(WriteEmaxBanks(ctx, {floppy}, {}, {}).code, 621);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("F.IMG")));
}

} // namespace
} // namespace qorv::testing
