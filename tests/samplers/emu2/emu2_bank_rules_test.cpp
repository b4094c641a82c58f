/*
 * Checks the null-preset rules on images in memory and then on a hard disk image read through an
 * open medium. The first fixture turns images into records with CheckEiiBank followed by
 * ReadEiiBankParameters, and passes records or raw bytes to the rules. The second writes a disk
 * file, builds the index and cluster list by hand, opens the file and asks DetectEmptyEiiBank
 * about single slots. Detection and fast-load modes come from Prefs(), so they have to be set
 * before the call they are meant for.
 */
#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "samplers/emu2/emu2_bank_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/process_state.h"
#include "filesys/emu2/emu2_clusters.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/filesys_fixture.h"
#include "media/medium.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_preset_banks.h"
#include "samplers/eii_bank_builder.h"
#include "samplers/emu2/emu2_bank.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class EiiBankRulesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    // The file systems reach the bank rules through the program's services.
    ctx.services = &ProgramServices();
  }
  void TearDown() override { ResetProcessStateForTest(); }

  std::vector<std::uint8_t> NullImage() {
    std::vector<std::uint8_t> image;
    std::int32_t size = 0;
    const ResultRecord r = BuildNullPresetBankImage(ctx, &image, &size);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(static_cast<std::size_t>(size), image.size());
    return image;
  }
  // The bank of a bank file, read in full as a bank of its own.
  BankRecord Read(const std::vector<std::uint8_t>& bytes) {
    LocationRecord location;
    location.imageType = kImageTypeEmuIIBank;
    // Two records are needed: bank carries the addresses and counts found by the check, and full
    // receives the samples, voices and presets read with their help.
    BankRecord bank = NewBankRecord(ctx), full = NewBankRecord(ctx);
    EXPECT_TRUE(CheckEiiBank(ctx, location, 1, 1, 0, bytes, &bank, nullptr, nullptr).ok());
    EXPECT_TRUE(ReadEiiBankParameters(ctx, bytes, bank, &full).ok());
    return full;
  }
  // Fixes the image type and passes no optional outputs, leaving the arguments the table of cases
  // varies.
  int FastLoad(int context, int headerOnly, const std::vector<std::uint8_t>& bytes) {
    return CheckEiiFastLoadBank(ctx, context, headerOnly, kImageTypeEmuIIBank, bytes, nullptr, nullptr);
  }

  CallContext ctx;
};

TEST_F(EiiBankRulesTest, NullPresetImageReadsBackAsANullPresetBank) {
  const BankRecord bank = Read(NullImage());
  ASSERT_EQ(bank.presets.size(), 1u);
  int answer = -1;
  ASSERT_TRUE(IsNullPreset(ctx, bank.presets[0], 0, &answer).ok());
  EXPECT_EQ(answer, 1);
  // Renames a copy, so the result depends on the bank's name alone while the preset stays as it
  // was read.
  BankRecord named = bank;
  named.name = "Null Preset ";
  ASSERT_TRUE(IsNullPresetBank(ctx, 1, 1, &named, &answer).ok());
  EXPECT_EQ(answer, 1);
  ASSERT_TRUE(IsNullPresetBank(ctx, 1, 0, &named, &answer).ok());
  EXPECT_EQ(answer, 0); // the case counts without the ignore-case flag
}

