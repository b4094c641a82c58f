#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "internal/level_scale.h"
#include "internal/sf2/sf2_to_internal.h"
#include "internal/sf2/sf2_to_internal_presets.h"
#include "internal/sf2/sf2_to_internal_voices.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;
using sf2test::Gen;

struct Sf2Presets : ::testing::Test {
  CallContext ctx;
  BankBuilder b;
  Preferences saved = Prefs();
  void TearDown() override { Prefs() = saved; }

  // The bank as a file would give it: written and read back.
  Sf2Bank Loaded() {
    b.Finish(ctx);
    Sf2Bank read;
    EXPECT_TRUE(sf2test::ReadBack(ctx, sf2test::Image(ctx, b.bank), read).ok());
    return read;
  }
  InternalBank Translate(const Sf2Bank& bank) {
    InternalBank internal;
    (void)InitBankHeader(ctx, 0, &internal);
    Sf2SampleZoneUsageList usage;
    Sf2SampleRefList sorted;
    const ResultRecord r = TranslateSf2BankRecords(ctx, bank, bank.header.location, 0, internal, usage, sorted, {});
    EXPECT_TRUE(r.ok()) << r.code << " " << r.text;
    return internal;
  }
  // One preset playing one instrument whose zones the caller gives.
  void OneInstrument(const std::vector<std::vector<Gen>>& zones, const std::string& name = "Piano") {
    b.Instrument(name);
    for (const auto& z : zones) b.InstrumentZone(z);
    b.Preset("P", 0);
    b.PresetZone({{kSf2OpInstrument, 0}});
  }
};

// A SoundFont's preset names of up to 20 characters in the 16 the
// translation keeps: two that would be one name once cut stay apart by
// their last word, a name that fits or is cut alone is kept as before.
TEST_F(Sf2Presets, PresetNamesCutTo16StayApart) {
  b.Sample("S", 1000, 0, 500);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleId, 0}});
  const char* names[] = {"Strings Ensemble A", "Strings Ensemble B", "Acoustic Grand Piano", "Warm Pad"};
  for (int i = 0; i < 4; ++i) {
    b.Preset(names[i], i);
    b.PresetZone({{kSf2OpInstrument, 0}});
  }
  const InternalBank bank = Translate(Loaded());
  ASSERT_EQ(bank.presets.size(), 4u);
  std::vector<std::string> got;
  for (const PresetNode& node : bank.presets) got.push_back(node.preset ? node.preset->name : "-");
  EXPECT_EQ(got, (std::vector<std::string>{"Strings Ensemb A", "Strings Ensemb B", "Acoustic Grand P", "Warm Pad"}));
}

TEST_F(Sf2Presets, KeyRunsBecomeVoicegroups) {
  struct Case {
    int low, high;
    std::vector<std::int32_t> firstKeys; // the first key (21..108) of each voicegroup
    int withVoice;                       // the voicegroup with the voice
  };
  for (const Case& c : {Case{0, 127, {21}, 0}, Case{60, 72, {21, 60, 73}, 1}}) {
    b = BankBuilder();
    b.Sample("S", 1000, 0, 500);
    OneInstrument({{{kSf2OpKeyRange, c.low, c.high}, {kSf2OpSampleId, 0}}});
    const InternalBank bank = Translate(Loaded());
    ASSERT_EQ(bank.presets.size(), 1u);
    const InternalPreset& p = *bank.presets[0].preset;
    ASSERT_EQ(p.voicegroups.size(), c.firstKeys.size());
    ASSERT_EQ(bank.voices.size(), 1u);
    for (std::size_t g = 0; g < c.firstKeys.size(); ++g) {
      EXPECT_EQ(p.keyMap[static_cast<std::size_t>(c.firstKeys[g] - 21)], static_cast<std::int32_t>(g));
      EXPECT_EQ(p.voicegroups[g].name, "VG " + std::to_string(g));
      EXPECT_EQ(p.voicegroups[g].priVoice, static_cast<int>(g) == c.withVoice ? bank.voices[0].number : -1);
      EXPECT_EQ(p.voicegroups[g].secVoice, -1);
    }
    EXPECT_EQ(bank.voices[0].name, "Piano_0");
  }
}

TEST_F(Sf2Presets, VelocityLayersMakeAVelocitySwitch) {
  b.Sample("S", 1000, 0, 500);
  OneInstrument({{{kSf2OpVelRange, 0, 63}, {kSf2OpSampleId, 0}}, {{kSf2OpVelRange, 64, 127}, {kSf2OpSampleId, 0}}});
  const InternalBank bank = Translate(Loaded());
  const InternalPreset& p = *bank.presets[0].preset;
  ASSERT_EQ(p.voicegroups.size(), 1u);
  ASSERT_EQ(bank.voices.size(), 2u);
  EXPECT_NE(p.voicegroups[0].secVoice, -1);
  EXPECT_EQ(p.voicegroups[0].crossfadeType, 2);
  EXPECT_EQ(p.voicegroups[0].crossfadeDirection, 1);
  // The two layers' velocity ranges are the preset's PRI and SEC ranges.
  EXPECT_EQ(p.parameters[58], 0);
  EXPECT_EQ(p.parameters[59], 63);
  EXPECT_EQ(p.parameters[60], 64);
  EXPECT_EQ(p.parameters[61], 127);
}

