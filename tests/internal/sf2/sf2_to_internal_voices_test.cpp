#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/level_scale.h"
#include "internal/sf2/sf2_to_internal.h"
#include "internal/sf2/sf2_to_internal_voices.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;
using sf2test::Gen;
using sf2test::Mod;

struct Sf2Voices : ::testing::Test {
  CallContext ctx;
  BankBuilder b;
  Preferences saved = Prefs();
  void TearDown() override { Prefs() = saved; }

  InternalBank Translate() {
    b.Finish(ctx);
    Sf2Bank read;
    EXPECT_TRUE(sf2test::ReadBack(ctx, sf2test::Image(ctx, b.bank), read).ok());
    InternalBank internal;
    (void)InitBankHeader(ctx, 0, &internal);
    Sf2SampleZoneUsageList usage;
    Sf2SampleRefList sorted;
    const ResultRecord r = TranslateSf2BankRecords(ctx, read, read.header.location, 0, internal, usage, sorted, {});
    EXPECT_TRUE(r.ok()) << r.code << " " << r.text;
    return internal;
  }
};

// Modulator sources: velocity (index 2) in either direction and polarity,
// and the mod wheel (a MIDI controller).
constexpr std::uint16_t kVelocityUp = 0x0002, kVelocityDown = 0x0102, kVelocityDownBipolar = 0x0302;
constexpr std::uint16_t kModWheel = 0x0081;

// Each velocity sensitivity reads the velocity modulators of its own
// destinations only, in the direction and polarity it counts.
TEST_F(Sf2Voices, VelocitySensitivitiesReadTheirOwnDestinations) {
  Prefs().DefaultModulatorConversion = 0;
  Prefs().ExplicitModulatorConversion = 0;
  struct Case {
    std::vector<Mod> mods;
    std::vector<std::pair<int, std::int32_t>> expected; // parameter, value
  };
  const std::vector<Case> cases = {
      {{{kVelocityDown, kSf2OpModEnvToPitch, 2400}}, {{35, 20}, {36, 0}, {40, 0}, {43, 0}}},
      {{{kVelocityDownBipolar, kSf2OpModEnvToPitch, 2400}}, {{35, 10}}},
      // The positive direction does not count for the pitch.
      {{{kVelocityUp, kSf2OpModEnvToPitch, 2400}}, {{35, 0}}},
      // The format's default velocity modulator is the whole sensitivity,
      // which a SoundFont target writes back as 960 cB; half of it, 480.
      {{{kVelocityDown, kSf2OpInitialAttenuation, 960}}, {{36, 100}, {35, 0}, {41, 0}}},
      {{{kVelocityDown, kSf2OpInitialAttenuation, 480}}, {{36, 100 - AttenuationToLevel(ctx, 48, 96)}}},
      {{{kVelocityUp, kSf2OpInitialFilterFc, -2700}}, {{40, -20}, {41, 0}, {34, 0}}},
      {{{kVelocityDown, kSf2OpInitialFilterQ, 480}}, {{41, 100 - AttenuationToLevel(ctx, 48, 96)}, {40, 0}}},
      {{{kVelocityDown, kSf2OpAttackVolEnv, 4000}}, {{37, 20}, {42, 0}}},
      {{{kVelocityDown, kSf2OpAttackModEnv, 4000}}, {{42, 20}, {37, 0}}},
      {{{kVelocityDown, kSf2OpFineTune, 300}}, {{38, 10}}},
      {{{kVelocityDown, kSf2OpPan, 500}}, {{39, 50}, {44, 0}}},
      // The start offsets: coarse counts 32768 fine ones, the sample is 1000 long.
      {{{kVelocityDown, kSf2OpStartOffset, 250}}, {{43, 25}}},
      {{{kVelocityDown, kSf2OpStartOffset, 250}, {kVelocityDown, kSf2OpStartCoarseOffset, 1}}, {{43, 100}}},
      // A realtime source sets the enable of its destination alone.
      {{{kModWheel, kSf2OpPan, 200}}, {{44, 1}, {39, 0}, {45, 0}}},
      {{{kModWheel, kSf2OpVibLfoToPitch, 200}}, {{48, 1}, {44, 0}}},
      {{{kModWheel, kSf2OpInitialFilterQ, 200}}, {{62, 1}, {41, 0}, {50, 0}}},
      {{{kVelocityDown, kSf2OpVibLfoToPitch, 200}}, {{48, 0}}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    b = BankBuilder();
    b.Sample("S", 1000, 0, 500);
    b.Instrument("I");
    b.InstrumentZone({{kSf2OpSampleId, 0}}, cases[k].mods);
    b.Preset("P", 0);
    b.PresetZone({{kSf2OpInstrument, 0}});
    const InternalBank bank = Translate();
    ASSERT_EQ(bank.voices.size(), 1u) << k;
    for (const auto& [index, value] : cases[k].expected)
      EXPECT_EQ(bank.voices[0].parameters[static_cast<std::size_t>(index)], value) << k << ": " << index;
  }
}

// Centibels become whole dB truncated toward zero: the attenuation, the
// sustain level and the velocity's reach on the level. The attenuation's
// centibels stay beside it for the targets of finer steps.
TEST_F(Sf2Voices, CentibelsAreTruncatedToWholeDecibels) {
  Prefs().DefaultModulatorConversion = 0;
  Prefs().ExplicitModulatorConversion = 0;
  struct Case {
    std::int32_t centibels;
    std::int32_t decibels;
  };
  const Case cases[] = {{0, 0}, {9, 0}, {15, 1}, {19, 1}, {25, 2}, {96, 9}, {964, 96}};
  for (const Case& c : cases) {
    b = BankBuilder();
    b.Sample("S", 1000, 0, 500);
    b.Instrument("I");
    b.InstrumentZone({{kSf2OpInitialAttenuation, c.centibels}, {kSf2OpSustainVolEnv, c.centibels},
                      {kSf2OpSampleId, 0}},
                     {{kVelocityDown, kSf2OpInitialAttenuation, c.centibels}});
    b.Preset("P", 0);
    b.PresetZone({{kSf2OpInstrument, 0}});
    const InternalBank bank = Translate();
    ASSERT_EQ(bank.voices.size(), 1u) << c.centibels;
    const InternalVoice& v = bank.voices[0];
    EXPECT_EQ(v.parameters[25], c.decibels) << c.centibels;
    EXPECT_EQ(v.parameters[3], AttenuationToLevel(ctx, c.decibels, 144) * 1000) << c.centibels;
    EXPECT_EQ(v.parameters[36], 100 - AttenuationToLevel(ctx, std::min(c.decibels, 96), 96)) << c.centibels;
    EXPECT_EQ(v.attenuationCentibels, c.centibels);
    EXPECT_TRUE(CentibelsStandFor(v.attenuationCentibels, v.parameters[25])) << c.centibels;
  }
}

// With effects converted to the voices, each voice takes its own zone's
// chorus send under its own preset.
TEST_F(Sf2Voices, EachVoiceTakesItsOwnChorusSend) {
  Prefs().FxToVoiceConversion = 1;
  b.Sample("S", 1000, 0, 500);
  b.Instrument("Wet");
  b.InstrumentZone({{kSf2OpChorusEffectsSend, 500}, {kSf2OpSampleId, 0}});
  b.Instrument("Dry");
  b.InstrumentZone({{kSf2OpSampleId, 0}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 0, 63}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 64, 127}, {kSf2OpInstrument, 1}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpChorusEffectsSend, 200}, {kSf2OpInstrument, 1}});
  const InternalBank bank = Translate();
  ASSERT_EQ(bank.voices.size(), 3u);
  const std::pair<std::int32_t, std::int32_t> expected[] = {{1, 25}, {0, 0}, {1, 10}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bank.voices[i].parameters[29], expected[i].first) << i;
    EXPECT_EQ(bank.voices[i].parameters[30], expected[i].second) << i;
  }
  Prefs().FxToVoiceConversion = 0;
  for (const InternalVoice& v : Translate().voices) EXPECT_EQ(v.parameters[29] + v.parameters[30], 0);
}

