/*
 * Checks the rules that recognise a bank holding nothing but the null preset, using bank images
 * built in memory. An image passes CheckEiiBank and then ReadEiiBankParameters, and the record
 * that results goes to IsNullPreset or IsNullPresetBank. Images of the same kind feed the
 * fast-load check and are compared with the default floppy's data area, while empty-slot detection
 * works from hand-made file system records. Modes reach the rules through the process-wide
 * Prefs(), so process state is reset before and after each test.
 */
#include "samplers/emu2/eii_bank_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/process_state.h"
#include "filesys/eii_config_fs.h"
#include "filesys/eii_preset_banks.h"
#include "samplers/eii_bank_builder.h"
#include "samplers/emu2/eii_bank.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class EiiBankRulesTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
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
    location.imageType = 22;
    // The check fills bank with the header results, and the parameter reader takes that record as
    // input to fill full, so the two calls cannot change places.
    BankRecord bank = NewBankRecord(ctx), full = NewBankRecord(ctx);
    EXPECT_TRUE(CheckEiiBank(ctx, location, 1, 1, 0, bytes, &bank, nullptr, nullptr).ok());
    EXPECT_TRUE(ReadEiiBankParameters(ctx, bytes, bank, &full).ok());
    return full;
  }
  int FastLoad(int context, int headerOnly, const std::vector<std::uint8_t>& bytes) {
    return CheckEiiFastLoadBank(ctx, context, headerOnly, 22, bytes, nullptr, nullptr);
  }

  CallContext ctx;
};

TEST_F(EiiBankRulesTest, NullPresetImageReadsBackAsANullPresetBank) {
  const BankRecord bank = Read(NullImage());
  ASSERT_EQ(bank.presets.size(), 1u);
  int answer = -1;
  ASSERT_TRUE(IsNullPreset(ctx, bank.presets[0], 0, &answer).ok());
  EXPECT_EQ(answer, 1);
  // The bank's name is judged as well as its preset. This spelling passes only while the third
  // argument, ignore case, is 1.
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
  BankPreset lower = bank.presets[0];
  lower.name = "null preset ";
  ASSERT_TRUE(IsNullPreset(ctx, lower, 0, &answer).ok());
  EXPECT_EQ(answer, 0);
  ASSERT_TRUE(IsNullPreset(ctx, lower, 1, &answer).ok());
  EXPECT_EQ(answer, 1);
  BankRecord other = bank;
  // One changed parameter is enough: the preset keeps its name and still stops counting as the
  // null preset.
  other.presets[0].params[23] = 12001;
  ASSERT_TRUE(IsNullPresetBank(ctx, 1, 0, &other, &answer).ok());
  EXPECT_EQ(answer, 0);
  // A full record keeps nothing but the one preset.
  BankRecord full = Read(testing::EiiTestBank{}.Build());
  full.presets.resize(3);
  InitNullPresetBank(ctx, 1, location, &full);
  EXPECT_EQ(full.presets.size(), 1u);
  EXPECT_TRUE(full.samples.empty());
  EXPECT_TRUE(full.voices.empty());
  EXPECT_EQ(full.name, "Null Preset ");
}

TEST_F(EiiBankRulesTest, InitPresetBanksAreNumberedFromTheFirstBank) {
  LocationRecord disk;
  disk.imageType = 56;
  std::vector<BankHeader> banks;
  BuildInitPresetBankRecords(ctx, 46, disk, &banks);
  ASSERT_EQ(banks.size(), 46u);
  for (int i = 0; i < 46; ++i) {
    EXPECT_EQ(banks[static_cast<std::size_t>(i)].bankNumber, i);
    EXPECT_EQ(banks[static_cast<std::size_t>(i)].name, "Init Preset ");
    EXPECT_EQ(banks[static_cast<std::size_t>(i)].bankSize, 485888);
    ASSERT_EQ(banks[static_cast<std::size_t>(i)].locations.size(), 1u);
  }
  // The list already holds 46 records here. A call with a count of 0 must leave 46 behind, neither
  // emptying the list nor appending to it.
  BuildInitPresetBankRecords(ctx, 0, disk, &banks);
  EXPECT_EQ(banks.size(), 46u);
}