TEST_F(Sf2Presets, RootKeysAndExclusiveClasses) {
  Prefs().ExclusiveClassToTarget = 3;
  b.Sample("S", 1000, 0, 500);
  b.Sample("NoKey", 1000, 0, 500);
  b.bank.samples[1].rootKey = 255;
  b.Sample("High", 1000, 0, 500);
  b.bank.samples[2].rootKey = 120;
  OneInstrument({{{kSf2OpKeyRange, 0, 40}, {kSf2OpOverridingRootKey, 60}, {kSf2OpExclusiveClass, 5}, {kSf2OpSampleId, 0}},
                 {{kSf2OpKeyRange, 41, 80}, {kSf2OpExclusiveClass, 9}, {kSf2OpSampleId, 1}},
                 {{kSf2OpKeyRange, 81, 127}, {kSf2OpSampleId, 2}}});
  const InternalBank bank = Translate(Loaded());
  const InternalPreset& p = *bank.presets[0].preset;
  ASSERT_EQ(p.voicegroups.size(), 3u);
  EXPECT_EQ(p.voicegroups[0].priSlot[1], 39);
  EXPECT_EQ(p.voicegroups[1].priSlot[1], 39);
  EXPECT_EQ(p.voicegroups[2].priSlot[1], 87);
  EXPECT_EQ(p.voicegroups[0].priSlot[2], 1);
  EXPECT_EQ(p.voicegroups[0].priSlot[3], 1);
  EXPECT_EQ(p.voicegroups[1].priSlot[2], 65);
  EXPECT_EQ(p.voicegroups[2].priSlot[2], 1);
  EXPECT_EQ(p.voicegroups[2].priSlot[3], 128);
  // Classes set the mono flag of the voices too.
  EXPECT_EQ(bank.voices[0].parameters[52], 1);
  EXPECT_EQ(bank.voices[2].parameters[52], 0);
}

// Three classes are spread over four channel groups, in the order of the
// class numbers.
TEST_F(Sf2Presets, ThreeExclusiveClassesTakeChannelsOneThirtyThreeAndSixtyFive) {
  Prefs().ExclusiveClassToTarget = 3;
  b.Sample("S", 1000, 0, 500);
  OneInstrument({{{kSf2OpKeyRange, 0, 40}, {kSf2OpExclusiveClass, 9}, {kSf2OpSampleId, 0}},
                 {{kSf2OpKeyRange, 41, 80}, {kSf2OpExclusiveClass, 3}, {kSf2OpSampleId, 0}},
                 {{kSf2OpKeyRange, 81, 127}, {kSf2OpExclusiveClass, 5}, {kSf2OpSampleId, 0}}});
  const InternalBank bank = Translate(Loaded());
  const InternalPreset& p = *bank.presets[0].preset;
  ASSERT_EQ(p.voicegroups.size(), 3u);
  std::vector<std::int32_t> channels;
  for (const InternalVoicegroup& g : p.voicegroups) {
    EXPECT_EQ(g.priSlot[2], g.priSlot[3]);
    channels.push_back(g.priSlot[2]);
  }
  EXPECT_EQ(channels, (std::vector<std::int32_t>{65, 1, 33}));
}

TEST_F(Sf2Presets, VoiceParametersFromGeneratorsAndModulators) {
  struct Case {
    int defaults; // DefaultModulatorConversion
    std::vector<Gen> gens;
    int index;
    std::int32_t value;
  };
  const std::vector<Case> cases = {
      {2, {{37, 0}}, 3, 100000},    {2, {{37, 1440}}, 3, 0},  {2, {{29, 1000}}, 8, 0},
      {2, {{9, 2000}}, 20, -1}, {2, {{5, -130}}, 23, 100}, {2, {{7, -3400}}, 33, -100},
      {2, {{17, 250}}, 28, 50},     {2, {}, 40, 17},            {0, {}, 40, 0},
      {2, {{22, -32768}}, 15, 1000000 / 1}, // a frequency below the range: the longest period
  };
  for (const Case& c : cases) {
    b = BankBuilder();
    Prefs().DefaultModulatorConversion = c.defaults;
    b.Sample("S", 1000, 0, 500);
    std::vector<Gen> gens = c.gens;
    gens.push_back({kSf2OpSampleId, 0});
    OneInstrument({gens});
    const Sf2Bank loaded = Loaded();
    const InternalBank bank = Translate(loaded);
    ASSERT_EQ(bank.voices.size(), 1u);
    // A resonance above 960 centibels counts as 960.
    const std::int32_t expected = c.value != -1 ? c.value : 100 - AttenuationToLevel(ctx, 96, 96);
    EXPECT_EQ(bank.voices[0].parameters[static_cast<std::size_t>(c.index)], expected) << c.index;
  }
}

// What the preset zone adds counts in the voice, each voice under the zone
// that plays it; the zone's offsets and loop mode move its own sample.
TEST_F(Sf2Presets, AVoiceTakesWhatItsPresetZoneAddsAndItsZoneOffsets) {
  constexpr int kSustainVolEnv = 37;
  b.Sample("S", 1000, 200, 500);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpPan, 100}, {kSf2OpCoarseTune, 2}, {kSustainVolEnv, 100}, {kSf2OpStartOffset, 100},
                    {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpKeyRange, 0, 63}, {kSf2OpPan, 150}, {kSf2OpCoarseTune, 1}, {kSustainVolEnv, 200},
                {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 64, 127}, {kSf2OpPan, -100}, {kSf2OpInstrument, 0}});
  const InternalBank bank = Translate(Loaded());
  ASSERT_EQ(bank.voices.size(), 2u);
  struct Expected {
    std::int32_t pan, tune, level;
  };
  const Expected expected[] = {{50, 300, AttenuationToLevel(ctx, 30, 144) * 1000},
                               {0, 200, AttenuationToLevel(ctx, 10, 144) * 1000}};
  for (std::size_t i = 0; i < 2; ++i) {
    const InternalVoice& v = bank.voices[i];
    EXPECT_EQ(v.parameters[28], expected[i].pan) << i;
    EXPECT_EQ(v.parameters[26], expected[i].tune) << i;
    EXPECT_EQ(v.parameters[3], expected[i].level) << i;
    EXPECT_EQ(v.parameters[kVoiceOwnSampleUsed], 1) << i;
    EXPECT_EQ(v.ownSample.status, kItemValid);
    EXPECT_EQ(v.ownSample.start, 100);
    EXPECT_EQ(v.ownSample.length, 900);
    EXPECT_EQ(v.ownSample.loopStart, 100);
    EXPECT_EQ(v.ownSample.loopLength, 300);
    EXPECT_EQ(v.ownSample.loopOn, 1);
    EXPECT_EQ(v.ownSample.releaseLoopOn, 1);
    EXPECT_EQ(v.ownSample.name, bank.samples[0].name);
    EXPECT_EQ(v.ownSample.wavPath, bank.samples[0].wavPath);
  }
}

