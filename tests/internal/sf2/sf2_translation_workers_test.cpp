// A large bank's translation spread over several workers gives the bank of
// the translation on one thread: every preset, voice and sample, numbered
// alike, and the same failure where one preset fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "internal/sf2/sf2_to_internal.h"
#include "internal/sf2/sf2_to_internal_presets.h"
#include "platform/work_spread.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;
using sf2test::Gen;
using sf2test::Mod;

// 48 presets over 12 instruments: each instrument a global zone (every third
// with a modulator of its own), four key splits in stereo pairs, and a
// velocity layer over the top split; each preset a global zone and two zones
// linking to instruments, one of them over a key range only, so instruments
// are shared between presets and reached through several of their zones.
Sf2Bank LargeBank(CallContext& ctx) {
  BankBuilder b;
  constexpr int kPairs = 24, kInstruments = 12, kPresets = 48, kSplits = 4;
  for (int i = 0; i < kPairs; ++i) {
    b.Sample(Format("L%d", i), 600 + 10 * i, 8, 500, 3, 2 * i + 1);
    b.Sample(Format("R%d", i), 600 + 10 * i, 8, 500, 2, 2 * i);
  }
  for (int i = 0; i < kInstruments; ++i) {
    b.Instrument(Format("Instrument %d", i));
    std::vector<Mod> mods;
    if (i % 3 == 0) mods.push_back({0x0082, kSf2OpInitialFilterFc, -2400});
    b.InstrumentZone({{34, -7000 + 100 * i}, {36, 2000}, {38, -1000}}, mods);
    for (int s = 0; s < kSplits; ++s) {
      const int low = s * 32, high = s * 32 + 31;
      const int pair = (i * kSplits + s) % kPairs;
      for (int side = 0; side < 2; ++side) {
        std::vector<Gen> gens{{kSf2OpKeyRange, low, high}, {kSf2OpPan, side == 0 ? -500 : 500}, {kSf2OpSampleModes, 1}};
        if (s == kSplits - 1) gens.push_back({kSf2OpVelRange, 0, 63});
        if (s % 2 == 0) gens.push_back({kSf2OpOverridingRootKey, (low + high) / 2});
        gens.push_back({kSf2OpSampleId, 2 * pair + side});
        b.InstrumentZone(gens);
      }
    }
    b.InstrumentZone({{kSf2OpKeyRange, 96, 127}, {kSf2OpVelRange, 64, 127}, {kSf2OpSampleId, (2 * i + 1) % (2 * kPairs)}});
  }
  for (int p = 0; p < kPresets; ++p) {
    b.Preset(Format("Preset %d", p), p % 128, p / 128);
    b.PresetZone({{38, 100 * (p % 5)}});
    b.PresetZone({{kSf2OpKeyRange, 0, 127}, {kSf2OpInstrument, p % kInstruments}});
    b.PresetZone({{kSf2OpKeyRange, 40 + p % 20, 90}, {kSf2OpInstrument, (p * 5 + 3) % kInstruments}});
  }
  b.Finish(ctx);
  Sf2Bank bank;
  EXPECT_TRUE(sf2test::ReadBack(ctx, sf2test::Image(ctx, b.bank), bank).ok());
  return bank;
}

struct Sf2TranslationWorkers : ::testing::Test {
  CallContext ctx;
  Sf2Bank bank = LargeBank(ctx);

  Sf2SampleRefList sorted; // the sample references of the last translation, by sample
  InternalBank Translate(int workers, ResultRecord& r) {
    plat::SetWorkerLimit(workers);
    InternalBank out;
    Sf2SampleZoneUsageList usage;
    r = TranslateSf2BankRecords(ctx, bank, bank.header.location, 3, out, usage, sorted, {});
    plat::SetWorkerLimit(0);
    return out;
  }
};