// A voice finds its internal sample wherever its source lies in the bank:
// a large bank of which only a few samples are played keeps the rest out
// of the internal list.
TEST_F(Sf2Voices, AVoiceFindsItsSampleFarDownALargeBank) {
  constexpr int kSamples = 60;
  for (int i = 0; i < kSamples; ++i) b.Sample("S" + std::to_string(i), 100 + static_cast<std::uint32_t>(i), 0, 50);
  const int near = 1, far = kSamples - 1;
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, far}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpSampleId, near}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const InternalBank bank = Translate();
  ASSERT_EQ(bank.voices.size(), 2u);
  std::vector<int> played;
  for (const InternalVoice& v : bank.voices) {
    const std::int32_t number = v.parameters[kVoiceSampleNumber];
    const InternalSample* sample = nullptr;
    for (const InternalSample& s : bank.samples)
      if (s.number == number) sample = &s;
    ASSERT_NE(sample, nullptr) << number;
    std::int32_t first = -1, second = -1;
    ASSERT_TRUE(DecodeItemRef(ctx, &first, &second, sample->sourceNumber).ok());
    EXPECT_EQ(sample->length, 100 + first) << "the voice's own sample";
    EXPECT_EQ(v.ownSample.length, sample->length);
    played.push_back(first);
  }
  EXPECT_EQ(played, (std::vector<int>{far, near}));
}

} // namespace
} // namespace qorv