// A voice counts its zone's own modulators with what its preset zone adds
// to them: one instrument under two presets gives two voices.
TEST_F(Sf2Presets, AVoiceCountsTheModulatorsOfItsZoneUnderItsPreset) {
  Prefs().DefaultModulatorConversion = 0;
  Prefs().ExplicitModulatorConversion = 0;
  constexpr std::uint16_t kKeyNumber = 0x0003, kModWheel = 0x0081;
  b.Sample("S", 1000, 200, 500);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleId, 0}}, {{kKeyNumber, kSf2OpInitialFilterFc, 3000}, {kModWheel, kSf2OpPan, 200}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}}, {{kKeyNumber, kSf2OpInitialFilterFc, 1200}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const InternalBank bank = Translate(Loaded());
  ASSERT_EQ(bank.voices.size(), 2u);
  EXPECT_EQ(bank.voices[0].parameters[34], 4200 / 60);
  EXPECT_EQ(bank.voices[1].parameters[34], 3000 / 60);
  for (const InternalVoice& v : bank.voices) {
    EXPECT_EQ(v.parameters[44], 1); // the mod wheel moves the pan
    EXPECT_EQ(v.parameters[45], 0);
  }
}

TEST_F(Sf2Presets, WithoutConvertedModulatorsTheirParametersAreZero) {
  Prefs().DefaultModulatorConversion = 0;
  b.Sample("S", 1000, 0, 500);
  OneInstrument({{{kSf2OpSampleId, 0}}});
  const InternalBank bank = Translate(Loaded());
  ASSERT_EQ(bank.voices.size(), 1u);
  for (int i = 34; i <= 51; ++i) EXPECT_EQ(bank.voices[0].parameters[static_cast<std::size_t>(i)], 0) << i;
  EXPECT_EQ(bank.voices[0].parameters[62], 0);
  // With the defaults but those of MIDI controllers: pitch wheel to fine
  // tune and channel pressure to vibrato, and the concave velocity curve.
  Prefs().DefaultModulatorConversion = 2;
  const InternalBank again = Translate(Loaded());
  const InternalPreset& p = *again.presets[0].preset;
  EXPECT_EQ(p.parameters[0], 1);
  EXPECT_EQ(p.parameters[2], 4);
  EXPECT_EQ(p.parameters[1], 0);
  EXPECT_EQ(p.parameters[46], 6);
  EXPECT_EQ(p.parameters[25], -1);
}

TEST_F(Sf2Presets, AVoiceNameKeepsTheInstrumentName) {
  b.Sample("S", 1000, 0, 500);
  OneInstrument({{{kSf2OpSampleId, 0}}});
  const Sf2Bank loaded = Loaded();
  InternalBank bank = Translate(loaded);
  ASSERT_EQ(bank.voices.size(), 1u);
  InternalVoice v = bank.voices[0];
  v.number = 12;
  v.status = kSf2VoicePaired;
  ASSERT_TRUE(TranslateSf2Voice(ctx, loaded, *bank.presets[0].preset, bank.samples, v).ok());
  EXPECT_EQ(v.name, "Piano_12");
  // A voice no preset plays stops the translation.
  bank.voices.push_back(v);
  EXPECT_EQ(TranslateSf2Voices(ctx, loaded, bank.presets, bank.samples, bank.voices).code, 2552);
}

TEST_F(Sf2Presets, AnInvalidPresetKeepsItsNameOnly) {
  b.Sample("S", 1000, 0, 500);
  OneInstrument({{{kSf2OpSampleId, 0}}});
  Sf2Bank loaded = Loaded();
  loaded.presets[0].status = 3;
  const InternalBank bank = Translate(loaded);
  ASSERT_EQ(bank.presets.size(), 1u);
  EXPECT_EQ(bank.presets[0].preset->status, kItemEmpty);
  EXPECT_EQ(bank.presets[0].preset->name, "P");
  EXPECT_TRUE(bank.presets[0].preset->voicegroups.empty());
  EXPECT_TRUE(bank.voices.empty());
}