TEST_F(EiiBankRulesTest, FastLoadByModeAndContext) {
  const std::vector<std::uint8_t> null = NullImage(), full = testing::EiiTestBank{}.Build();
  // For the full bank, mode 1 answers 0 at context 0 but 2 at contexts 1 and 2, while mode 2
  // answers 2 already at context 0. Mode 0 answers 0 even for the null image.
  const struct {
    int mode, context, headerOnly;
    const std::vector<std::uint8_t>* bank;
    int answer;
  } cases[] = {
      {1, 0, 0, &null, 1}, {1, 0, 0, &full, 0}, {1, 1, 0, &full, 2}, {1, 2, 1, &full, 2},
      {1, 0, 1, &null, 0}, // a header alone never proves a NULL PRESET bank
      {0, 0, 0, &null, 0}, {2, 0, 0, &full, 2}, {2, 0, 0, &null, 1},
  };
  for (const auto& c : cases) {
    Prefs().FastLoadMode = c.mode;
    EXPECT_EQ(FastLoad(c.context, c.headerOnly, *c.bank), c.answer)
        << c.mode << " " << c.context << " " << c.headerOnly;
  }
  // The mode is still 2 from the last row, which gave 2 for the full bank. Bytes that fail the
  // bank checks answer 0 all the same.
  std::vector<std::uint8_t> broken(full.size(), 0xFF);
  EXPECT_EQ(FastLoad(1, 0, broken), 0);
}

TEST_F(EiiBankRulesTest, DefaultFloppyCarriesTheNullPresetBank) {
  std::vector<std::uint8_t> area;
  EiiFileSystemMeta m;
  ASSERT_TRUE(CreateDefaultEiiFileSystem(ctx, 0, 1, 0, 0, &area, &m).ok());
  const std::vector<std::uint8_t> null = NullImage();
  // The area ends with the bank's last byte and is not padded to a whole track. The size must be
  // asserted first, because the comparison below reads null.size() bytes from position 6144.
  ASSERT_EQ(area.size(), 6144u + null.size());
  EXPECT_TRUE(std::equal(null.begin(), null.end(), area.begin() + 6144));
  EXPECT_EQ(area[2560], 1); // the directory of a floppy
  EXPECT_EQ(m.BankEntries[0].firstCluster, 22);
  EXPECT_EQ(m.BankEntries[0].clusterCount, 1); // the bank's parameters fill part of one track
  // One cluster is 3584 bytes here, so an image of 3000 bytes, for example, would leave 584
  // unused.
  EXPECT_EQ(m.BankEntries[0].unusedBytes, 3584 - static_cast<int>(null.size()));
}

TEST_F(EiiBankRulesTest, EmptyBankDetectionByMode) {
  EiiFileSystemMeta meta;
  InitFileSystemInfo(ctx, &meta);
  meta.SlotCount = 46;
  for (int i = 0; i < 46; ++i) meta.BankEntries[static_cast<std::size_t>(i)].bankNumber = i;
  meta.BankEntries[3].name = "Null Preset ";
  BankReadingContext reading = NewBankReadingContext(ctx);
  int answer = -1;
  EXPECT_EQ(DetectEmptyEiiBank(ctx, 0, 3, meta, nullptr, &answer).code, 2366);
  EXPECT_EQ(DetectEmptyEiiBank(ctx, 0, 3, meta, &reading, &answer).code, 2366); // not ready
  // Until the index is marked as loaded, a reading context is refused with the same code as a null
  // pointer.
  reading.indexLoaded = 1;
  reading.indexData.location.imageType = 56;
  EXPECT_EQ(DetectEmptyEiiBank(ctx, 0, 3, meta, &reading, &answer).code, 2387); // nothing open to verify
  // Mode 2 goes by the slot's name alone, so slot 3 is empty without any medium being open.
  Prefs().EmptyBankDetectionMode = 2;
  ASSERT_TRUE(DetectEmptyEiiBank(ctx, 0, 3, meta, &reading, &answer).ok());
  EXPECT_EQ(answer, 1);
  ASSERT_TRUE(DetectEmptyEiiBank(ctx, 0, 4, meta, &reading, &answer).ok());
  EXPECT_EQ(answer, 0);
  ASSERT_TRUE(DetectEmptyEiiBank(ctx, 1, 3, meta, &reading, &answer).ok());
  EXPECT_EQ(answer, 0); // forced: nothing is empty
  Prefs().EmptyBankDetectionMode = 3;
  ASSERT_TRUE(DetectEmptyEiiBank(ctx, 0, 3, meta, &reading, &answer).ok());
  EXPECT_EQ(answer, 0);
  // With 46 slots the valid numbers are 0 to 45, so 46 is the first one refused.
  EXPECT_EQ(DetectEmptyEiiBank(ctx, 0, 46, meta, &reading, &answer).code, 2366);
  int verify = -1;
  // An unknown mode falls back to 0, the mode that verifies, and an unknown case mode reads back
  // as 0 too.
  Prefs().EmptyBankDetectionMode = 9;
  EXPECT_EQ(GetEmptyBankDetectionMode(ctx, 0, &verify), 0);
  EXPECT_EQ(verify, 1);
  SetNullPresetCaseMode(ctx, 2);
  EXPECT_EQ(GetNullPresetCaseMode(ctx), 0);
}

} // namespace
} // namespace qorv
