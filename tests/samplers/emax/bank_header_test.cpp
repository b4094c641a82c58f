/*
 * Tests how the 428-byte header at the start of an Emax bank is checked and turned into a
 * BankHeader. The tests take a 28672-byte block, from EmptyBlock or from the encoder, alter fields
 * in it where a case needs that, and pass it through Validate, which wraps ValidateBankHeader. A
 * strict reading refuses bad values with a result code and leaves a reason in status, while a
 * lenient one accepts the same bytes. The preset table starts at offset 0, the sequence table at
 * 212 and the sample fields at 416.
 */
#include "samplers/emax/bank_header.h"

#include <gtest/gtest.h>

#include <vector>

#include "bank/bank_fixtures.h"
#include "catalogue/image_types.h"
#include "samplers/emax/bank_parameters.h"

namespace qorv {
namespace {

using testing::MakeBankFileLocation;

std::vector<std::uint8_t> EmptyBlock(int code) {
  CallContext ctx;
  std::vector<std::uint8_t> block(28672, 0);
  (void)BuildEmptyBankData(ctx, code, block);
  return block;
}

// Fixes the arguments that the tests rarely vary. The 0 before name is the disk's sampler code;
// the hard disk case needs 1 there and so calls ValidateBankHeader itself.
ResultRecord Validate(const std::vector<std::uint8_t>& data, ImageType imageType, BankHeader* bank, int lenient = 0,
                      const char* name = nullptr) {
  CallContext ctx;
  return ValidateBankHeader(ctx, lenient, MakeBankFileLocation(imageType), bank, 1, data, 0, name);
}

TEST(BankHeader, EmptyBankValidates) {
  BankHeader bank;
  bank.bankNumber = 4;
  ASSERT_TRUE(Validate(EmptyBlock(1), kImageTypeEmaxIIBank, &bank).ok());
  EXPECT_EQ(bank.status, 99);
  EXPECT_EQ(bank.samplerCode, 1);
  EXPECT_EQ(bank.diskNumber, 1);
  EXPECT_EQ(bank.presetCount, 1);
  // The first word is 0x8000 + 429, that is 428 plus disk number 1; the address comes back without
  // the disk number.
  EXPECT_EQ(bank.presetAddress[0], 428);
  // Entries 1 to 100 rise from 552 to 651, one byte apart, and a preset with a single byte of room
  // counts as absent.
  EXPECT_EQ(bank.presetAddress[1], -1);
  EXPECT_EQ(bank.presetAddress[100], 651);
  EXPECT_EQ(bank.sampleCount, 0);
  EXPECT_EQ(bank.requiredDisks, 1);
  EXPECT_EQ(bank.sequenceCount, 0);
  EXPECT_EQ(bank.presetName, "Untitled      ");
  EXPECT_EQ(bank.name, "Untitled      ");
  EXPECT_EQ(bank.presetNameStatus, 99);
  ASSERT_EQ(bank.locations.size(), 1u);
  EXPECT_EQ(bank.locationCount, 1);

  ASSERT_TRUE(Validate(EmptyBlock(0), kImageTypeEmaxIBank, &bank, 0, "MY BANK").ok());
  EXPECT_EQ(bank.samplerCode, 0);
  EXPECT_EQ(bank.name, "MY BANK       ");
  // Hard disks take the disk's sampler code.
  CallContext ctx;
  // The first word of this block is exactly 428, so neither disk number 1 nor sampler code 1 can
  // come from it.
  const std::vector<std::uint8_t> block = EmptyBlock(0);
  ASSERT_TRUE(
      ValidateBankHeader(ctx, 0, MakeBankFileLocation(kImageTypeEmaxIIHardDiskImage), &bank, 1, block, 1, nullptr).ok());
  EXPECT_EQ(bank.samplerCode, 1);
  EXPECT_EQ(bank.diskNumber, 1);
}

TEST(BankHeader, ChecksMarkTheBankInvalid) {
  struct Case {
    const char* what;
    ImageType imageType;
    std::size_t offset;
    std::uint32_t value;
    int width;
    int code;
    int reason;
  } cases[] = {
      {"disk 17", kImageTypeEmaxIIBank, 0, 0x8000 + 428 + 17, 2, 210, 1},
      {"below 428", kImageTypeEmaxIIBank, 0, 0x8000 + 427, 2, 210, 1},
      {"Emax-I image with a disk number", kImageTypeEmaxIFloppyImage, 0, 0x8000 + 429, 2, 1950, 1},
      {"start-up sequence 51", kImageTypeEmaxIIBank, 204, 51, 1, 212, 2},
      {"start-up preset 101", kImageTypeEmaxIIBank, 208, 101, 1, 212, 2},
      {"sequence table falls", kImageTypeEmaxIIBank, 212 + 4 * 7, 5, 4, 213, 3},
      {"preset table falls", kImageTypeEmaxIIBank, 2 * 50, 0x8000, 2, 211, 7},
      {"preset inside the header", kImageTypeEmaxIIBank, 2 * 1, 0x8000 + 100, 2, 211, 7},
      {"sample parameters below 428", kImageTypeEmaxIIBank, 416, 0x8000 + 427, 2, 214, 4},
      {"sample parameters beyond the area", kImageTypeEmaxIIBank, 416, 0x8000 + 0x7001, 2, 214, 4},
      {"Emax II total of 0x400001 words", kImageTypeEmaxIIBank, 424, 0x400001, 4, 215, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh block per case leaves the altered field as the sole cause of the refusal. For the
    // falling tables, sequence entry 7 drops to 5, below the 0x40000 of entry 6, and preset entry
    // 50 drops to address 0.
    std::vector<std::uint8_t> block = EmptyBlock(1);
    ByteWriter w(block);
    if (c.width == 1) w.PutU8(c.offset, c.value);
    else if (c.width == 2) w.PutLe16(c.offset, c.value);
    else w.PutLe32(c.offset, c.value);
    BankHeader bank;
    bank.bankNumber = 3;
    ResultRecord r = Validate(block, c.imageType, &bank);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(bank.status, c.reason);
    EXPECT_EQ(bank.name, "INVALID");
    EXPECT_EQ(bank.indexState, 0x81);
    EXPECT_EQ(bank.bankNumber, 3);
    EXPECT_TRUE(bank.locations.empty());
    // Lenient: the same bytes fill the record and succeed.
    BankHeader lenient;
    EXPECT_TRUE(Validate(block, c.imageType, &lenient, 1).ok());
    EXPECT_EQ(lenient.status, 99);
  }
}

TEST(BankHeader, DiskNumberAndImageType) {
  std::vector<std::uint8_t> block = EmptyBlock(0); // first word exactly 428
  BankHeader bank;
  // Disk number 0 does not fit an Emax II floppy image, whereas the plain floppy disk type further
  // down accepts the block with sampler code 0.
  ResultRecord r = Validate(block, kImageTypeEmaxIIFloppyImage, &bank);
  EXPECT_EQ(r.code, 1950);
  EXPECT_EQ(r.text, "Bank in file C:\\BANKS\\SYNTH.EII does not correspond to image type. Reasoncode is 43.");
  ASSERT_TRUE(Validate(block, kImageTypeEmaxFloppyDisk, &bank).ok());
  EXPECT_EQ(bank.samplerCode, 0);
  EXPECT_EQ(bank.name, "Untitled      ");
}

TEST(BankHeader, PresetTableNormalisation) {
  std::vector<std::uint8_t> block = EmptyBlock(1);
  ByteWriter w(block);
  for (std::size_t i = 1; i <= 100; ++i) w.PutLe16(2 * i, 0x8000 + 600);
  BankHeader bank;
  // Presets that share one address are refused by a strict reading.
  EXPECT_EQ(Validate(block, kImageTypeEmaxIIBank, &bank).code, 211);
  ASSERT_TRUE(Validate(block, kImageTypeEmaxIIBank, &bank, 1).ok());
  EXPECT_EQ(bank.presetAddress[0], 428);
  // The lenient reading moves the shared 600 down to 599 for entries 1 to 98, makes entry 99
  // absent and keeps 100 as the end address. Preset 0 and those 98 give the count of 99.
  for (int i = 1; i <= 98; ++i) ASSERT_EQ(bank.presetAddress[static_cast<std::size_t>(i)], 599) << i;
  EXPECT_EQ(bank.presetAddress[99], -1);
  EXPECT_EQ(bank.presetAddress[100], 600);
  EXPECT_EQ(bank.presetCount, 99);
}

TEST(BankHeader, RequiredDisks) {
  struct Case {
    std::uint32_t sampleUnits;
    std::uint32_t sequenceBytes;
    int code;
    std::int32_t disks;
  } cases[] = {{0x80000, 0, 0, 1}, {0x80000, 1, 0, 2}, {0x800000, 1, 216, 0}, {0x100000, 0, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sampleUnits + c.sequenceBytes);
    std::vector<std::uint8_t> block = EmptyBlock(0);
    ByteWriter w(block);
    w.PutLe32(424, c.sampleUnits);
    // Entries 0 to 49 share one base, so the sequence size is the last entry minus that base. Here
    // 0x80000 sample units fill one disk exactly, and one sequence byte more needs a second.
    for (std::size_t i = 0; i < 50; ++i) w.PutLe32(212 + 4 * i, 0x80000);
    w.PutLe32(212 + 4 * 50, 0x80000 + c.sequenceBytes);
    BankHeader bank;
    ResultRecord r = Validate(block, kImageTypeEmaxIBank, &bank);
    EXPECT_EQ(r.code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(bank.requiredDisks, c.disks);
    }
  }
}

TEST(BankHeader, StartupPresetName) {
  struct Case {
    const char* what;
    std::uint8_t startup;
    std::uint8_t fill;
    const char* name;
  } cases[] = {
      {"blanks", 0, ' ', "No name       "},
      {"control characters", 0, 7, "No name       "},
      {"absent preset", 5, 'A', "No name       "},
      {"the end entry", 100, 'A', "No name       "},
      {"a name", 0, 'A', "AAAAAAAAAAAA  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> block = EmptyBlock(1);
    // Bytes 428 to 439 are the name of preset 0, so start-up preset 5, absent in an empty bank,
    // does not pick up these letters. The twelve bytes come back padded to 14.
    for (std::size_t i = 428; i < 440; ++i) block[i] = c.fill;
    block[208] = c.startup;
    BankHeader bank;
    ASSERT_TRUE(Validate(block, kImageTypeEmaxIIBank, &bank).ok());
    EXPECT_EQ(bank.presetName, c.name);
    EXPECT_EQ(bank.name, c.name);
  }
  // Lenient: a start-up preset beyond the table, and a name beyond the data.
  std::vector<std::uint8_t> block = EmptyBlock(1);
  block[208] = 255;
  BankHeader bank;
  ASSERT_TRUE(Validate(block, kImageTypeEmaxIIBank, &bank, 1).ok());
  EXPECT_EQ(bank.presetName, "No name       ");
  // 430 bytes hold the whole header but just two bytes of the name, so validation passes without a
  // name; the 100 bytes below end inside the preset table and fail.
  block.resize(430);
  block[208] = 0;
  EXPECT_TRUE(Validate(block, kImageTypeEmaxIIBank, &bank).ok());
  EXPECT_EQ(bank.presetName, "No name       ");
  block.resize(100);
  EXPECT_EQ(Validate(block, kImageTypeEmaxIIBank, &bank).code, 2224);
}

TEST(BankHeader, SequencesOfAnEmaxIIBank) {
  CallContext ctx;
  std::vector<std::uint8_t> block(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, testing::MakeSyntheticEmaxIIBank(), block).ok());
  BankHeader bank;
  ASSERT_TRUE(Validate(block, kImageTypeEmaxIIBank, &bank).ok());
  EXPECT_EQ(bank.diskNumber, 2);
  EXPECT_EQ(bank.sequenceCount, 2);
  EXPECT_EQ(bank.sequenceAddress[0], -1);
  // Sequences lie behind the 0x7000 parameter bytes and the samples. Sequence 2 spans 0x100 bytes
  // up to sequence 5, which spans 0x100 more up to the end entry, held without the 0x7000;
  // together 0x200.
  EXPECT_EQ(bank.sequenceAddress[2], 0x7000 + 0x120000);
  EXPECT_EQ(bank.sequenceAddress[5], 0x7000 + 0x120100);
  EXPECT_EQ(bank.sequenceAddress[50], 0x120200);
  EXPECT_EQ(bank.sequenceDataSize, 0x200);
  EXPECT_EQ(bank.totalSampleBytes, 0x120000);
  EXPECT_EQ(bank.sampleDataEnd, 0x120000 + 0x7000);
  EXPECT_EQ(bank.bankSize, 0x120000 + 0x7000 + 0x200);
  EXPECT_EQ(bank.sampleCount, 4);
  EXPECT_EQ(bank.requiredDisks, 3);
}

} // namespace
} // namespace qorv