// Presets sharing instruments through several zones each, with global zones
// at both levels: what a whole bank's translation keeps from one preset to
// the next must give every preset the key layers and key ranges it has on
// its own.
TEST_F(Sf2Presets, SharedInstrumentsGiveEachPresetItsOwnKeyLayers) {
  for (const char* name : {"A", "B", "C", "D"}) b.Sample(name, 1000, 0, 500);
  b.Instrument("Keys");
  b.InstrumentZone({{kSf2OpKeyRange, 10, 120}, {kSf2OpCoarseTune, 3}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 47}, {kSf2OpSampleId, 0}});
  b.InstrumentZone({{kSf2OpKeyRange, 48, 71}, {kSf2OpSampleId, 1}});
  b.InstrumentZone({{kSf2OpKeyRange, 72, 127}, {kSf2OpSampleId, 2}});
  b.InstrumentZone({{kSf2OpSampleId, 3}}); // the global zone's keys
  b.Instrument("Pad");
  b.InstrumentZone({{kSf2OpKeyRange, 30, 90}, {kSf2OpVelRange, 0, 63}, {kSf2OpSampleId, 1}});
  b.InstrumentZone({{kSf2OpKeyRange, 30, 90}, {kSf2OpVelRange, 64, 127}, {kSf2OpSampleId, 2}});
  b.Instrument("Bass");
  b.InstrumentZone({{kSf2OpKeyRange, 20, 40}, {kSf2OpSampleId, 0}});
  b.InstrumentZone({{kSf2OpKeyRange, 41, 60}, {kSf2OpSampleId, 3}});
  b.Preset("Split", 0);
  b.PresetZone({{kSf2OpKeyRange, 24, 100}, {kSf2OpPan, 100}});
  b.PresetZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpCoarseTune, -12}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Preset("Layer", 1);
  b.PresetZone({{kSf2OpKeyRange, 36, 50}, {kSf2OpInstrument, 2}});
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Preset("Pads", 2);
  b.PresetZone({{kSf2OpKeyRange, 50, 80}, {kSf2OpInstrument, 1}});
  b.PresetZone({{kSf2OpInstrument, 2}});
  b.PresetZone({{kSf2OpKeyRange, 100, 110}, {kSf2OpInstrument, 2}}); // no key of the instrument's
  const Sf2Bank bank = Loaded();
  ASSERT_EQ(bank.presets.size(), 3u);

  std::vector<Sf2KeyLayerMaps> alone(bank.presets.size());
  std::vector<std::pair<int, int>> ranges;
  for (std::size_t p = 0; p < bank.presets.size(); ++p)
    ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, bank, bank.presets[p], &alone[p]).ok());
  for (const Sf2Zone& z : bank.presetZones) {
    const int preset = z.number < 4 ? 0 : z.number < 6 ? 1 : 2;
    std::pair<int, int> keys{-5, -5};
    ASSERT_TRUE(GetSf2ZoneKeyRange(ctx, &keys.first, &keys.second, bank, z.number, 'P', preset, -1).ok());
    ranges.push_back(keys);
  }
  EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{
                        {0, 127}, {0, 59}, {60, 127}, {30, 90}, {36, 50}, {0, 127}, {50, 80}, {20, 60}, {-1, -1}}));
  {
    Sf2GeneratorMemo memo(bank); // as the bank's translation keeps it
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t p = 0; p < bank.presets.size(); ++p) {
        SCOPED_TRACE(::testing::Message() << "preset " << p << " pass " << pass);
        memo.DropPresetParts();
        Sf2KeyLayerMaps kept;
        ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, {bank, &memo}, bank.presets[p], &kept).ok());
        EXPECT_EQ(kept.instrument, alone[p].instrument);
        EXPECT_EQ(kept.zone, alone[p].zone);
        EXPECT_EQ(kept.presetZone, alone[p].presetZone);
        for (const Sf2Zone& z : bank.presetZones) {
          const int preset = z.number < 4 ? 0 : z.number < 6 ? 1 : 2;
          if (preset != static_cast<int>(p)) continue;
          std::pair<int, int> keys{-5, -5};
          ASSERT_TRUE(
              GetSf2ZoneKeyRange(ctx, &keys.first, &keys.second, {bank, &memo}, z.number, 'P', preset, -1, -1).ok());
          EXPECT_EQ(keys, ranges[static_cast<std::size_t>(z.number)]) << "preset zone " << z.number;
        }
      }
  }
  // Key 40 of "Split": the two velocity layers of the pad, which holds the
  // most keys of the preset's instruments.
  EXPECT_EQ(alone[0].zone[40], (std::array<std::int32_t, 2>{5, 6}));
  EXPECT_EQ(alone[0].presetZone[40], (std::array<std::int32_t, 2>{3, 3}));
  std::vector<int> layered; // the keys with two layers, per preset
  for (const Sf2KeyLayerMaps& m : alone)
    layered.push_back(
        static_cast<int>(std::count_if(m.zone.begin(), m.zone.end(), [](const auto& k) { return k[1] != -1; })));
  EXPECT_EQ(layered, (std::vector<int>{111, 111, 31}));
  const InternalBank translated = Translate(bank);
  ASSERT_EQ(translated.presets.size(), 3u);
  std::vector<std::size_t> groups;
  for (const PresetNode& n : translated.presets) groups.push_back(n.preset->voicegroups.size());
  EXPECT_EQ(groups, (std::vector<std::size_t>{3, 3, 5}));
  EXPECT_EQ(translated.voices.size(), 14u);
}

