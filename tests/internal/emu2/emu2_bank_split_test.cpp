/*
 * Checks how the presets of an internal bank are spread over Emulator II banks under three limits:
 * preset count, parameter memory and sample memory. Some tests run the whole split with
 * ClusterBankForEii; others collect the preset demands, make an empty cluster state and try
 * presets on it one at a time. The last test compares the whole split with SplitStepByStep, a
 * slower version built from the public steps. A split changes statuses in the bank it works on, so
 * each run that is compared needs its own bank.
 */
#include "internal/emu2/emu2_bank_split.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "internal/emu2/emu2_preset_out.h"

namespace qorv {
namespace {

using testing::BankBuilder;

// Presets 0..n-1, each playing voice `voice(i)` on keys 30..40; voice v
// plays sample v.
void AddPresets(BankBuilder& b, int n, const std::function<int(int)>& voice) {
  for (int i = 0; i < n; ++i) {
    InternalPreset& p = b.Preset(i, {{voice(i), -1}});
    // The root lies inside keys 30 to 40, so the area needs no octave split and makes one group.
    p.voicegroups[0].priSlot[1] = 35;
    for (int k = 30; k <= 40; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  }
}

// A cluster's preset list can also hold entries that are not in the bank; only those with member 1
// were placed.
std::vector<std::int32_t> Included(const BankCluster& c) {
  std::vector<std::int32_t> out;
  for (const ClusterPreset& p : c.presets)
    if (p.member == 1) out.push_back(p.number);
  return out;
}

TEST(EiiClusters, PresetsSpreadOverBanks) {
  const struct {
    int presets;
    bool shared;
    std::vector<std::size_t> sizes;
  } cases[] = {{3, false, {3}}, {120, true, {99, 21}}};
  // A bank takes at most 99 presets, so 120 presets sharing one small sample still need two banks,
  // of 99 and 21.
  for (const auto& c : cases) {
    CallContext ctx;
    BankBuilder b(ctx);
    const int voices = c.shared ? 1 : c.presets;
    for (int v = 0; v < voices; ++v) {
      b.Sample(v, 1, 500, 27778);
      b.Voice(v, v);
    }
    AddPresets(b, c.presets, [&](int i) { return c.shared ? 0 : i; });
    BankClusterList clusters;
    std::int32_t count = 0;
    const ResultRecord r = ClusterBankForEii(ctx, b.bank, &clusters, 27778, &count, {});
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(clusters.size(), c.sizes.size()) << c.presets;
    EXPECT_EQ(count, static_cast<std::int32_t>(c.sizes.size()));
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(Included(clusters[i]).size(), c.sizes[i]) << i;
      EXPECT_EQ(clusters[i].number, static_cast<std::int32_t>(i) + 1);
    }
    // Placing a preset must not leave an error status on it.
    for (const PresetNode& n : b.bank.presets) EXPECT_EQ(n.preset->status, kItemValid);
    if (c.shared) {
      // The one sample is counted once in each bank.
      EXPECT_EQ(clusters[0].sampleWords, 500 + 2 * 4);
    }
  }
}

TEST(EiiClusters, StereoSampleIsNormalisedOnce) {
  CallContext ctx;
  BankBuilder b(ctx);
  b.Sample(0, 2, 44100, 44100); // loop at the first point: pads 4 and 0
  b.Voice(0, 0);
  AddPresets(b, 1, [](int) { return 0; });
  BankCluster trial = NewClusterState(ctx, b.bank);
  PresetDemandList demands;
  std::int32_t n = 0;
  ASSERT_TRUE(CollectPresetDependencies(ctx, b.bank, &demands, &n).ok());
  int fits = 0;
  ASSERT_TRUE(FitEiiClusterSamples(ctx, demands[0].presets[0], b.bank, &trial, 27778, &fits).ok());
  EXPECT_EQ(fits, 1);
  // One second of stereo at 44100 becomes 27778 mono points. The memory count includes both pads
  // of 4, giving 27786, while the length of the entry includes one, giving 27782.
  EXPECT_EQ(trial.sampleWords, 27778 + 8);
  EXPECT_EQ(trial.samples[0].length, 27782);
  EXPECT_EQ(trial.samples[0].channels, 1);
  EXPECT_EQ(trial.samples[0].rate, 27778);
  // Normalising twice is refused.
  EXPECT_EQ(DowngradeEiiClusterSample(ctx, 0, b.bank, &trial, 27778, 0, 0, nullptr, nullptr).code, 654);
  // The bank holds sample 0 only, so an unknown number gets a code of its own, apart from the
  // refusal of a second conversion.
  EXPECT_EQ(DowngradeEiiClusterSample(ctx, 9, b.bank, &trial, 27778, 0, 0, nullptr, nullptr).code, 635);
}

TEST(EiiClusters, ParameterLimitSkipsOnlyTheLargerPreset) {
  CallContext ctx;
  BankBuilder b(ctx);
  b.Sample(0, 1, 100, 27778);
  b.Voice(0, 0);
  AddPresets(b, 2, [](int) { return 0; });
  // Preset 0 plays three areas, preset 1 one.
  InternalPreset& large = b.PresetAt(0);
  // Silent even keys break the run into several, and each run needs its own group, so this preset
  // takes more parameter bytes than the other.
  for (int k = 41; k <= 60; ++k) large.keyMap[static_cast<std::size_t>(k)] = k % 2 == 0 ? -1 : 0;
  std::int32_t largeSize = 0, smallSize = 0;
  ASSERT_TRUE(ComputeEiiPresetParameterSize(ctx, 1, nullptr, 0, b.bank, &largeSize).ok());
  ASSERT_TRUE(ComputeEiiPresetParameterSize(ctx, 1, nullptr, 1, b.bank, &smallSize).ok());
  // The test depends on this: with equal sizes both presets would fit or neither would.
  ASSERT_GT(largeSize, smallSize);
  PresetDemandList demands;
  std::int32_t n = 0;
  ASSERT_TRUE(CollectPresetDependencies(ctx, b.bank, &demands, &n).ok());
  BankCluster cluster = NewClusterState(ctx, b.bank);
  // Leaves room for exactly the one voice, 256 bytes, and the smaller preset. The larger one can
  // not fit, and the smaller one ends right on the limit, which is still allowed.
  cluster.parameterBytes = 25856 - 256 - smallSize;
  for (const ClusterPreset& p : demands[0].presets) {
    int added = 0;
    ASSERT_TRUE(TryAddPresetToEiiCluster(ctx, p, b.bank, 27778, &cluster, &added).ok());
    EXPECT_EQ(added, p.number == 1 ? 1 : 0) << p.number;
  }
  // The refused preset must not leave any bytes behind in the count.
  EXPECT_EQ(cluster.parameterBytes, 25856);
  EXPECT_EQ(Included(cluster), std::vector<std::int32_t>{1});
}

TEST(EiiClusters, NothingToPlace) {
  CallContext ctx;
  BankBuilder b(ctx);
  b.bank.name = "DRUMS";
  b.bank.status = kItemMissingSample;
  BankClusterList clusters;
  std::int32_t count = 0;
  ResultRecord r = ClusterBankForEii(ctx, b.bank, &clusters, 27778, &count, {});
  EXPECT_EQ(r.code, 634);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("Bank DRUMS can not"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("one or more EMULATOR-II banks"), std::string::npos) << r.text;

  // A preset whose sample fits the marking passes' estimate (pads once) but
  // not an empty bank (pads twice) is given up with 505 instead of being
  // offered again and again.
  BankBuilder big(ctx);
  // Beyond the 1280 bytes of base and the 256 of the voice, only 60 remain for the preset's record
  // and the pads, so a single pad decides whether it fits.
  big.Sample(0, 1, 485887 - 1280 - 256 - 60, 27778);
  big.Voice(0, 0);
  AddPresets(big, 1, [](int) { return 0; });
  r = ClusterBankForEii(ctx, big.bank, &clusters, 27778, &count, {});
  EXPECT_EQ(r.code, 634) << r.text;
  EXPECT_EQ(big.PresetAt(0).status, 505);
  // The status passes on to the voice and the sample, which no other preset plays.
  EXPECT_EQ(big.bank.voices[0].status, 505);
  EXPECT_EQ(big.bank.samples[0].status, 505);
}

// The split as the public steps give it, each trial sizing its preset
// afresh: the split that keeps the sizes must place the same presets.
BankClusterList SplitStepByStep(CallContext& ctx, InternalBank& bank) {
  BankClusterList made;
  for (;;) {
    // Demands are collected afresh in each round, since the round before changed the bank. The
    // loop ends only if placed and refused presets both drop out of this list.
    PresetDemandList demands;
    std::int32_t n = 0;
    EXPECT_TRUE(CollectPresetDependencies(ctx, bank, &demands, &n).ok());
    if (demands.empty() || demands.front().presets.empty()) break;
    BankCluster state = NewClusterState(ctx, bank);
    EXPECT_TRUE(BuildEiiCluster(ctx, bank, demands.front(), &state, 27778, static_cast<std::int32_t>(made.size()) + 1)
                    .ok());
    // Nothing fitted even an empty bank, so each preset of the group has to be given up, or the
    // next round would meet the same group again.
    if (Included(state).empty()) {
      for (const ClusterPreset& p : demands.front().presets) {
        BankCluster trial = NewClusterState(ctx, bank);
        // The parameter bytes of a bank without voices or presets. If the parameters fit here, the
        // samples are the cause and the status is 505, otherwise 504.
        trial.parameterBytes = 1280;
        int fits = 0;
        EXPECT_TRUE(FitEiiClusterParameters(ctx, p, bank, &trial, nullptr, &fits).ok());
        for (PresetNode& node : bank.presets)
          if (node.preset->number == p.number && node.preset->status == kItemValid) node.preset->status = fits ? 505 : 504;
      }
      // The empty state is dropped here, so a failed round uses up no bank number.
      RemarkEiiUnreachedItems(ctx, bank, 505, true);
      continue;
    }
    made.push_back(std::move(state));
  }
  return made;
}

TEST(EiiClusters, KeptSizesPlaceAsFreshTrials) {
  // Presets of one to four key areas over samples of many lengths, some
  // shared, one too long for any bank: the banks fill by samples and by
  // parameters, and presets are tried in bank after bank.
  const struct {
    int presets;
    int areasEvery;
    std::int32_t longSample;
  } cases[] = {{14, 1, 0}, {30, 3, 0}, {40, 2, 485887 - 1280 - 256 - 60}, {120, 4, 0}};
  for (const auto& c : cases) {
    const auto build = [&](CallContext& ctx, BankBuilder& b) {
      for (int v = 0; v < c.presets; ++v) {
        // Eleven lengths from 20000 to 99190 repeat. In the long case of 40 presets, sample 20 is
        // the long one; it is mono at 27778 Hz already, so conversion does not shorten it.
        const std::int32_t length = c.longSample != 0 && v == c.presets / 2 ? c.longSample : 20000 + 7919 * (v % 11);
        b.Sample(v, 1 + v % 2, length, v % 3 == 0 ? 44100 : 27778);
        b.Voice(v, v);
      }
      // Every fifth preset plays the voice before its own, so presets 3 and 4 share voice 3.
      // Preset 20 shares with none and is alone in needing the long sample.
      AddPresets(b, c.presets, [&](int i) { return i % 5 == 4 ? i - 1 : i; });
      for (int i = 0; i < c.presets; ++i) {
        InternalPreset& p = b.PresetAt(static_cast<std::size_t>(i));
        // The last key is 41, 47, 53 or 59 by turns; with areasEvery 3, presets 0 to 2 stop at 41
        // and presets 3 to 5 at 47.
        for (int k = 41; k <= 41 + 6 * ((i / c.areasEvery) % 4); ++k)
          p.keyMap[static_cast<std::size_t>(k)] = k % 2 == 0 ? -1 : 0;
      }
      (void)ctx;
    };
    CallContext ctx;
    BankBuilder kept(ctx), fresh(ctx);
    build(ctx, kept);
    build(ctx, fresh);
    BankClusterList clusters;
    std::int32_t count = 0;
    const ResultRecord r = ClusterBankForEii(ctx, kept.bank, &clusters, 27778, &count, {});
    ASSERT_TRUE(r.ok()) << r.text;
    const BankClusterList expected = SplitStepByStep(ctx, fresh.bank);
    // With a single bank no preset would have been carried over to a later one, and the kept sizes
    // would hardly be tested.
    ASSERT_GT(expected.size(), 1u) << c.presets;
    ASSERT_EQ(clusters.size(), expected.size()) << c.presets;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(Included(clusters[i]), Included(expected[i])) << c.presets << " bank " << i;
      EXPECT_EQ(clusters[i].parameterBytes, expected[i].parameterBytes) << c.presets << " bank " << i;
      EXPECT_EQ(clusters[i].sampleWords, expected[i].sampleWords) << c.presets << " bank " << i;
      // Each entry as the fresh trials left it: a preset that did not fit
      // changed none of them.
      ASSERT_EQ(clusters[i].voices.size(), expected[i].voices.size());
      for (std::size_t v = 0; v < expected[i].voices.size(); ++v)
        EXPECT_EQ(clusters[i].voices[v].member, expected[i].voices[v].member) << c.presets << " bank " << i << " voice " << v;
      ASSERT_EQ(clusters[i].samples.size(), expected[i].samples.size());
      for (std::size_t k = 0; k < expected[i].samples.size(); ++k) {
        const ClusterSample &a = clusters[i].samples[k], &e = expected[i].samples[k];
        EXPECT_EQ(std::vector<std::int32_t>({a.number, a.channels, a.rate, a.length, a.rateState, a.spare, a.member}),
                  std::vector<std::int32_t>({e.number, e.channels, e.rate, e.length, e.rateState, e.spare, e.member}))
            << c.presets << " bank " << i << " sample " << k;
      }
    }
    for (std::size_t i = 0; i < kept.bank.presets.size(); ++i) {
      // Only the codes of presets given up are compared; lower statuses may differ between the two
      // ways.
      if (fresh.bank.presets[i].preset->status >= 500) {
        EXPECT_EQ(kept.bank.presets[i].preset->status, fresh.bank.presets[i].preset->status) << i;
      }
    }
  }
}

} // namespace
} // namespace qorv