TEST_F(EiiBankRulesTest, NullPresetTests) {
  LocationRecord location;
  BankRecord bank;
  InitNullPresetBank(ctx, 0, location, &bank);
  int answer = -1;
  ASSERT_TRUE(IsNullPresetBank(ctx, 1, 0, &bank, &answer).ok());
  EXPECT_EQ(answer, 1);
  // Changes only the letter case, which must decide the answer as long as the ignore-case argument
  // is 0.
  BankPreset lower = bank.presets[0];
  lower.name = "null preset ";
  ASSERT_TRUE(IsNullPreset(ctx, lower, 0, &answer).ok());
  EXPECT_EQ(answer, 0);
  ASSERT_TRUE(IsNullPreset(ctx, lower, 1, &answer).ok());
  EXPECT_EQ(answer, 1);
  BankRecord other = bank;
  // The name is untouched here, so a rule that went by names alone would still answer 1.
  other.presets[0].params[23] = 12001;
  ASSERT_TRUE(IsNullPresetBank(ctx, 1, 0, &other, &answer).ok());
  EXPECT_EQ(answer, 0);
  // A full record keeps nothing but the one preset.
  BankRecord full = Read(testing::EiiTestBank{}.Build());
  // Adds two blank presets, so that cutting the record down to one preset can be seen.
  full.presets.resize(3);
  InitNullPresetBank(ctx, 1, location, &full);
  EXPECT_EQ(full.presets.size(), 1u);
  EXPECT_TRUE(full.samples.empty());
  EXPECT_TRUE(full.voices.empty());
  EXPECT_EQ(full.name, "Null Preset ");
}

TEST_F(EiiBankRulesTest, InitPresetBanksAreNumberedFromTheFirstBank) {
  LocationRecord disk;
  disk.imageType = kImageTypeEmuIIHardDiskImage;
  std::vector<BankHeader> banks;
  BuildInitPresetBankRecords(ctx, 46, disk, &banks);
  ASSERT_EQ(banks.size(), 46u);
  for (int i = 0; i < 46; ++i) {
    EXPECT_EQ(banks[static_cast<std::size_t>(i)].bankNumber, i);
    EXPECT_EQ(banks[static_cast<std::size_t>(i)].name, "Init Preset ");
    EXPECT_EQ(banks[static_cast<std::size_t>(i)].bankSize, 485888);
    ASSERT_EQ(banks[static_cast<std::size_t>(i)].locations.size(), 1u);
  }
  BuildInitPresetBankRecords(ctx, 0, disk, &banks);
  EXPECT_EQ(banks.size(), 46u);
}

TEST_F(EiiBankRulesTest, FastLoadByModeAndContext) {
  const std::vector<std::uint8_t> null = NullImage(), full = testing::EiiTestBank{}.Build();
  const struct {
    int mode, context, headerOnly;
    const std::vector<std::uint8_t>* bank;
    int answer;
  } cases[] = {
      {1, 0, 0, &null, 1}, {1, 0, 0, &full, 0}, {1, 1, 0, &full, 2}, {1, 2, 1, &full, 2},
      {1, 0, 1, &null, 0}, // a header alone never proves a NULL PRESET bank
      {0, 0, 0, &null, 0}, {2, 0, 0, &full, 2}, {2, 0, 0, &null, 1},
  };
  // The mode is not an argument of the check. It is set again for each row, and the last row
  // leaves mode 2 in force for the broken bytes after the loop.
  for (const auto& c : cases) {
    Prefs().FastLoadMode = c.mode;
    EXPECT_EQ(FastLoad(c.context, c.headerOnly, *c.bank), c.answer)
        << c.mode << " " << c.context << " " << c.headerOnly;
  }
  std::vector<std::uint8_t> broken(full.size(), 0xFF);
  EXPECT_EQ(FastLoad(1, 0, broken), 0);
}

TEST_F(EiiBankRulesTest, DefaultFloppyCarriesTheNullPresetBank) {
  std::vector<std::uint8_t> area;
  EiiFileSystemMeta m;
  ASSERT_TRUE(CreateDefaultEiiFileSystem(ctx, 0, 1, 0, 0, &area, &m).ok());
  const std::vector<std::uint8_t> null = NullImage();
  // The bank's data starts at byte 6144 and the area stops where the bank stops. The rest of its
  // 3584-byte cluster appears only in unusedBytes.
  ASSERT_EQ(area.size(), 6144u + null.size());
  EXPECT_TRUE(std::equal(null.begin(), null.end(), area.begin() + 6144));
  EXPECT_EQ(area[2560], 1); // the directory of a floppy
  EXPECT_EQ(m.BankEntries[0].firstCluster, 22);
  EXPECT_EQ(m.BankEntries[0].clusterCount, 1); // the bank's parameters fill part of one track
  EXPECT_EQ(m.BankEntries[0].unusedBytes, 3584 - static_cast<int>(null.size()));
}

