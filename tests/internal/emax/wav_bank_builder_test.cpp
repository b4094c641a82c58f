#include "app/program_wiring.h"
#include "internal/emax/wav_bank_builder.h"

#include <gtest/gtest.h>

#include "base/format.h"
#include "catalogue/sampler_type_names.h"
#include "internal/construction_history.h"
#include "internal/preset_operations.h"

namespace qorv {
namespace {

WavRecordList SmallWavFiles(int n) {
  WavRecordList list;
  for (int i = 0; i < n; ++i) {
    WavFileRecord w;
    w.id = i;
    w.name = Format("F%d.WAV", i + 1);
    w.path = Format("C:\\W\\F%d.WAV", i + 1);
    w.status = 3;
    w.channels = 1;
    w.bitsPerSample = 16;
    w.sampleRate = 44100;
    w.dataStart = 44;
    w.dataEnd = 44 + 200 - 1;
    list.push_back(w);
  }
  return list;
}

WavBankRequest For(SamplerType type, int mode = 0) {
  WavBankRequest r;
  r.targetSamplerType = type;
  r.sampleRate = 44100;
  r.stereoHandling = 1;
  r.bankName = "WAVS";
  r.mode = mode;
  return r;
}

// The construction header's settings are set up by a service of its own;
// while that answers "not available", so does the bank built on it.
bool SettingsAvailable(CallContext& ctx, SamplerType type, ResultRecord* why) {
  ConstructionFileHeader header;
  *why = InitConstructionFileHeader(ctx, 1, 0, type, &header);
  return why->code != 4991;
}

std::string WavOnKey(CallContext& ctx, const InternalBank& bank, int preset, int key) {
  KeyLayerItems items;
  if (!GetKeyLayerItems(ctx, bank, preset, 0, key, &items).ok() || items.sampleFound != 1) return "";
  return items.sample.secondPath;
}

TEST(WavBankBuilder, OneKeyPerFileFromKey15OnePresetPerKeyboardFull) {
  CallContext ctx{.services = &ProgramServices()};
  const WavRecordList files = SmallWavFiles(100);
  InternalBank bank;
  ResultRecord report, why;
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII), files, &report);
  if (!SettingsAvailable(ctx, kSamplerEmaxII, &why)) {
    EXPECT_EQ(r.code, 4991);
    EXPECT_TRUE(bank.presets.empty());
    return;
  }
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(report.ok()) << report.text;
  ASSERT_EQ(bank.presets.size(), 2U);
  EXPECT_EQ(bank.name, "WAVS");
  for (int f = 0; f < 100; ++f) {
    const int preset = f / 61, key = 15 + f % 61;
    EXPECT_EQ(WavOnKey(ctx, bank, preset, key), files[static_cast<std::size_t>(f)].path) << f;
  }
  EXPECT_EQ(WavOnKey(ctx, bank, 1, 54), "");
  EXPECT_EQ(WavOnKey(ctx, bank, 0, 14), "");
  EXPECT_EQ(bank.samples.size(), 100U);
}

TEST(WavBankBuilder, MoreFilesThanTheTargetHoldsAreRefused) {
  CallContext ctx{.services = &ProgramServices()};
  InternalBank bank;
  ResultRecord report;
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxI), SmallWavFiles(6101), &report);
  EXPECT_EQ(r.code, 1872);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find(" is 6100, while 6101 "), std::string::npos) << r.text;
  EXPECT_TRUE(bank.presets.empty());
}

TEST(WavBankBuilder, OneFileForTheCurrentPresetSpansTheKeyboardFromKey15) {
  CallContext ctx{.services = &ProgramServices()};
  InternalBank bank;
  ResultRecord report, why;
  EXPECT_EQ(AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII, 1), SmallWavFiles(2), &report).code, 1873);
  const WavRecordList one = SmallWavFiles(1);
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII, 1), one, &report);
  if (!SettingsAvailable(ctx, kSamplerEmaxII, &why)) {
    EXPECT_EQ(r.code, 4991);
    return;
  }
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(bank.presets.size(), 1U);
  EXPECT_EQ(WavOnKey(ctx, bank, 0, 15), one[0].path);
  EXPECT_EQ(WavOnKey(ctx, bank, 0, 87), one[0].path);
  EXPECT_EQ(WavOnKey(ctx, bank, 0, 14), "");
}

TEST(WavBankBuilder, NoFilesGiveAnEmptyValidatedBank) {
  CallContext ctx{.services = &ProgramServices()};
  InternalBank bank;
  ResultRecord report, why;
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerEmaxII), {}, &report);
  if (!SettingsAvailable(ctx, kSamplerEmaxII, &why)) {
    EXPECT_EQ(r.code, 4991);
    return;
  }
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(report.ok());
  EXPECT_TRUE(bank.presets.empty());
  EXPECT_TRUE(bank.samples.empty());
}

TEST(WavBankBuilder, AnSp12TargetTakesTheFilesOnItsKeys) {
  CallContext ctx{.services = &ProgramServices()};
  InternalBank bank;
  ResultRecord report;
  const ResultRecord r = AddWavFilesToBank(ctx, bank, For(kSamplerSp12), SmallWavFiles(3), &report);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(report.ok()) << report.text;
  EXPECT_FALSE(bank.presets.empty());
}

} // namespace
} // namespace qorv