// The key layers a preset's translation makes from its zones' key ranges
// (while the translation's memo lives) against those of the walk over every
// key (without one), over odd banks: stereo pairs, a preset playing one
// instrument twice, global zones at both levels and a second one, zones
// without or with reversed key ranges, invalid zones and broken links.
TEST_F(Sf2Presets, KeyLayersFromRangesMatchTheWalkOverEveryKey) {
  // The shared instruments: 0 split with a global zone, 1 velocity layers,
  // 2 a stereo pair and a mono layer.
  const auto instruments = [this] {
    for (const char* name : {"A", "B", "C", "D"}) b.Sample(name, 1000, 0, 500);
    const int left = b.Sample("L", 1000, 0, 500, 2, 5);
    b.Sample("R", 1000, 0, 500, 3, left);
    b.Instrument("Keys");
    b.InstrumentZone({{kSf2OpKeyRange, 10, 120}, {kSf2OpCoarseTune, 3}});
    b.InstrumentZone({{kSf2OpKeyRange, 0, 47}, {kSf2OpSampleId, 0}});
    b.InstrumentZone({{kSf2OpKeyRange, 48, 71}, {kSf2OpSampleId, 1}});
    b.InstrumentZone({{kSf2OpKeyRange, 72, 127}, {kSf2OpSampleId, 2}});
    b.InstrumentZone({{kSf2OpSampleId, 3}});
    b.Instrument("Pad");
    b.InstrumentZone({{kSf2OpKeyRange, 30, 90}, {kSf2OpVelRange, 0, 63}, {kSf2OpSampleId, 1}});
    b.InstrumentZone({{kSf2OpKeyRange, 30, 90}, {kSf2OpVelRange, 64, 127}, {kSf2OpSampleId, 2}});
    b.InstrumentZone({{kSf2OpKeyRange, 40, 50}, {kSf2OpSampleId, 3}});
    b.Instrument("Stereo");
    b.InstrumentZone({{kSf2OpKeyRange, 20, 100}, {kSf2OpSampleId, 4}});
    b.InstrumentZone({{kSf2OpKeyRange, 20, 100}, {kSf2OpSampleId, 5}});
    b.InstrumentZone({{kSf2OpKeyRange, 60, 64}, {kSf2OpSampleId, 0}});
    b.InstrumentZone({{kSf2OpKeyRange, 90, 30}, {kSf2OpSampleId, 1}}); // reversed: no key
  };
  struct Case {
    const char* name;
    std::function<void()> presets;
    std::function<void(Sf2Bank&)> damage; // after loading; nullptr: none
  };
  const std::vector<Case> cases = {
      {"plain layers",
       [this] {
         b.Preset("Split", 0);
         b.PresetZone({{kSf2OpKeyRange, 24, 100}, {kSf2OpPan, 100}});
         b.PresetZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpInstrument, 0}});
         b.PresetZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpCoarseTune, -12}, {kSf2OpInstrument, 0}});
         b.PresetZone({{kSf2OpInstrument, 1}});
         b.Preset("Three", 1);
         b.PresetZone({{kSf2OpInstrument, 2}});
         b.PresetZone({{kSf2OpKeyRange, 36, 80}, {kSf2OpInstrument, 1}});
         b.PresetZone({{kSf2OpInstrument, 0}});
       },
       nullptr},
      {"one instrument twice, overlapping",
       [this] {
         b.Preset("Twice", 0);
         b.PresetZone({{kSf2OpKeyRange, 40, 90}, {kSf2OpInstrument, 1}});
         b.PresetZone({{kSf2OpKeyRange, 20, 60}, {kSf2OpInstrument, 1}});
         b.PresetZone({{kSf2OpKeyRange, 101, 110}, {kSf2OpInstrument, 2}}); // no key of the instrument's
         b.PresetZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpInstrument, 0}});
       },
       nullptr},
      {"an instrument without zones",
       [this] {
         b.Preset("Bare", 0);
         b.PresetZone({{kSf2OpInstrument, 1}});
         b.PresetZone({{kSf2OpInstrument, 0}});
       },
       [](Sf2Bank& bank) { bank.instruments[1].zoneCount = 0; }},
      {"stereo pair first",
       [this] {
         b.Preset("Wide", 0);
         b.PresetZone({{kSf2OpInstrument, 2}});
         b.PresetZone({{kSf2OpKeyRange, 50, 70}, {kSf2OpInstrument, 0}});
       },
       nullptr},
      {"second global zones",
       [this] {
         b.Preset("Globals", 0);
         b.PresetZone({{kSf2OpPan, 20}});
         b.PresetZone({{kSf2OpKeyRange, 30, 70}, {kSf2OpInstrument, 1}});
         b.PresetZone({{kSf2OpKeyRange, 10, 20}, {kSf2OpPan, -20}});
         b.PresetZone({{kSf2OpInstrument, 0}});
         b.Preset("Plain", 1);
         b.PresetZone({{kSf2OpInstrument, 0}});
       },
       [](Sf2Bank& bank) { bank.instrumentZones[2].isGlobal = 1; }},
      {"invalid zones",
       [this] {
         b.Preset("Holes", 0);
         b.PresetZone({{kSf2OpKeyRange, 0, 70}, {kSf2OpInstrument, 0}});
         b.PresetZone({{kSf2OpInstrument, 1}});
         b.PresetZone({{kSf2OpInstrument, 2}});
       },
       [](Sf2Bank& bank) {
         bank.presetZones[1].status = 3;
         bank.instrumentZones[2].status = 3;
         bank.instrumentZones[9].status = 3;
       }},
      {"a link to no instrument",
       [this] {
         b.Preset("Fine", 0);
         b.PresetZone({{kSf2OpInstrument, 1}});
         b.Preset("Broken", 1);
         b.PresetZone({{kSf2OpInstrument, 0}});
         b.PresetZone({{kSf2OpInstrument, 2}});
       },
       [](Sf2Bank& bank) { bank.presetGenerators.back().amount = 40; }},
      {"an invalid instrument",
       [this] {
         b.Preset("Odd", 0);
         b.PresetZone({{kSf2OpInstrument, 2}});
         b.PresetZone({{kSf2OpInstrument, 1}});
       },
       [](Sf2Bank& bank) { bank.instruments[1].status = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b = BankBuilder();
    instruments();
    c.presets();
    Sf2Bank bank = Loaded();
    if (c.damage) c.damage(bank);
    std::vector<Sf2KeyLayerMaps> walked(bank.presets.size());
    std::vector<std::int32_t> walkedCodes;
    for (std::size_t p = 0; p < bank.presets.size(); ++p)
      walkedCodes.push_back(BuildSf2KeyLayerMaps(ctx, bank, bank.presets[p], &walked[p]).code);
    // Each case plays keys in its first preset (or fails there).
    const auto played = [](const Sf2KeyLayerMaps& m) {
      return std::count_if(m.zone.begin(), m.zone.end(), [](const auto& k) { return k[0] != -1; });
    };
    if (walkedCodes[0] == 0) {
      EXPECT_GT(played(walked[0]), 0);
    }
    Sf2GeneratorMemo memo(bank); // as the bank's translation keeps it, over every preset
    for (std::size_t p = 0; p < bank.presets.size(); ++p) {
      SCOPED_TRACE(::testing::Message() << "preset " << p);
      memo.DropPresetParts();
      Sf2KeyLayerMaps ranged;
      const ResultRecord r = BuildSf2KeyLayerMaps(ctx, {bank, &memo}, bank.presets[p], &ranged);
      EXPECT_EQ(r.code, walkedCodes[p]) << r.text;
      if (!r.ok()) continue;
      EXPECT_EQ(ranged.preset, walked[p].preset);
      EXPECT_EQ(ranged.instrument, walked[p].instrument);
      EXPECT_EQ(ranged.zone, walked[p].zone);
      EXPECT_EQ(ranged.presetZone, walked[p].presetZone);
      EXPECT_EQ(ranged.leftOut, walked[p].leftOut);
    }
  }
  // Not every case is left to the walk: a plain preset's layers come from
  // the ranges, without the per-key maps of the walk. Key 40 of "Split"
  // plays the pad's velocity layers; key 60 of "Wide" the left side of the
  // stereo pair, whose right side it plays along, and the mono layer.
  struct Played {
    std::string kase;
    int key;
    std::array<std::int32_t, 2> zones;
  };
  for (const Played& want : {Played{"plain layers", 40, {5, 6}}, Played{"stereo pair first", 60, {8, 10}}}) {
    SCOPED_TRACE(want.kase);
    const auto c = std::find_if(cases.begin(), cases.end(), [&](const Case& k) { return k.name == want.kase; });
    ASSERT_NE(c, cases.end());
    b = BankBuilder();
    instruments();
    c->presets();
    const Sf2Bank bank = Loaded();
    Sf2GeneratorMemo memo(bank);
    Sf2KeyLayerMaps ranged;
    ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, {bank, &memo}, bank.presets[0], &ranged).ok());
    EXPECT_TRUE(memo.presetKeyMaps[0].empty());
    EXPECT_EQ(ranged.zone[static_cast<std::size_t>(want.key)], want.zones);
  }
}

