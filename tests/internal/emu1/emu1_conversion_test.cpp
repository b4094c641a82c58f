#include "internal/emu1/internal_to_emu1.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "internal/bank_builder.h"
#include "internal/emu1/emu1_fitting.h"
#include "internal/emu1/emu1_fixture.h"
#include "internal/emu1/emu1_voice_words.h"
#include "internal/marking_passes.h"

namespace qorv {
namespace {

using namespace testing;

class Emu1Conversion : public Emu1TranslationTest {
protected:
  InternalSample& AddSample(BankBuilder& b, int n, int frames = 800) {
    std::vector<std::int16_t> ramp;
    for (int i = 0; i < frames; ++i) ramp.push_back(static_cast<std::int16_t>((i % 50) * 500 - 12000));
    const std::string name = "S" + std::to_string(n) + ".WAV";
    PutPcm(name, 1, 27778, ramp);
    return b.Sample(n, 1, frames, 27778, Path(name));
  }
  // Voicegroup 0 on 15..38 (voices 0 and 1), voicegroup 1 on 39..63 (voice 2).
  InternalBank TwoSounds() {
    BankBuilder b(ctx);
    for (int n = 0; n < 3; ++n) {
      AddSample(b, n);
      b.Voice(n, n);
    }
    InternalPreset& p = b.Preset(0, {{0, 1}, {2, -1}});
    p.sourceNumber = 0;
    for (int k = 15; k <= 38; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
    for (int k = 39; k <= 63; ++k) p.keyMap[static_cast<std::size_t>(k)] = 1;
    p.voicegroups[0].priSlot[kSlotOriginalKey] = p.voicegroups[0].secSlot[kSlotOriginalKey] = 27;
    p.voicegroups[1].priSlot[kSlotOriginalKey] = 51;
    return b.bank;
  }
  struct Outcome {
    ResultRecord result;
    BankPointerList banks;
    std::int32_t count = -1;
  };
  Outcome Convert(InternalBank& bank, int soundMode, ImageType imageType, int layerMode = 0, int stereoMode = 0) {
    Outcome o;
    TargetNamingRecord naming{.firstNumber = 1, .targetImageType = kImageTypeEmuIBank};
    naming.baseName = "OUT";
    naming.folder = Win("Images\\");
    naming.extension = "EIB";
    WavRecordList temp, wavs(1);
    EmuIConversionCounts counts;
    o.result = ConvertBankToEmulatorI(ctx, bank, naming,
                                      {.layerMode = layerMode,
                                       .stereoMode = stereoMode,
                                       .soundMode = soundMode,
                                       .writtenImageType = imageType},
                                      &o.banks, temp, wavs, counts);
    o.count = counts.bankCount;
    return o;
  }
  static std::int32_t VoiceStatus(const InternalBank& bank, int n) { return bank.voices[static_cast<std::size_t>(n)].status; }
};

TEST_F(Emu1Conversion, LayerModesChooseTheVoice) {
  // PRI voice 0 usable or without its sample, SEC voice 1 usable.
  const struct {
    int mode;
    bool priUsable;
    int pri, sec; // the voices kept
  } cases[] = {{0, true, 0, -1}, {0, false, 0, -1}, {1, true, 0, -1}, {1, false, -1, 1},
               {2, true, -1, 1}, {2, false, -1, 1}, {3, true, -1, 1}, {3, false, -1, 1}};
  for (const auto& c : cases) {
    InternalBank bank = TwoSounds();
    if (!c.priUsable) bank.samples[0].status = kItemInvalid;
    ASSERT_TRUE(ChooseEmuIVoices(ctx, bank, c.mode, 0).ok());
    const InternalVoicegroup& g = bank.presets[0].preset->voicegroups[0];
    EXPECT_EQ(g.priVoice, c.pri) << c.mode << c.priUsable;
    EXPECT_EQ(g.secVoice, c.sec) << c.mode << c.priUsable;
    const int dropped = c.pri == -1 ? 0 : 1;
    EXPECT_EQ(VoiceStatus(bank, dropped), kItemNotChosenByRequest) << c.mode << c.priUsable;
  }
  InternalBank secOnly = TwoSounds();
  secOnly.presets[0].preset->voicegroups[0].priVoice = -1;
  ASSERT_TRUE(ChooseEmuIVoices(ctx, secOnly, 0, 0).ok());
  EXPECT_EQ(secOnly.presets[0].preset->voicegroups[0].secVoice, -1) << "mode 0 keeps no SEC voice";
  EXPECT_EQ(secOnly.presets[0].preset->voicegroups[0].status, kItemValid);
}

// The keys of a voicegroup whose second voice is left out play fewer layers
// than the source: noted with that voice's sample for the report, whether
// the layer rule leaves it out or its sample is too large for the target
// (the Emulator I and the SP-12 choose so); a voice of no points to play is
// no layer of the source's sound.
TEST_F(Emu1Conversion, TheKeysOfALayerLeftOutAreNoted) {
  const struct {
    const char* name;
    std::int32_t secStatus; // of the second voice and its sample
    bool noted;
  } cases[] = {{"usable", kItemValid, true}, {"too large", kItemSampleTooLarge, true}, {"no points", kItemInvalid, false}};
  for (const auto& c : cases) {
    InternalBank bank = TwoSounds();
    bank.samples[1].status = bank.voices[1].status = c.secStatus;
    ASSERT_TRUE(ChooseEmuIVoices(ctx, bank, 0, 0).ok()) << c.name;
    const InternalPreset& p = *bank.presets[0].preset;
    std::vector<std::int32_t> keys;
    for (const LeftOutLayer& l : p.leftOutLayers) {
      EXPECT_EQ(l.sampleSource, bank.samples[1].sourceNumber) << c.name;
      keys.push_back(l.key);
    }
    std::vector<std::int32_t> want;
    if (c.noted)
      for (std::int32_t k = 15; k <= 38; ++k) want.push_back(k);
    EXPECT_EQ(keys, want) << c.name;
  }
}

TEST_F(Emu1Conversion, StereoModeOneKeepsBothVoicesOfAPair) {
  InternalBank bank = TwoSounds();
  bank.presets[0].preset->voicegroups[0].voiceMode = 1;
  ASSERT_TRUE(ChooseEmuIVoices(ctx, bank, 0, 1).ok());
  const InternalVoicegroup& g = bank.presets[0].preset->voicegroups[0];
  EXPECT_EQ(g.priVoice, 0);
  EXPECT_EQ(g.secVoice, 1);
  EXPECT_EQ(VoiceStatus(bank, 1), kItemValid);
}

TEST_F(Emu1Conversion, FittingStatuses) {
  BankBuilder b(ctx);
  b.Sample(0, 1, 57085, 27778);
  b.Voice(0, 0);
  b.Sample(1, 1, 500, 27778);
  b.Voice(1, 1);
  InternalPreset& big = b.Preset(0, {{0, -1}});
  for (int k = 15; k <= 38; ++k) big.keyMap[static_cast<std::size_t>(k)] = 0;
  InternalPreset& small = b.Preset(1, {{1, -1}, {0, -1}});
  for (int k = 15; k <= 37; ++k) small.keyMap[static_cast<std::size_t>(k)] = 0;
  small.keyMap[38] = 1;
  // Rooted on the sound's top key, no area plays a shorter copy.
  for (int p = 0; p < 2; ++p)
    for (InternalVoicegroup& g : b.PresetAt(p).voicegroups) g.priSlot[kVoiceSlotOriginalKey] = 38;
  ASSERT_TRUE(MarkEmuIFittingItems(ctx, b.bank, 2, EmuISelection{}, {}).ok());
  EXPECT_EQ(b.PresetAt(0).status, kItemTotalSampleSizeExceeded);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].status, kItemNotChosenByFitting);
  EXPECT_EQ(b.PresetAt(1).status, kItemValid);
  EXPECT_EQ(b.PresetAt(1).voicegroups[0].status, kItemValid);
  EXPECT_EQ(b.PresetAt(1).voicegroups[1].status, kItemNotChosenByFitting);
  EXPECT_EQ(b.bank.voices[0].status, kItemNotChosenByFitting);
  EXPECT_EQ(b.bank.samples[1].status, kItemValid);
}

TEST_F(Emu1Conversion, ASharedSampleStaysUsed) {
  InternalBank bank = TwoSounds();
  bank.voices[2].parameters[kVoiceSampleNumber] = 0; // the upper voice plays sample 0 too
  Outcome o = Convert(bank, 1, kImageTypeEmuIHalfBank);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(bank.samples[0].status, kItemValid);
  EXPECT_EQ(VoiceStatus(bank, 2), kItemNotInRequestedSound);
}

TEST_F(Emu1Conversion, OnlyOneSoundLeavesTheOtherOut) {
  const struct {
    int soundMode;
    ImageType imageType;
    std::int32_t lower, upper; // statuses of voices 0 and 2 and their voicegroups
    std::size_t banks;
  } cases[] = {{0, kImageTypeEmuIBank, kItemValid, kItemValid, 1},
               {1, kImageTypeEmuIHalfBank, kItemValid, kItemNotInRequestedSound, 1},
               {2, kImageTypeEmuIHalfBank, kItemNotInRequestedSound, kItemValid, 1},
               {3, kImageTypeEmuIHalfBank, kItemValid, kItemValid, 2},
               {4, kImageTypeEmuIFloppyImage, kItemValid, kItemValid, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soundMode);
    InternalBank bank = TwoSounds();
    Outcome o = Convert(bank, c.soundMode, c.imageType);
    ASSERT_TRUE(o.result.ok()) << o.result.text;
    EXPECT_EQ(o.banks.size(), c.banks);
    EXPECT_EQ(VoiceStatus(bank, 0), c.lower);
    EXPECT_EQ(VoiceStatus(bank, 2), c.upper);
    EXPECT_EQ(bank.presets[0].preset->voicegroups[0].status, c.lower);
    EXPECT_EQ(bank.presets[0].preset->voicegroups[1].status, c.upper);
    EXPECT_EQ(VoiceStatus(bank, 1), kItemNotChosenByRequest);
    EXPECT_EQ(bank.presets[0].preset->status, kItemValid);
  }
}

TEST_F(Emu1Conversion, AVoiceTooLargeForASoundLeavesItsKeysOutAndTheRestIsWritten) {
  // The lower keys lie in voicegroups of two keys each whose PRI voice plays
  // a sample too large for the Emulator I, though tuned so high that a
  // sound's copy of it would fit, and whose SEC voice is small; the upper
  // keys play a small sample.
  BankBuilder b(ctx);
  b.Sample(0, 1, 120000, 27778);
  VoiceTuning(b.Voice(0, 0)) = 1400;
  AddSample(b, 1);
  b.Voice(1, 1);
  AddSample(b, 2);
  b.Voice(2, 2);
  std::vector<std::pair<std::int32_t, std::int32_t>> groups(12, {0, 1});
  groups.push_back({2, -1});
  InternalPreset& p = b.Preset(0, groups);
  p.sourceNumber = 0;
  for (int k = 15; k <= 38; ++k) p.keyMap[static_cast<std::size_t>(k)] = (k - 15) / 2;
  for (int k = 39; k <= 63; ++k) p.keyMap[static_cast<std::size_t>(k)] = 12;
  for (InternalVoicegroup& g : p.voicegroups) g.priSlot[kSlotOriginalKey] = g.secSlot[kSlotOriginalKey] = 27;
  p.voicegroups[12].priSlot[kSlotOriginalKey] = 51;
  {
    InternalBank bank = b.bank;
    Outcome o = Convert(bank, 0, kImageTypeEmuIBank);
    ASSERT_TRUE(o.result.ok()) << o.result.text;
    ASSERT_EQ(o.banks.size(), 1u);
    EXPECT_EQ(o.count, 1);
    // The upper sound plays its sample; the lower one, whose chosen voice
    // is too large, plays nothing, and the large sample is named.
    const BankRecord& written = o.banks.front();
    ASSERT_EQ(written.presets.size(), 2u);
    EXPECT_EQ(written.presets[1].voices.size(), 1u);
    EXPECT_EQ(written.presets[0].voices.size(), 0u);
    EXPECT_EQ(bank.samples[0].status, kItemSampleTooLarge);
    EXPECT_EQ(VoiceStatus(bank, 0), kItemSampleTooLarge);
  }
}

// A sample that plays every key of both halves fills the lower sound; the
// upper one may not begin with the voicegroup that ends the lower, so it
// plays nothing: its keys are noted as losing their sample, for the report.
TEST_F(Emu1Conversion, KeysASoundLeavesSilentAreNotedWithTheirSample) {
  BankBuilder b(ctx);
  AddSample(b, 0).sourceNumber = 7;
  b.Voice(0, 0);
  InternalPreset& p = b.Preset(0, {{0, -1}});
  p.sourceNumber = 0;
  for (int k = 15; k <= 63; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  p.voicegroups[0].priSlot[kSlotOriginalKey] = 27;
  // Each sound in a file of its own: the upper one plays the sample too.
  for (const int soundMode : {0, 3}) {
    SCOPED_TRACE(soundMode);
    InternalBank bank = b.bank;
    Outcome o = Convert(bank, soundMode, soundMode == 0 ? kImageTypeEmuIBank : kImageTypeEmuIHalfBank);
    ASSERT_TRUE(o.result.ok()) << o.result.text;
    std::size_t silent = 0;
    for (const BankRecord& made : o.banks)
      for (const BankPreset& sound : made.presets) silent += sound.voices.empty() ? 1 : 0;
    ASSERT_EQ(silent, soundMode == 0 ? 1u : 0u);
    std::vector<LeftOutLayer> want;
    for (int k = 39; k <= 63 && soundMode == 0; ++k) want.push_back({.key = k, .sampleSource = 7});
    EXPECT_EQ(bank.presets[0].preset->leftOutLayers, want);
  }
}

TEST_F(Emu1Conversion, AnAllInvalidBankMakesNoBank) {
  InternalBank bank = TwoSounds();
  bank.presets[0].preset->status = kItemInvalid;
  Outcome o = Convert(bank, 0, kImageTypeEmuIBank);
  EXPECT_EQ(o.result.code, 1823);
  EXPECT_TRUE(o.banks.empty());
  EXPECT_EQ(o.count, 0);
  EXPECT_TRUE(Names("Temp").empty());
}

} // namespace
} // namespace qorv