TEST_F(EiiBankRulesTest, EmptyBankDetectionByMode) {
  EiiFileSystemMeta meta;
  InitFileSystemInfo(ctx, &meta);
  meta.SlotCount = 46;
  // Only slot 3 gets the null preset's name, so slot 4 serves as the counterpart that must not
  // count as empty.
  for (int i = 0; i < 46; ++i) meta.BankEntries[static_cast<std::size_t>(i)].bankNumber = i;
  meta.BankEntries[3].name = "Null Preset ";
  BankReadingContext reading = NewBankReadingContext(ctx);
  int answer = -1;
  EXPECT_EQ(DetectEmptyEiiBank(ctx, 0, 3, meta, nullptr, &answer).code, 2366);
  EXPECT_EQ(DetectEmptyEiiBank(ctx, 0, 3, meta, &reading, &answer).code, 2366); // not ready
  reading.indexLoaded = 1;
  reading.indexData.location.imageType = kImageTypeEmuIIHardDiskImage;
  // The starting mode does not accept the name as proof but goes on to read the bank, and without
  // an open medium that ends in an error instead of an answer.
  EXPECT_EQ(DetectEmptyEiiBank(ctx, 0, 3, meta, &reading, &answer).code, 2387); // nothing open to verify
  Prefs().EmptyBankDetectionMode = 2;
  ASSERT_TRUE(DetectEmptyEiiBank(ctx, 0, 3, meta, &reading, &answer).ok());
  EXPECT_EQ(answer, 1);
  ASSERT_TRUE(DetectEmptyEiiBank(ctx, 0, 4, meta, &reading, &answer).ok());
  EXPECT_EQ(answer, 0);
  // The second argument forces the answer 0 for the slot that was empty a moment ago under the
  // same mode.
  ASSERT_TRUE(DetectEmptyEiiBank(ctx, 1, 3, meta, &reading, &answer).ok());
  EXPECT_EQ(answer, 0); // forced: nothing is empty
  Prefs().EmptyBankDetectionMode = 3;
  ASSERT_TRUE(DetectEmptyEiiBank(ctx, 0, 3, meta, &reading, &answer).ok());
  EXPECT_EQ(answer, 0);
  // The slot number is checked against SlotCount: 45 is the last valid one.
  EXPECT_EQ(DetectEmptyEiiBank(ctx, 0, 46, meta, &reading, &answer).code, kEmuIIBankNumberBeyondMedium.code);
  int verify = -1;
  Prefs().EmptyBankDetectionMode = 9;
  EXPECT_EQ(GetEmptyBankDetectionMode(ctx, 0, &verify), 0);
  EXPECT_EQ(verify, 1);
  SetNullPresetCaseMode(ctx, 2);
  EXPECT_EQ(GetNullPresetCaseMode(ctx), 0);
}

// Takes file helpers from the base fixture, since these slots have to be read from a real file.
class EiiEmptySlotTest : public testing::FilesysTest {};