// A zone plays its own sample alone, though the sample is one side of a
// linked stereo pair: a player sounds only the zones it has, so the voice is
// mono unless a zone of its instrument plays the other side with it. Each
// case gives the channels of the samples of the preset's voices, key by key
// from key 21 (the first key area's voices first).
TEST_F(Sf2Presets, AZoneOfOneSideOfAStereoPairPlaysThatSideAlone) {
  struct Case {
    const char* name;
    std::function<void()> presets;
    std::vector<std::int32_t> channels; // PRI then SEC of each voicegroup with a voice
  };
  const std::vector<Case> cases = {
      {"both sides in one instrument", [this] {
         b.Instrument("Both");
         b.InstrumentZone({{kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpSampleId, 1}});
         b.Preset("P", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }, {2}},
      {"the left side alone", [this] {
         b.Instrument("Left");
         b.InstrumentZone({{kSf2OpSampleId, 1}});
         b.Preset("P", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }, {1}},
      {"the right side alone on some keys", [this] {
         b.Instrument("Split");
         b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, 0}});
         b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, 1}});
         b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpSampleId, 0}});
         b.Preset("P", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
       }, {2, 1}},
      {"the sides in two instruments", [this] {
         b.Instrument("R");
         b.InstrumentZone({{kSf2OpSampleId, 0}});
         b.Instrument("L");
         b.InstrumentZone({{kSf2OpSampleId, 1}});
         b.Preset("P", 0);
         b.PresetZone({{kSf2OpInstrument, 0}});
         b.PresetZone({{kSf2OpInstrument, 1}});
       }, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b = BankBuilder();
    const int right = b.Sample("S R", 1000, 0, 500, 2, 1);
    b.Sample("S L", 1000, 0, 500, 3, right);
    c.presets();
    const InternalBank bank = Translate(Loaded());
    ASSERT_EQ(bank.presets.size(), 1u);
    std::vector<std::int32_t> channels;
    for (const InternalVoicegroup& g : bank.presets[0].preset->voicegroups)
      for (const std::int32_t number : {g.priVoice, g.secVoice}) {
        if (number == -1) continue;
        const auto v = std::find_if(bank.voices.begin(), bank.voices.end(),
                                    [&](const InternalVoice& x) { return x.number == number; });
        ASSERT_NE(v, bank.voices.end());
        const auto s = std::find_if(bank.samples.begin(), bank.samples.end(), [&](const InternalSample& x) {
          return x.number == v->parameters[kVoiceSampleNumber];
        });
        ASSERT_NE(s, bank.samples.end());
        channels.push_back(s->channels);
      }
    EXPECT_EQ(channels, c.channels);
  }
}