TEST_F(Sf2TranslationWorkers, GiveTheBankOfOneThread) {
  ResultRecord one, four;
  const InternalBank alone = Translate(1, one);
  ASSERT_TRUE(one.ok()) << one.text;
  const Sf2SampleRefList refsAlone = sorted;
  ASSERT_GT(refsAlone.size(), 48u);
  ASSERT_EQ(alone.presets.size(), 48u);
  // Each preset's groups name voices of their own, after the ones of the
  // presets before.
  ASSERT_GT(alone.voices.size(), 48u * 4);
  for (std::size_t v = 0; v < alone.voices.size(); ++v) EXPECT_EQ(alone.voices[v].number, static_cast<int>(v));
  int last = -1;
  for (const PresetNode& n : alone.presets) {
    int low = 1 << 30, high = -1;
    for (const InternalVoicegroup& g : n.preset->voicegroups)
      for (const int v : {g.priVoice, g.secVoice})
        if (v != -1) low = std::min(low, v), high = std::max(high, v);
    EXPECT_EQ(low, last + 1) << n.preset->name;
    last = high;
  }
  EXPECT_EQ(last, alone.voices.back().number);
  for (const int workers : {2, 4, 7}) {
    const InternalBank spread = Translate(workers, four);
    ASSERT_TRUE(four.ok()) << four.text;
    EXPECT_EQ(spread.presets.size(), alone.presets.size());
    EXPECT_EQ(spread.voices.size(), alone.voices.size());
    for (std::size_t p = 0; p < alone.presets.size() && p < spread.presets.size(); ++p)
      EXPECT_EQ(spread.presets[p], alone.presets[p]) << "preset " << p << " on " << workers << " workers";
    for (std::size_t v = 0; v < alone.voices.size() && v < spread.voices.size(); ++v)
      EXPECT_EQ(spread.voices[v], alone.voices[v]) << "voice " << v << " on " << workers << " workers";
    EXPECT_EQ(spread.samples, alone.samples);
    ASSERT_EQ(sorted.size(), refsAlone.size());
    for (std::size_t e = 0; e < sorted.size(); ++e) {
      const auto fields = [](const Sf2SampleRefEntry& r) {
        return std::array{r.running, r.preset, r.instrument, r.zone, r.sample};
      };
      EXPECT_EQ(fields(sorted[e]), fields(refsAlone[e])) << "reference " << e << " on " << workers << " workers";
    }
    EXPECT_TRUE(spread == alone) << "the bank on " << workers << " workers";
  }
}

TEST_F(Sf2TranslationWorkers, FailAtTheFirstFailingPresetAsOneThreadDoes) {
  // The sample of instrument 5's top split is gone: presets 5, 17, 29 and 41
  // play it.
  Sf2Bank& b = bank;
  for (Sf2Generator& g : b.instrumentGenerators)
    if (g.op == kSf2OpSampleId && g.amount == 47) g.amount = 4000;
  ResultRecord one, spread;
  std::vector<PresetNode> presetsAlone, presetsSpread;
  std::vector<InternalVoice> voicesAlone, voicesSpread;
  int presetCount = 0, voiceCount = -1;
  plat::SetWorkerLimit(1);
  one = TranslateSf2Presets(ctx, b, presetsAlone, voicesAlone, &presetCount, &voiceCount, {});
  ASSERT_FALSE(one.ok());
  plat::SetWorkerLimit(4);
  int spreadVoiceCount = -1;
  spread = TranslateSf2Presets(ctx, b, presetsSpread, voicesSpread, &presetCount, &spreadVoiceCount, {});
  plat::SetWorkerLimit(0);
  EXPECT_EQ(spread.code, one.code);
  EXPECT_EQ(spread.text, one.text);
  EXPECT_EQ(presetsSpread.size(), presetsAlone.size());
  EXPECT_LT(presetsAlone.size(), 48u);
  EXPECT_EQ(voicesSpread, voicesAlone);
  EXPECT_EQ(spreadVoiceCount, voiceCount);
}

} // namespace
} // namespace qorv
