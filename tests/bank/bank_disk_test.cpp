// Banks read from files and images on a drive: the header and parameters
// from the medium, the disks of a multi-disk set, sample tails, and the
// conversions that need them.
#include <gtest/gtest.h>

#include <vector>

#include "bank/bank_fixtures.h"
#include "catalogue/sampler_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/emax_conversion.h"
#include "browse/sample_collection.h"
#include "bank/sample_location.h"
#include "filesys/filesys_fixture.h"
#include "screen/event_object.h"
#include "catalogue/image_types.h"

namespace qorv {
namespace {

constexpr std::size_t kFloppySize = 819200;

class BankDisks : public testing::FilesysTest {
protected:
  // A floppy image of the type holding the block as disk `disk` of its set.
  void PutFloppy(const std::string& name, std::vector<std::uint8_t> block, int disk) {
    ByteWriter w(block);
    w.PutLe16(0, 0x8000 + 428 + static_cast<std::uint32_t>(disk));
    std::vector<std::uint8_t> image(kFloppySize, 0);
    std::copy(block.begin(), block.end(), image.begin() + 0x2E000);
    WriteBytes("set/" + name, image);
  }
  // A bank file of the block followed by its sample memory.
  LocationRecord PutBankFile(const std::string& name, const std::vector<std::uint8_t>& block,
                             const std::vector<std::uint8_t>& memory, ImageType type = kImageTypeEmaxIIBank) {
    std::vector<std::uint8_t> bytes = block;
    bytes.insert(bytes.end(), memory.begin(), memory.end());
    WriteBytes(name, bytes);
    return FileLocation(name, type);
  }
};

TEST_F(BankDisks, MultiDiskSetIsGathered) {
  const std::vector<std::uint8_t> block = testing::MakeSyntheticEmaxIIBlock();
  std::vector<std::uint8_t> decoy = block;
  decoy[428 + 29] ^= 1; // another preset parameter: another bank
  PutFloppy("A.IMG", block, 2);  // another initial: looked at last
  PutFloppy("S1.IMG", block, 3);
  PutFloppy("S2.IMG", decoy, 2);
  PutFloppy("S3.IMG", block, 1);
  PutFloppy("S4.IMG", block, 2);
  LocationRecord first = FileLocation("set/S3.IMG", kImageTypeEmaxIIFloppyImage);
  first.name = "S3.IMG";
  first.fullPath = drive_->Win("set\\S3.IMG");

  BankHeader bank;
  ResultRecord r = ValidateBankHeader(ctx, 1, first, &bank, 0, {}, 0, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(bank.requiredDisks, 3);
  ASSERT_EQ(bank.locations.size(), 3u);
  EXPECT_EQ(bank.locations[0].name, "S3.IMG");
  EXPECT_EQ(bank.locations[1].name, "S4.IMG");
  EXPECT_EQ(bank.locations[2].name, "S1.IMG");
  EXPECT_EQ(bank.locationCount, 3);

  // Strictly the bank keeps its own location only.
  ASSERT_TRUE(ValidateBankHeader(ctx, 0, first, &bank, 0, {}, 0, nullptr).ok());
  EXPECT_EQ(bank.locations.size(), 1u);
  EXPECT_EQ(bank.name, "PIANO         ");

  std::remove(drive_->Host("set/S4.IMG").c_str());
  std::remove(drive_->Host("set/A.IMG").c_str());
  ASSERT_TRUE(ValidateBankHeader(ctx, 1, first, &bank, 0, {}, 0, nullptr).ok());
  ASSERT_EQ(bank.locations.size(), 3u);
  EXPECT_EQ(bank.locationCount, 2);
  EXPECT_EQ(bank.locations[1].name, "");
  EXPECT_EQ(bank.locations[1].fullPath, drive_->Win("set\\"));
  EXPECT_EQ(bank.locations[1].imageType, kImageTypeEmaxIIFloppyImage);
  EXPECT_EQ(bank.locations[1].slot, 0);
  EXPECT_EQ(bank.locations[2].slot, 3);

  // A lenient reading of nonsense sizes: at most 16 slots, a disk number
  // beyond them has none.
  std::vector<std::uint8_t> huge = block;
  ByteWriter(huge).PutLe32(424, 0xFFFFFFFF);
  PutFloppy("S5.IMG", huge, 17);
  LocationRecord odd = first;
  odd.name = "S5.IMG";
  odd.fullPath = drive_->Win("set\\S5.IMG");
  BankHeader lenient;
  ASSERT_TRUE(ValidateBankHeader(ctx, 1, odd, &lenient, 0, {}, 0, nullptr).ok());
  EXPECT_EQ(lenient.totalSampleBytes, INT32_MAX);
  EXPECT_EQ(lenient.locations.size(), 16u);
  EXPECT_EQ(lenient.locationCount, 0);
  EXPECT_EQ(ValidateBankHeader(ctx, 0, odd, &lenient, 0, {}, 0, nullptr).code, 210);

  // Rebinding a loaded bank gathers the set again.
  BankRecord loaded;
  static_cast<BankHeader&>(loaded) = bank;
  loaded.locations = {first};
  int changed = 0;
  ASSERT_TRUE(RebindBankLocation(ctx, 0, loaded, {}, &changed).ok());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(loaded.locations.size(), 3u);
}

TEST_F(BankDisks, ParametersAndTailsFromTheMedium) {
  const std::vector<std::uint8_t> block = testing::MakeSyntheticEmaxIIBlock();
  std::vector<std::uint8_t> memory(0x120000, 0);
  // Sample 1 (points 0..1000): the last 3 bytes before its end are zero.
  for (std::size_t i = 0; i < 2000 - 3; ++i) memory[i] = 0x11;
  const LocationRecord loc = PutBankFile("B.EB2", block, memory);
  BankHeader header;
  ASSERT_TRUE(ValidateBankHeader(ctx, 0, loc, &header, 0, {}, 0, nullptr).ok());
  BankRecord bank;
  ResultRecord r = ValidateBankParameters(ctx, loc, header, &bank, 0, {});
  ASSERT_TRUE(r.ok()) << r.text;
  BankRecord fromBytes;
  ASSERT_TRUE(testing::LoadBankFromBytes(block, kImageTypeEmaxIIBank, &fromBytes).ok());
  EXPECT_EQ(bank.presets, fromBytes.presets);
  EXPECT_EQ(bank.samples, fromBytes.samples);

  int lead = 0, tail = 0;
  BankSample s = bank.samples[0];
  s.sustainLoop = 0, s.loopStart = 0, s.loopLength = 0;
  ASSERT_TRUE(LocateSampleData(ctx, bank, s, &lead, &tail).ok());
  EXPECT_EQ(lead, 2);
  EXPECT_EQ(tail, 1);
  ASSERT_TRUE(LocateSampleData(ctx, bank, bank.samples[1], &lead, &tail).ok());
  EXPECT_EQ(tail, 40); // all zero: the tail stays

  SampleEdgeShifts shifts;
  ASSERT_TRUE(GetSampleEdgeShifts(ctx, 0, kSamplerEmaxII, &bank, 0, 0, s, 0, 1000, &shifts).ok());
  EXPECT_EQ(shifts.start, 2u);
  EXPECT_EQ(shifts.end, 1u);

  std::vector<BankSample> collected;
  BankSampleCounts counts;
  ASSERT_TRUE(CollectBankSamples(ctx, 1, 1, loc, &header, 0, {}, nullptr, &collected, counts).ok());
  EXPECT_EQ(counts.count, 4);
  EXPECT_EQ(counts.valid, 3);
  EXPECT_EQ(counts.invalid, 1);
  // A screen with no bank list below it selects nothing.
  EventObject screen;
  const ResultRecord none = CollectBankSamples(ctx, 1, 1, loc, &header, 0, {}, &screen, &collected, counts);
  EXPECT_EQ(none.code, 1400);
  EXPECT_EQ(none.severity, 'F');

  int chorus = -1;
  ASSERT_TRUE(BankHasChorusVoice(ctx, loc, header, &chorus).ok());
  EXPECT_EQ(chorus, 0);
}

// A bank file that ends inside its parameter data passes the header check;
// reading its parameters then reports the bank as corrupt, naming the file.
TEST_F(BankDisks, ABankFileShortOfItsParametersIsCorrupt) {
  for (const ImageType type : {kImageTypeEmaxIBank, kImageTypeEmaxIIBank}) {
    SCOPED_TRACE(type);
    std::vector<std::uint8_t> block(28672, 0);
    ASSERT_TRUE(BuildEmptyBankData(ctx, type == 1 ? 0 : 1, block).ok());
    block.pop_back();
    const LocationRecord loc = PutBankFile("SHORT.EB", block, {}, type);
    BankHeader header;
    ASSERT_TRUE(ValidateBankHeader(ctx, 0, loc, &header, 0, {}, 0, nullptr).ok());
    BankRecord bank;
    const ResultRecord r = ValidateBankParameters(ctx, loc, header, &bank, 0, {});
    EXPECT_EQ(r.code, 28);
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(r.text, "Bank in file " + loc.fullPath + " is corrupt.");
    EXPECT_TRUE(bank.presets.empty());
  }
}

TEST_F(BankDisks, RateMovesAndFamilyConversion) {
  CallContext ctx2;
  BankRecord bank;
  (void)ResetToEmptyBank(ctx2, 1, &bank);
  bank.sampleCount = 2;
  bank.sampleParameterAddress = 28672 - 64;
  BankSample a;
  a.number = 1, a.start = 0, a.end = 100042, a.rate = 39063, a.sustainLoop = 1, a.loopStart = 0, a.loopLength = 99;
  BankSample b;
  b.number = 2, b.start = 100042, b.end = 110042, b.rate = 31250;
  bank.samples = {a, b};
  bank.totalSampleBytes = 2 * 110042;
  bank.sampleDataEnd = bank.totalSampleBytes + 28672;
  bank.bankSize = bank.sampleDataEnd;
  bank.requiredDisks = 1;
  std::vector<std::uint8_t> block(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, bank, block).ok());
  bank.locations = {PutBankFile("R.EB2", block, std::vector<std::uint8_t>(2 * 110042, 0))};

  BankRecord moved = bank;
  int changed = 0;
  ctx.compressedMode = 2;
  ASSERT_TRUE(ExtendBankSamples(ctx, &moved, &changed, 0).ok());
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(moved.samples[0].rate, 31250);
  EXPECT_EQ(moved.samples[0].end - moved.samples[0].start - 42, 79998);
  EXPECT_EQ(moved.samples[1].start, 100042 - 20002);
  EXPECT_EQ(moved.samples[1].end, 110042 - 20002);
  EXPECT_EQ(moved.samples[0].loopStart, 1); // 2 + 0.8 x (0 - 2), signed
  EXPECT_EQ(moved.totalSampleBytes, 2 * (110042 - 20002));
  EXPECT_EQ(moved.sampleDataEnd, moved.totalSampleBytes + 28672);

  // In the optimized mode an Emax II bank keeps its rates.
  moved = bank;
  ctx.compressedMode = 1;
  ASSERT_TRUE(ExtendBankSamples(ctx, &moved, &changed, 0).ok());
  EXPECT_EQ(changed, 0);
  ctx.compressedMode = 2;

  // To Emax-I: samples laid out anew after the reserve, the flag inverted.
  BankRecord converted = bank;
  int resampled = 0;
  ResultRecord r = ConvertEmaxFamily(ctx, &converted, &resampled, 0);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(resampled, 1);
  EXPECT_EQ(converted.samplerCode, 0);
  EXPECT_EQ(converted.samples[0].start, 44);
  EXPECT_EQ(converted.samples[0].flagBit5, 1);
  EXPECT_EQ(converted.samples[1].start, converted.samples[0].end);
  EXPECT_EQ(converted.totalSampleBytes, converted.samples[1].end);
  EXPECT_EQ(converted.requiredDisks, 1);

  // A bank that needs more than one Emax-I disk stays as it was.
  BankRecord big = bank;
  big.samples[1].end = 100042 + 0x80000;
  big.totalSampleBytes = 2 * big.samples[1].end;
  big.locations = {PutBankFile("BIG.EB2", block, std::vector<std::uint8_t>(static_cast<std::size_t>(big.totalSampleBytes), 0))};
  const BankRecord before = big;
  r = ConvertEmaxFamily(ctx, &big, &resampled, 2);
  EXPECT_EQ(r.code, 75);
  EXPECT_EQ(r.text, "Bank can not be converted, EMAX-I bank would be too big.");
  EXPECT_EQ(big.samples, before.samples);
  EXPECT_EQ(big.samplerCode, 1);
}

} // namespace
} // namespace qorv