// At a crowded key the layers go to the zones that carry the note, a sample
// once: a zone of one side of a stereo pair that plays that side alone does
// not play its partner, so a zone that plays the partner is no double of it.
TEST_F(Sf2Presets, ACrowdedKeyKeepsBothLoneSidesOfAStereoPair) {
  const int right = b.Sample("S R", 4000, 100, 3900, 2, 1); // 0
  b.Sample("S L", 4000, 100, 3900, 3, right);              // 1
  b.Sample("Short", 1000, 0, 0);                      // 2
  b.Instrument("Other");
  b.InstrumentZone({{kSf2OpSampleId, 2}}); // zone 0
  b.Instrument("Left");
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, 1}}); // zone 1: looped, held on
  b.Instrument("Right");
  b.InstrumentZone({{kSf2OpSampleId, 0}}); // zone 2
  b.Preset("P", 0);
  // The first two met leave out the looped one: the layers are chosen again.
  for (const int i : {0, 2, 1}) b.PresetZone({{kSf2OpInstrument, i}});
  const Sf2Bank bank = Loaded();
  for (const bool ranges : {false, true}) {
    SCOPED_TRACE(ranges ? "by ranges" : "key by key");
    std::optional<Sf2GeneratorMemo> memo;
    if (ranges) memo.emplace(bank);
    Sf2KeyLayerMaps m;
    ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, {bank, ranges ? &*memo : nullptr}, bank.presets[0], &m).ok());
    EXPECT_EQ(m.zone[60], (std::array<std::int32_t, 2>{1, 2}));
  }
}

// A key that plays more zones than its two layers hold gives them to those
// that carry the note, a looped one first, then the longest, a sample once
// while another is left; the samples left out are listed for the key, and
// the preset keeps them by key, also a sample a layer kept plays where a
// zone left out doubles it at the same velocities. The walk over every key
// and the one by key ranges choose alike; where the first two zones play
// everything the key plays, they keep the layers as they come.
TEST_F(Sf2Presets, AKeyOfMoreZonesThanLayersKeepsThoseThatCarryTheNote) {
  b.Sample("Short", 1000, 0, 0);              // 0: one-shot
  b.Sample("Long", 4000, 0, 0);               // 1: one-shot, longer
  b.Sample("Held", 2000, 100, 1900);          // 2: looped
  b.Instrument("Attacks");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 80}, {kSf2OpSampleId, 0}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 80}, {kSf2OpSampleId, 1}});
  b.InstrumentZone({{kSf2OpKeyRange, 40, 59}, {kSf2OpSampleId, 0}});
  b.InstrumentZone({{kSf2OpKeyRange, 40, 59}, {kSf2OpSampleId, 0}});
  b.Instrument("Hold");
  b.InstrumentZone({{kSf2OpKeyRange, 40, 80}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 2}});
  b.Preset("Layers", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Preset("Twins", 1);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 40, 59}, {kSf2OpInstrument, 0}});
  b.Preset("Velocity twins", 2);
  b.PresetZone({{kSf2OpVelRange, 0, 63}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 40, 59}, {kSf2OpVelRange, 64, 127}, {kSf2OpInstrument, 0}});
  const Sf2Bank bank = Loaded();
  Sf2KeyLayerMaps walked, ranged;
  ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, bank, bank.presets[0], &walked).ok());
  {
    Sf2GeneratorMemo memo(bank);
    ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, {bank, &memo}, bank.presets[0], &ranged).ok());
  }
  for (const Sf2KeyLayerMaps* m : {&walked, &ranged}) {
    // Keys 60-80: the looped zone and the longer one-shot; the short one left out.
    EXPECT_EQ(m->zone[70], (std::array<std::int32_t, 2>{4, 1}));
    EXPECT_EQ(m->leftOut[70], (std::vector<std::int32_t>{0}));
    // Keys 40-59: the looped zone, then the short sample once; its second
    // zone, which doubles it, left out.
    EXPECT_EQ(m->zone[50], (std::array<std::int32_t, 2>{4, 2}));
    EXPECT_EQ(m->leftOut[50], (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(m->leftOut[30].empty());
  }
  // The same zones reached through two preset zones sound together: the
  // first two keep the layers, the doubles are left out. Through preset
  // zones of other velocities they play what the layers play, at those
  // velocities: nothing left out.
  for (const std::size_t p : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(bank.presets[p].name);
    for (const bool ranges : {false, true}) {
      std::optional<Sf2GeneratorMemo> memo;
      if (ranges) memo.emplace(bank);
      Sf2KeyLayerMaps twins;
      ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, {bank, memo ? &*memo : nullptr}, bank.presets[p], &twins).ok());
      EXPECT_EQ(twins.zone[50], (std::array<std::int32_t, 2>{2, 3}));
      EXPECT_EQ(twins.leftOut[50], p == 1 ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{});
      EXPECT_TRUE(twins.leftOut[70].empty());
    }
  }
  const InternalBank translated = Translate(bank);
  ASSERT_FALSE(translated.presets.empty());
  const InternalPreset& layers = *translated.presets[0].preset;
  std::vector<std::int32_t> keys;
  for (const LeftOutLayer& l : layers.leftOutLayers) {
    std::int32_t sample = -1, second = -1;
    ASSERT_TRUE(DecodeItemRef(ctx, &sample, &second, l.sampleSource).ok());
    EXPECT_EQ(sample, 0);
    keys.push_back(l.key);
  }
  std::vector<std::int32_t> want(41);
  std::iota(want.begin(), want.end(), 40 - 21);
  EXPECT_EQ(keys, want);
}

