// A bank of General MIDI size (128 presets, 5,632 zones in stereo pairs
// over 1,000 samples) translated on one worker and on eight gives the same
// bank. Built only into the thread-sanitizer program, where the workers'
// reads and writes of the shared context and memos are checked; the suite's
// own translation cases keep a smaller bank.
#include <gtest/gtest.h>

#include <vector>

#include "base/format.h"
#include "internal/sf2/sf2_to_internal.h"
#include "platform/work_spread.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;
using sf2test::Gen;
using sf2test::Mod;

Sf2Bank GmSizedBank(CallContext& ctx) {
  constexpr int kPresets = 128, kPairs = 500, kSplits = 22;
  BankBuilder b;
  for (int i = 0; i < kPairs; ++i) {
    b.Sample(Format("L%d", i), 400, 8, 392, 3, 2 * i + 1);
    b.Sample(Format("R%d", i), 400, 8, 392, 2, 2 * i);
  }
  for (int i = 0; i < kPresets; ++i) {
    b.Instrument(Format("Instrument %d", i));
    std::vector<Mod> mods;
    if (i % 4 == 0) mods.push_back({0x0082, kSf2OpInitialFilterFc, -2400});
    b.InstrumentZone({{34, -7000}, {36, 2000}, {37, 100}, {38, -1000}}, mods);
    for (int s = 0; s < kSplits; ++s) {
      const int low = s * 128 / kSplits, high = (s + 1) * 128 / kSplits - 1;
      const int pair = (i * kSplits + s) % kPairs;
      for (int side = 0; side < 2; ++side) {
        std::vector<Gen> gens{{kSf2OpKeyRange, low, high}, {kSf2OpPan, side == 0 ? -500 : 500}, {kSf2OpSampleModes, 1}};
        if (s % 2 == 0) gens.push_back({kSf2OpOverridingRootKey, (low + high) / 2});
        gens.push_back({kSf2OpSampleId, 2 * pair + side});
        b.InstrumentZone(gens);
      }
    }
    b.Preset(Format("Preset %d", i), i % 128, i / 128);
    b.PresetZone({{38, 200}});
    b.PresetZone({{kSf2OpKeyRange, 0, 127}, {kSf2OpInstrument, i}});
  }
  b.Finish(ctx);
  Sf2Bank bank;
  EXPECT_TRUE(sf2test::ReadBack(ctx, sf2test::Image(ctx, b.bank), bank).ok());
  return bank;
}

TEST(GmSizedTranslation, GivesOneBankOnOneWorkerAndOnEight) {
  CallContext ctx;
  const Sf2Bank bank = GmSizedBank(ctx);
  InternalBank banks[2];
  Sf2SampleRefList sorted[2];
  const int workers[2] = {1, 8};
  for (int i = 0; i < 2; ++i) {
    plat::SetWorkerLimit(workers[i]);
    Sf2SampleZoneUsageList usage;
    const ResultRecord r = TranslateSf2BankRecords(ctx, bank, bank.header.location, 0, banks[i], usage, sorted[i], {});
    plat::SetWorkerLimit(0);
    ASSERT_TRUE(r.ok()) << r.text;
  }
  EXPECT_EQ(banks[0].presets.size(), 128u);
  EXPECT_EQ(banks[0].voices.size(), 128u * 16); // keys 21 to 108 reach 16 of the 22 splits
  EXPECT_TRUE(banks[1] == banks[0]);
  EXPECT_EQ(sorted[1].size(), sorted[0].size());
}

} // namespace
} // namespace qorv
