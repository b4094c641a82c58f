#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include "internal/sf2/sf2_to_internal_presets.h"
#include "internal/sf2/sf2_voice_modulators.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "samplers/sf2/sf2_zone_pairs.h"
#include "records/internal_bank.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;

// Modulator sources: velocity (index 2) rising and falling, the mod wheel
// (MIDI controller 1) and a foot switch (controller 64).
// The effect sends' operators.
constexpr int kChorusSend = 15, kReverbSend = 16;
constexpr std::uint16_t kVelocity = 0x0002, kVelocityFalling = 0x0102, kWheel = 0x0081, kFoot = 0x00C0;

// Velocity layers that cross fade and switch, controllers that drive them,
// instruments linked twice by one preset (their zones reached through two
// preset zones), preset levels with and without modulators, and zones
// with and without modulators of their own.
Sf2Bank LayeredBank(CallContext& ctx) {
  BankBuilder b;
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("Fade");
  b.InstrumentZone({{kChorusSend, 200}}, {{kWheel, kSf2OpPan, 40}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 127}, {kSf2OpVelRange, 0, 90}, {kSf2OpSampleId, s}},
                   {{kVelocity, kSf2OpInitialAttenuation, 300}, {kFoot, kSf2OpInitialAttenuation, 200}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 127}, {kSf2OpVelRange, 40, 127}, {kReverbSend, 300}, {kSf2OpSampleId, s}},
                   {{kVelocityFalling, kSf2OpInitialAttenuation, 300}, {kFoot, kSf2OpInitialAttenuation, 100}});
  b.Instrument("Switch");
  b.InstrumentZone({{kSf2OpKeyRange, 30, 90}, {kSf2OpVelRange, 0, 63}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 30, 90}, {kSf2OpVelRange, 64, 127}, {kSf2OpSampleId, s}},
                   {{kWheel, kSf2OpVibLfoToPitch, 50}});
  b.Instrument("Plain");
  b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpSampleId, s}}, {{0x0083, kSf2OpCoarseTune, 12}});
  b.Instrument("Fade split");
  b.InstrumentZone({{kSf2OpKeyRange, 0, 127}, {kSf2OpVelRange, 0, 90}, {kSf2OpSampleId, s}},
                   {{kVelocity, kSf2OpInitialAttenuation, 300}});
  b.InstrumentZone({{kSf2OpKeyRange, 0, 60}, {kSf2OpVelRange, 40, 127}, {kSf2OpSampleId, s}},
                   {{kVelocityFalling, kSf2OpInitialAttenuation, 300}});
  b.InstrumentZone({{kSf2OpKeyRange, 61, 127}, {kSf2OpVelRange, 40, 127}, {kSf2OpSampleId, s}},
                   {{kVelocityFalling, kSf2OpInitialAttenuation, 200}});
  b.Preset("Fade", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Preset("Switch twice", 1);
  b.PresetZone({{kSf2OpKeyRange, 0, 60}, {kSf2OpInstrument, 1}});
  b.PresetZone({{kSf2OpKeyRange, 50, 127}, {kSf2OpVelRange, 20, 127}, {kSf2OpInstrument, 1}});
  b.PresetZone({{kSf2OpInstrument, 2}});
  b.Preset("Adds", 2);
  b.PresetZone({{kSf2OpCoarseTune, 2}}, {{kWheel, kSf2OpPan, 20}});
  b.PresetZone({{kSf2OpInstrument, 0}}, {{kFoot, kSf2OpInitialAttenuation, 50}});
  b.PresetZone({{kSf2OpKeyRange, 40, 80}, {kSf2OpInstrument, 1}});
  // The low keys reach the fading layers through the second zone, whose
  // velocities narrow them; the pairs are those through the first.
  b.Preset("Fade twice", 4);
  b.PresetZone({{kSf2OpKeyRange, 61, 127}, {kSf2OpInstrument, 0}});
  b.PresetZone({{kSf2OpKeyRange, 0, 60}, {kSf2OpVelRange, 0, 50}, {kSf2OpInstrument, 0}});
  b.Preset("Plain", 3);
  b.PresetZone({{kSf2OpInstrument, 2}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  // Met the other way round: the low keys' pair through the first zone, a
  // pair of the high keys through the second, whose velocities narrow it;
  // the high keys' pairs are still those through the first.
  b.Preset("Fade split twice", 5);
  b.PresetZone({{kSf2OpKeyRange, 0, 60}, {kSf2OpInstrument, 3}});
  b.PresetZone({{kSf2OpKeyRange, 61, 127}, {kSf2OpVelRange, 0, 50}, {kSf2OpInstrument, 3}});
  Sf2Bank& bank = b.Finish(ctx);
  // The modulators' sources as a file gives them.
  for (Sf2ModulatorList* mods : {&bank.instrumentModulators, &bank.presetModulators})
    for (Sf2Modulator& m : *mods) {
      const int word = m.source.rawLow | m.source.rawHigh << 8;
      m.source.index = word & 0x7F;
      m.source.midiCc = word >> 7 & 1;
      m.source.direction = word >> 8 & 1;
      m.source.polarity = word >> 9 & 1;
      m.source.curve = word >> 10;
    }
  return bank;
}

struct Answer {
  ResultRecord result;
  std::vector<std::int32_t> parameters;
  Sf2LayerPairs pairs;
};

Answer ParametersOf(CallContext& ctx, const Sf2Bank& bank, std::size_t preset, Sf2VoiceModulatorMemo* counted = nullptr,
                    Sf2GeneratorMemo* memo = nullptr) {
  Answer a;
  Sf2KeyLayerMaps maps;
  a.result = BuildSf2KeyLayerMaps(ctx, {bank, memo}, bank.presets[preset], &maps);
  if (!a.result.ok()) return a;
  InternalPreset made = NewInternalPreset(ctx);
  a.result = SetSf2PresetParameters(ctx, {bank, memo}, bank.presets[preset], static_cast<int>(preset), maps, &made, &a.pairs,
                                    counted);
  a.parameters.assign(made.parameters.begin(), made.parameters.end());
  return a;
}

// With the memos of a bank's translation (the lists shared and counted once,
// the layer pairs reading what the keyboard holds), every preset's
// parameters and layer pairs are those made without them, under each
// conversion of the modulators; the voices' kept modulators are the
// counted ones of their zones.
TEST(Sf2PresetParameters, TheMemosGiveTheParametersMadeWithoutThem) {
  const Preferences saved = Prefs();
  for (const int implicit : {0, 1, 2})
    for (const int explicitOnes : {0, 1}) {
      Prefs().DefaultModulatorConversion = implicit;
      Prefs().ExplicitModulatorConversion = explicitOnes;
      CallContext ctx;
      const Sf2Bank bank = LayeredBank(ctx);
      std::vector<Answer> plain;
      for (std::size_t p = 0; p < bank.presets.size(); ++p) plain.push_back(ParametersOf(ctx, bank, p));
      const Sf2Bank copy = bank; // the memos keep what they make of their own bank only
      Sf2GeneratorMemo memo(bank);
      Sf2VoiceModulatorMemo voiceModulators(memo.Pass());
      int pairs = 0;
      for (std::size_t p = 0; p < bank.presets.size(); ++p) {
        SCOPED_TRACE(::testing::Message() << "preset " << p << " conversions " << implicit << explicitOnes);
        memo.DropPresetParts();
        const Answer kept = ParametersOf(ctx, bank, p, &voiceModulators, &memo);
        ASSERT_TRUE(plain[p].result.ok()) << plain[p].result.code << " " << plain[p].result.text;
        ASSERT_EQ(kept.result.code, plain[p].result.code);
        EXPECT_EQ(kept.parameters, plain[p].parameters);
        ASSERT_EQ(kept.pairs.entries.size(), plain[p].pairs.entries.size());
        // Each pair of zones' as they are found alone, without the memos.
        for (std::size_t e = 0; e < kept.pairs.entries.size(); ++e)
          for (const Sf2LayerPairs* found : std::array<const Sf2LayerPairs*, 2>{&kept.pairs, &plain[p].pairs}) {
            const Sf2LayerPairs::Entry& got = found->entries[e];
            EXPECT_EQ(got.id, plain[p].pairs.entries[e].id);
            Sf2ZoneInfoList want;
            ASSERT_TRUE(FindSf2VelocityLayerPairs(ctx, copy, static_cast<int>(p), got.id[0], got.id[1], got.id[2],
                                                  got.id[3], want, nullptr)
                            .ok());
            ASSERT_EQ(got.list.size(), want.size()) << "entry " << e;
            for (std::size_t r = 0; r < want.size(); ++r)
              EXPECT_EQ(got.list[r].words, want[r].words) << "entry " << e << " record " << r;
            pairs += static_cast<int>(want.size());
          }
      }
      EXPECT_GT(pairs, 0) << "the bank's layers make pairs";
      // Each preset's zones as the keys play them: their kept modulators are
      // the counted ones of their lists.
      for (std::size_t p = 0; p < bank.presets.size(); ++p) {
        Sf2KeyLayerMaps maps;
        ASSERT_TRUE(BuildSf2KeyLayerMaps(ctx, {bank, &memo}, bank.presets[p], &maps).ok());
        for (int key = 21; key <= 108; ++key)
          for (int l = 0; l < 2; ++l) {
            const auto k = static_cast<std::size_t>(key);
            const auto layer = static_cast<std::size_t>(l);
            const int inst = maps.instrument[k][layer], zone = maps.zone[k][layer], pz = maps.presetZone[k][layer];
            if (inst == -1 || zone == -1) continue;
            SCOPED_TRACE(::testing::Message() << "preset " << p << " key " << key << " layer " << l);
            std::span<const Sf2VoiceModulatorMemo::Counted> counted;
            ASSERT_TRUE(voiceModulators.Find({static_cast<int>(p), inst, zone, pz}, counted));
            Sf2ModulatorList all;
            ASSERT_TRUE(CollectSf2ZoneModulators(
                            ctx, {bank, &memo}, all, nullptr,
                            {.zone = zone, .preset = static_cast<int>(p), .instrument = inst, .presetZone = pz}, 'I')
                            .ok());
            std::vector<std::int32_t> want, got;
            for (const Sf2Modulator& m : all)
              if (m.status == 99 && IsModulatorConverted(ctx, m) == 1)
                want.insert(want.end(), {m.amount, m.destination, m.source.index, m.source.midiCc});
            for (const Sf2VoiceModulatorMemo::Counted& m : counted)
              got.insert(got.end(), {m.amount, m.destination, m.index, m.midiCc});
            EXPECT_EQ(got, want);
          }
      }
    }
  Prefs() = saved;
}

} // namespace
} // namespace qorv