// A key of three zones, one held in an instrument of its own and two
// velocity layers of one sample: the second layer plays in the voice of the
// first at its velocities. Where it plays another note there (another
// pitch at the key, a loop where the first plays once or the other way),
// the key plays the first layer's note at its velocities: the layer is
// left out at those velocities alone, for the report to name; where it
// plays the same note, or a few cents apart, nothing is left out.
TEST_F(Sf2Presets, AVelocityLayerOfAnotherNoteFoldedIntoItsSampleIsLeftOutAtItsVelocities) {
  struct Case {
    const char* name;
    std::vector<Gen> upper; // the second layer's own generators
    bool leftOut;
    int key = 60; // a key it plays off on where it does
  };
  const std::vector<Case> cases = {
      {"the same note", {{kSf2OpSampleModes, 1}}, false},
      {"8 cents apart", {{kSf2OpFineTune, 8}, {kSf2OpSampleModes, 1}}, false},
      {"another root", {{kSf2OpOverridingRootKey, 48}, {kSf2OpSampleModes, 1}}, true},
      {"a fifth up", {{kSf2OpCoarseTune, 7}, {kSf2OpSampleModes, 1}}, true},
      {"another scale tuning", {{kSf2OpScaleTuning, 50}, {kSf2OpSampleModes, 1}}, true, 72},
      {"played once", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b = BankBuilder();
    b.Sample("Held", 2000, 100, 1900);   // 0
    b.Sample("Layers", 4000, 100, 3900); // 1
    b.Instrument("Other");
    b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, 0}});
    b.Instrument("Two");
    b.InstrumentZone({{kSf2OpVelRange, 0, 63}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, 1}});
    std::vector<Gen> upper{{kSf2OpVelRange, 64, 127}};
    upper.insert(upper.end(), c.upper.begin(), c.upper.end());
    upper.push_back({kSf2OpSampleId, 1});
    b.InstrumentZone(upper);
    b.Preset("P", 0);
    b.PresetZone({{kSf2OpInstrument, 0}});
    b.PresetZone({{kSf2OpInstrument, 1}});
    const Sf2Bank bank = Loaded();
    Sf2KeyLayerMaps m;
    ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, bank, bank.presets[0], &m).ok());
    const auto key = static_cast<std::size_t>(c.key);
    EXPECT_EQ(m.zone[key], (std::array<std::int32_t, 2>{0, 1}));
    EXPECT_TRUE(m.leftOut[key].empty());
    ASSERT_EQ(m.folded[key].size(), c.leftOut ? 1u : 0u);
    if (c.leftOut) {
      EXPECT_EQ(m.folded[key][0].sample, 1);
      EXPECT_EQ(m.folded[key][0].velocityLow, 64);
      EXPECT_EQ(m.folded[key][0].velocityHigh, 127);
    }
    const InternalBank translated = Translate(bank);
    ASSERT_FALSE(translated.presets.empty());
    const InternalPreset& p = *translated.presets[0].preset;
    const bool named = std::any_of(p.leftOutLayers.begin(), p.leftOutLayers.end(), [&](const LeftOutLayer& l) {
      return l.key == c.key - 21 && l.velocityLow == 64 && l.velocityHigh == 127;
    });
    EXPECT_EQ(named, c.leftOut);
  }
}

// A kit of many velocity-layered keys: its voicegroups' crossfades, found
// from the layer pairs the preset parameters found, are those found from the
// zones alone, for each key's own kind of pair.
TEST_F(Sf2Presets, ManyLayerPairsGiveTheCrossfadesFoundFromTheZones) {
  b.Sample("S", 1000, 0, 500);
  b.Instrument("Kit");
  constexpr int kKeys = 14;
  // The zones of the highest keys first: the pairs are found from the
  // lowest keys up, their zones' numbers falling.
  for (int k = kKeys - 1; k >= 0; --k) {
    const int low = 30 + 4 * k, high = low + 3;
    // Switching, fading and (every third key) the layers the other way up.
    const bool fade = k % 2 == 1;
    const int split = fade ? 90 : 63, upper = fade ? 40 : 64;
    const std::vector<Gen> soft{{kSf2OpKeyRange, low, high}, {kSf2OpVelRange, 0, split}, {kSf2OpSampleId, 0}};
    const std::vector<Gen> loud{{kSf2OpKeyRange, low, high}, {kSf2OpVelRange, upper, 127}, {kSf2OpSampleId, 0}};
    b.InstrumentZone(k % 3 == 2 ? loud : soft);
    b.InstrumentZone(k % 3 == 2 ? soft : loud);
  }
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const Sf2Bank bank = Loaded();
  InternalBank translated;
  (void)InitBankHeader(ctx, 0, &translated);
  Sf2SampleZoneUsageList usage;
  Sf2SampleRefList sorted;
  ASSERT_TRUE(TranslateSf2BankRecords(ctx, bank, bank.header.location, 0, translated, usage, sorted, {}).ok());
  const InternalPreset& p = *translated.presets[0].preset;
  ASSERT_GE(p.voicegroups.size(), static_cast<std::size_t>(kKeys));
  // Without the pairs found before, each voicegroup's are found from its zones.
  InternalPreset alone = p;
  for (InternalVoicegroup& g : alone.voicegroups) g.crossfadeType = g.crossfadeDirection = -1;
  Sf2KeyLayerMaps maps;
  ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, bank, bank.presets[0], &maps).ok());
  ASSERT_TRUE(CompleteSf2Voicegroups(ctx, bank, bank.presets[0], &translated.voices, maps, &alone, nullptr).ok());
  std::set<std::pair<std::int32_t, std::int32_t>> kinds;
  for (std::size_t g = 0; g < p.voicegroups.size(); ++g) {
    EXPECT_EQ(p.voicegroups[g].crossfadeType, alone.voicegroups[g].crossfadeType) << "voicegroup " << g;
    EXPECT_EQ(p.voicegroups[g].crossfadeDirection, alone.voicegroups[g].crossfadeDirection) << "voicegroup " << g;
    if (p.voicegroups[g].secVoice != -1)
      kinds.insert({p.voicegroups[g].crossfadeType, p.voicegroups[g].crossfadeDirection});
  }
  EXPECT_GE(kinds.size(), 3u) << "switches and fades, either way up";
}

} // namespace
} // namespace qorv