TEST_F(EiiEmptySlotTest, SlotsNamedNullPresetAreVerifiedOnTheDisk) {
  EiiFileSystemMeta meta;
  InitFileSystemInfo(ctx, &meta);
  meta.Kind = 0;
  meta.SlotCount = meta.UsedBankCount = 23;
  meta.FreeSlotCount = 0;
  for (int i = 0; i < 23; ++i) meta.BankEntries[static_cast<std::size_t>(i)] = {i, i, 0, "Bank", -1, -1, -1};
  // Both slots carry the name, but only slot 3 gets matching contents on the disk. A difference
  // between them can come only from reading the banks.
  meta.BankEntries[3].name = meta.BankEntries[4].name = "Null Preset ";
  meta.Format = {612, 2, 18, 512, 10416, 10, 566, 2, "Miniscribe 10MB", 1, 5, 1};
  meta.AdditionalCylinder = 1;
  meta.BadSectorCount = 1;
  // A bank takes 949 sectors of 512 bytes, 485888 in all. Bank 3 starts at sector 147 + 949 * 3 =
  // 2994, so the bad one, 2995, is its second, and recognising the bank depends on handling a bad
  // sector amid its parameters.
  meta.BadSectors[0] = (147 + 949 * 3 + 1) * 512; // inside the NULL PRESET bank's first sectors
  std::vector<std::uint8_t> null;
  ASSERT_TRUE(BuildNullPresetBankImage(ctx, &null, nullptr).ok());
  const testing::EiiTestDisk disk =
      testing::BuildEiiTestDisk(ctx, meta, false, {{3, null}, {4, std::vector<std::uint8_t>(16, 0xFF)}});
  WriteBytes("hd.img", disk.bytes);
  BankReadingContext reading = NewBankReadingContext(ctx);
  reading.indexData.location = FileLocation("hd.img", kImageTypeEmuIIHardDiskImage);
  reading.indexData.clusterSize = 512;
  reading.indexData.mediumSize = disk.bytes.size();
  std::vector<std::uint32_t> starts;
  // Fills the cluster list and the start positions together. The cluster count, the data size and
  // the index entries below are derived from them, so this step has to come first.
  ASSERT_TRUE(ComputeFormattedSize(ctx, reading.indexData.location, reading.indexData, meta, reading.clusters, &starts)
                  .ok());
  reading.indexData.clusterCount = static_cast<std::uint32_t>(reading.clusters.size());
  reading.indexData.dataSizeLow = reading.indexData.clusterCount * 512;
  reading.indexData.mediumModel = kModelEmuII;
  for (int i = 0; i < 23; ++i) {
    DiskIndexEntry e;
    e.number = i;
    e.state = 0x80;
    // The element at 0 belongs to no bank, so bank i finds its start at i + 1.
    e.firstCluster = starts[static_cast<std::size_t>(i) + 1];
    e.clusterCount = 949;
    reading.entries.push_back(e);
  }
  InitMediumHandle(ctx, &reading.medium);
  reading.medium.imageType = kImageTypeEmuIIHardDiskImage;
  // InitMediumHandle must run before this call, which takes the same medium record. The handle is
  // kept in the reading context, where the detection finds it.
  reading.osHandle = OpenMedium(ctx, reading.indexData.location.fullPath, plat::GENERIC_READ, 1, nullptr,
                                plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &reading.medium);
  ASSERT_NE(reading.osHandle, plat::INVALID_HANDLE_VALUE);
  reading.indexLoaded = 1;
  // In mode 0, slot 3 is confirmed by its contents, slot 4 is named like an empty one but holds
  // 0xFF bytes and answers 0, and slot 5 has another name. Mode 1 answers 2 for slot 4, a third
  // result besides yes and no.
  const struct {
    int mode, bank, answer;
  } cases[] = {{0, 3, 1}, {0, 4, 0}, {1, 4, 2}, {0, 5, 0}};
  for (const auto& c : cases) {
    Prefs().EmptyBankDetectionMode = c.mode;
    int answer = -1;
    const ResultRecord r = DetectEmptyEiiBank(ctx, 0, c.bank, meta, &reading, &answer);
    // Contents that are not a bank still give a successful result: they settle the answer and are
    // not reported as a failure.
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(answer, c.answer) << c.mode << " " << c.bank;
  }
  // Done only after the last case, because the rows share one open medium.
  FreeBankReadingContext(ctx, &reading);
}

} // namespace
} // namespace qorv
