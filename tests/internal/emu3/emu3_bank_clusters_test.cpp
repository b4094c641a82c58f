/*
 * Checks the split of a bank into clusters step by step and then as a whole: collecting demands,
 * joining a preset's parameters, fitting its samples, filling one cluster and building the full
 * list. The helpers fill the fixture's bank, Candidate takes a preset's entry from the demand
 * list, and NewClusterState makes an empty cluster from the same bank. The bank therefore has to
 * be complete before candidates and clusters are taken from it. Trials change the cluster they are
 * given, so each independent case starts with a new one.
 */
#include "catalogue/sampler_type_names.h"
#include "internal/emu3/emu3_bank_clusters.h"

#include <gtest/gtest.h>

#include "base/call_context.h"
#include "catalogue/sampler_types.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/emu3/internal_to_emu3.h"
#include "internal/multibank_clusters.h"
#include "records/internal_bank.h"

namespace qorv {
namespace {

// GoogleTest makes a new fixture for each test, so ctx and bank start fresh. A test that loops
// over several banks has to reset bank itself.
class EiiiBankClustersTest : public ::testing::Test {
protected:
  // Sample and voice get the same number and are appended together. With numbers running from 1,
  // voice n is at index n - 1, which the fill test relies on.
  void Sample(std::int32_t number, std::int32_t length, std::int32_t rate) {
    InternalSample s;
    s.number = number;
    s.channels = 1;
    s.length = length;
    s.sampleRate = rate;
    s.status = kItemValid;
    bank.samples.push_back(s);
    InternalVoice v;
    v.number = number;
    v.parameters[kVoiceSampleNumber] = number;
    bank.voices.push_back(v);
  }
  // The one voicegroup serves the whole key map, so the only dependency is the given voice and its
  // sample.
  void Preset(std::int32_t number, std::int32_t voice) {
    InternalPreset p;
    p.number = number;
    InternalVoicegroup g;
    g.priVoice = voice;
    p.voicegroups = {g};
    p.keyMap.fill(0);
    PresetNode node;
    node.preset = p;
    bank.presets.push_back(node);
  }
  // Counts by flag, since a cluster also lists entries that have not joined it.
  static int Members(const std::vector<ClusterSample>& samples) {
    int n = 0;
    for (const ClusterSample& s : samples) n += s.member != 0 ? 1 : 0;
    return n;
  }

  // One preset playing the given samples, one voicegroup each.
  void PresetOf(std::int32_t number, const std::vector<std::int32_t>& samples) {
    InternalPreset p;
    p.number = number;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      InternalVoicegroup g;
      g.number = static_cast<std::int32_t>(i);
      // A sample number serves as voice number here, which holds because Sample gives both the
      // same one. A repeated number, as in {1, 1, 2}, gives two voicegroups on one voice.
      g.priVoice = samples[i];
      p.voicegroups.push_back(g);
      // The remainder keeps the index inside the key map. With more voicegroups than keys, later
      // ones would overwrite the first keys.
      p.keyMap[i % p.keyMap.size()] = static_cast<std::int32_t>(i);
    }
    PresetNode node;
    node.preset = p;
    bank.presets.push_back(node);
  }
  // The candidate entry of a preset as the demand list gives it.
  ClusterPreset Candidate(std::int32_t preset) {
    // The demands are collected anew at each call, so the entry reflects the bank as it is now. It
    // is returned by value and stays usable after the list is gone or the bank is changed.
    PresetDemandList demands;
    std::int32_t count = 0;
    EXPECT_TRUE(CollectPresetDependencies(ctx, bank, &demands, &count).ok());
    for (const PresetDemand& d : demands)
      for (const ClusterPreset& cp : d.presets)
        if (cp.number == preset) return cp;
    // This failure does not end the test, so an empty entry is still returned to the caller.
    ADD_FAILURE() << "no candidate " << preset;
    return {};
  }

  CallContext ctx;
  InternalBank bank;
};

TEST_F(EiiiBankClustersTest, TheFirstDemandAloneIsTheFirstOfTheList) {
  // Banks whose first demand is decided by the shared total, by the own
  // samples, or by the list order among equals; and a bank without presets.
  const std::vector<std::vector<std::vector<std::int32_t>>> banks = {
      {{1, 2}, {2, 3}, {3}, {1, 2, 3}, {4}},
      {{5}, {6, 7}, {8}},
      {{1}, {2}, {3}},
      {{1, 1, 2}, {2, 2}, {1}},
      {}};
  for (std::size_t b = 0; b < banks.size(); ++b) {
    bank = InternalBank{};
    // Eight samples cover the highest number used in the lists above, and their lengths all
    // differ.
    for (std::int32_t n = 1; n <= 8; ++n) Sample(n, 1000 * n, 44100);
    for (std::size_t p = 0; p < banks[b].size(); ++p) PresetOf(static_cast<std::int32_t>(p), banks[b][p]);
    PresetDemandList all;
    std::int32_t listed = -1;
    ASSERT_TRUE(CollectPresetDependencies(ctx, bank, &all, &listed).ok());
    PresetDemand first;
    std::int32_t count = -1;
    ASSERT_TRUE(CollectFirstPresetDemand(ctx, bank, &first, &count).ok());
    EXPECT_EQ(count, listed) << b;
    // The bank without presets has no first entry to compare. For it, only the success of both
    // calls and the equal counts matter.
    if (all.empty()) continue;
    EXPECT_EQ(first.number, all[0].number) << b;
    EXPECT_EQ(first.totalShared, all[0].totalShared) << b;
    EXPECT_EQ(first.ownSamples, all[0].ownSamples) << b;
    // The loop below indexes both lists by the same i, so their sizes have to agree first.
    ASSERT_EQ(first.presets.size(), all[0].presets.size()) << b;
    for (std::size_t i = 0; i < first.presets.size(); ++i) {
      EXPECT_EQ(first.presets[i].number, all[0].presets[i].number) << b << "/" << i;
      EXPECT_EQ(first.presets[i].shared, all[0].presets[i].shared) << b << "/" << i;
      EXPECT_EQ(first.presets[i].samples.size(), all[0].presets[i].samples.size()) << b << "/" << i;
    }
  }
}

TEST_F(EiiiBankClustersTest, PresetParametersJoinTheTrialClusterAndCountEvenWhenTheyDoNotFit) {
  Sample(1, 1000, 44100);
  Sample(2, 1000, 44100);
  PresetOf(0, {1, 2});
  Preset(1, 1);
  std::int32_t want = 0;
  // The size is computed separately, so the limit can be approached to the byte without fixing the
  // preset's size in the test.
  ASSERT_TRUE(ComputeEiiiPresetSize(ctx, bank, 0, kSamplerEmulatorIII, &want).ok());
  // Bytes taken before, whether the preset fits.
  for (auto [taken, fits] : {std::pair{0, 1}, {55542 - want, 1}, {55542 - want + 1, 0}}) {
    // The last two cases lie on either side of the limit: (55542 - want) + want = 55542 still
    // fits, and one byte more, 55543, does not. A new cluster per case keeps one trial's bytes and
    // members out of the next.
    BankCluster cluster = NewClusterState(ctx, bank);
    cluster.parameterBytes = taken;
    std::int32_t size = -1;
    int fit = -1;
    const ResultRecord r = AddPresetParametersToCluster(ctx, Candidate(0), bank, &cluster, kSamplerEmulatorIII, &size,
                                                        &fit);
    // A preset that does not fit is no error: the call succeeds and only the fit flag is 0.
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(fit, fits) << taken;
    EXPECT_EQ(size, want);
    // The bytes are added even in the case that does not fit, so a caller has to look at the fit
    // flag before keeping the cluster.
    EXPECT_EQ(cluster.parameterBytes, taken + want);
    for (const ClusterPreset& cp : cluster.presets) EXPECT_EQ(cp.member, cp.number == 0 ? 1 : 0);
    // Preset 0 plays voices 1 and 2, which are all the voices of this bank, so none may be left
    // out.
    for (const ClusterVoice& cv : cluster.voices) EXPECT_EQ(cv.member, 1) << cv.number;
    EXPECT_EQ(Members(cluster.samples), 0) << "samples are not the parameters' business";
  }
  // Only a preset of status 1 can join.
  ClusterPreset missing = Candidate(1);
  // The candidate was taken while the preset was still valid. Changing only the bank shows that
  // the status is read from there and that the entry is not relied on. The size output is left
  // null in the call below.
  bank.presets[1].preset->status = kItemPresetTooLarge;
  BankCluster cluster = NewClusterState(ctx, bank);
  int fit = -1;
  const ResultRecord r = AddPresetParametersToCluster(ctx, missing, bank, &cluster, kSamplerEmulatorIII, nullptr, &fit);
  EXPECT_EQ(r.code, 740);
  EXPECT_EQ(r.severity, 'F');
}

TEST_F(EiiiBankClustersTest, PresetSamplesFitByLoweringNeverBelowTheMinimum) {
  // Both word counts below are the points plus 50: 100000 * 22050 / 44100 = 50,000 gives 50,050,
  // and 100000 * 25000 / 44100 = 56,689 gives 56,739.
  Sample(1, 100000, 44100);
  Preset(0, 1);
  // Sample memory in words, whether it fits and the rate the sample ends at:
  // at 22050 Hz the sample takes 50,050 words; at 25000 Hz 56,739.
  struct Row {
    std::int64_t memory;
    int fits;
    std::int32_t rate;
  };
  // With 200,000 words the sample fits unchanged. With 60,000 it ends at 25000 Hz although 22050
  // would fit too, so the rate is not simply dropped to the minimum. With 40,000 even the minimum
  // rate is too large, and the sample is left at 44100 Hz.
  for (const Row row : {Row{200000, 1, 44100}, Row{60000, 1, 25000}, Row{40000, 0, 44100}}) {
    BankCluster cluster = NewClusterState(ctx, bank);
    int fit = -1;
    const ResultRecord r = FitPresetSamplesInCluster(ctx, Candidate(0), bank, &cluster, 22050, 50000, row.memory,
                                                     kSamplerEmulatorIII, &fit);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(fit, row.fits) << row.memory;
    // The sample is marked as a member even in the row that does not fit, so membership alone does
    // not say that the trial succeeded.
    ASSERT_EQ(Members(cluster.samples), 1);
    EXPECT_EQ(cluster.samples[0].rate, row.rate) << row.memory;
    // In the row that does not fit, the sample stays at full rate, so no bound on the words is
    // expected.
    if (row.fits == 1) {
      EXPECT_LE(cluster.sampleWords, row.memory);
    }
  }
}

TEST_F(EiiiBankClustersTest, PresetSamplesOverTheModelsCountOrMissingDoNotFit) {
  // These samples are tiny: even with 50 extra words each they take about 15,000 of the 4,000,000
  // words, so only their count can make the fit fail.
  std::vector<std::int32_t> hundred;
  for (std::int32_t n = 1; n <= 100; ++n) {
    Sample(n, 100, 44100);
    hundred.push_back(n);
  }
  PresetOf(0, hundred);
  BankCluster cluster = NewClusterState(ctx, bank);
  int fit = -1;
  ASSERT_TRUE(FitPresetSamplesInCluster(ctx, Candidate(0), bank, &cluster, 22050, 50000, 4000000, kSamplerEmulatorIII,
                                        &fit).ok());
  EXPECT_EQ(fit, 0) << "100 samples, the Emulator III takes 99";
  // The first trial may have marked members, so the other model is tried on a new cluster.
  cluster = NewClusterState(ctx, bank);
  ASSERT_TRUE(FitPresetSamplesInCluster(ctx, Candidate(0), bank, &cluster, 22050, 50000, 4000000, kSamplerEmulatorIIIX,
                                        &fit).ok());
  EXPECT_EQ(fit, 1) << "the IIIX takes 999";

  ClusterPreset ghost = Candidate(0);
  // Sample 777 is added to the candidate alone. Neither the bank nor the cluster made from it has
  // an entry for it.
  ghost.samples.push_back(ClusterSample{.number = 777, .channels = 1, .rate = 44100, .length = 10});
  cluster = NewClusterState(ctx, bank);
  // This is the model that takes 99 samples and the candidate now has 101, yet the result is error
  // 741 and not a plain fit of 0: a missing sample is reported ahead of the count.
  const ResultRecord r = FitPresetSamplesInCluster(ctx, ghost, bank, &cluster, 22050, 50000, 4000000,
                                                   kSamplerEmulatorIII, &fit);
  EXPECT_EQ(r.code, 741);
  EXPECT_NE(r.text.find("Sample 777 not found during multibank"), std::string::npos) << r.text;
}

TEST_F(EiiiBankClustersTest, PresetsOverTheMaximumGoToASecondBankWithTheSharedSample) {
  Sample(1, 1000, 44100);
  for (std::int32_t p = 0; p < 150; ++p) Preset(p, 1);
  BankClusterList clusters;
  std::int32_t count = 0;
  ASSERT_TRUE(BuildEiiiBankClusters(ctx, bank, &clusters, 22050, 50000, 31, &count, {}).ok());
  // Both clusters are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(count, 2);
  int first = 0, second = 0;
  for (const ClusterPreset& cp : clusters[0].presets) first += cp.member != 0 ? 1 : 0;
  for (const ClusterPreset& cp : clusters[1].presets) second += cp.member != 0 ? 1 : 0;
  EXPECT_EQ(first, 100);
  EXPECT_EQ(second, 50);
  EXPECT_EQ(Members(clusters[0].samples), 1);
  // Presets in both banks play sample 1, so it has to be a member of each. Splitting presets does
  // not split the samples they share.
  EXPECT_EQ(Members(clusters[1].samples), 1);
  EXPECT_EQ(clusters[1].number, 2);
  // Going to the second bank is no failure of a preset, so the status stays valid for all 150.
  for (const PresetNode& n : bank.presets) EXPECT_EQ(n.preset->status, kItemValid);
}

// A fill finds the cluster's entries through indexes of its lists; it
// places what trials one by one, each walking the lists, place, with the
// same members, sizes and rates, also where a voice's number is taken twice.
TEST_F(EiiiBankClustersTest, AFillPlacesWhatTrialsWalkingTheListsPlace) {
  for (const int model : {31, 43, 103}) {
    SCOPED_TRACE(model);
    bank = InternalBank{};
    // Lengths run from 620,000 to 1,400,000 points, far more in total than the 38 presets could
    // keep in one Emulator III bank. Every third sample is at 48000 Hz, above the maximum of 44100
    // used below, so holding rates to the maximum is covered too.
    for (std::int32_t n = 1; n <= 40; ++n) Sample(n, 600000 + 20000 * n, n % 3 == 0 ? 48000 : 44100);
    // Index 4 is voice 5. The copy keeps that number but plays sample 6, so a lookup by number
    // that stops at the first match would miss the second voice.
    InternalVoice twin = bank.voices[4];
    twin.parameters[kVoiceSampleNumber] = 6;
    bank.voices.push_back(twin); // a second voice 5
    // Neighbouring presets share two samples: preset 0 plays 1, 2 and 3, preset 1 plays 2, 3 and
    // 4. Adding the next one therefore often costs just one new sample.
    for (std::int32_t p = 0; p < 38; ++p) PresetOf(p, {p + 1, p + 2, p + 3});
    PresetDemand seed;
    std::int32_t count = 0;
    ASSERT_TRUE(CollectFirstPresetDemand(ctx, bank, &seed, &count).ok());
    ASSERT_GT(seed.presets.size(), 10u);
    SamplerTypeInfo info;
    ASSERT_TRUE(GetSamplerTypeInfo(ctx, GetEiiiTargetSamplerType(ctx, model), model, &info).ok());
    // This cluster is built by hand, one trial per preset in the order of the seed, as the
    // reference for the fill.
    BankCluster walked = NewClusterState(ctx, bank);
    walked.number = 1;
    walked.parameterBytes = 0;
    walked.sampleWords = 0;
    int placed = 0;
    for (const ClusterPreset& entry : seed.presets) {
      // Only presets that were placed count towards the model's maximum. One that does not fit is
      // passed over, and later ones are still tried.
      if (placed >= info.MaxPresets) break;
      int added = 0;
      ASSERT_TRUE(TryAddPresetToEiiiCluster(ctx, entry, bank, 22050, 44100, model, &walked, &added).ok());
      placed += added;
    }
    BankCluster filled = NewClusterState(ctx, bank);
    ASSERT_TRUE(FillEiiiBankCluster(ctx, bank, seed, &filled, 22050, 44100, model, 1).ok());
    EXPECT_GT(placed, 1);
    // Together with the check above, this makes sure that the comparison covers presets that were
    // taken as well as presets that were refused.
    EXPECT_LT(placed, static_cast<int>(seed.presets.size())) << "the memory takes only some";
    EXPECT_EQ(filled.parameterBytes, walked.parameterBytes);
    EXPECT_EQ(filled.sampleWords, walked.sampleWords);
    ASSERT_EQ(filled.presets.size(), walked.presets.size());
    // Comparing by index works because both clusters were made from the same bank, with their
    // entries in the same order.
    for (std::size_t i = 0; i < walked.presets.size(); ++i) EXPECT_EQ(filled.presets[i].member, walked.presets[i].member) << i;
    ASSERT_EQ(filled.voices.size(), walked.voices.size());
    for (std::size_t i = 0; i < walked.voices.size(); ++i) EXPECT_EQ(filled.voices[i].member, walked.voices[i].member) << i;
    // The twin was appended last, so it is the back of the list. Both voices 5 have to be in the
    // cluster or both out of it.
    EXPECT_EQ(filled.voices.back().member, filled.voices[4].member) << "both voices 5";
    ASSERT_EQ(filled.samples.size(), walked.samples.size());
    for (std::size_t i = 0; i < walked.samples.size(); ++i) {
      EXPECT_EQ(filled.samples[i].member, walked.samples[i].member) << i;
      EXPECT_EQ(filled.samples[i].rate, walked.samples[i].rate) << i;
      EXPECT_EQ(filled.samples[i].length, walked.samples[i].length) << i;
    }
  }
}

TEST_F(EiiiBankClustersTest, RatesAreHeldToTheMaximumAndLoweredToFit) {
  Sample(1, 48000, 48000);
  Sample(2, 1000, 45000);
  Preset(0, 1);
  Preset(1, 2);
  BankClusterList clusters;
  std::int32_t count = 0;
  ASSERT_TRUE(BuildEiiiBankClusters(ctx, bank, &clusters, 22050, 44100, 31, &count, {}).ok());
  ASSERT_EQ(count, 1);
  for (const ClusterSample& s : clusters[0].samples) {
    EXPECT_EQ(s.rate, 44100) << s.number;
    if (s.number == 1) {
      // Lowering the rate shortens the sample in proportion: 48000 * 44100 / 48000 = 44100 points.
      EXPECT_EQ(s.length, 44100);
    }
  }
  // 45000 Hz is kept when the maximum allows it.
  for (PresetNode& n : bank.presets) n.preset->status = kItemValid;
  // The statuses were set back to valid so that this build does not depend on what the first one
  // left in the bank. The old clusters have to be replaced, or entry 0 would still show 44100.
  ASSERT_TRUE(BuildEiiiBankClusters(ctx, bank, &clusters, 22050, 48000, 31, &count, {}).ok());
  for (const ClusterSample& s : clusters[0].samples)
    if (s.number == 2) {
      EXPECT_EQ(s.rate, 45000);
    }

  // Three samples of 1.6 million points do not fit 4,189,184 words at
  // 44100 Hz: they are lowered in turn, none below the minimum.
  bank = InternalBank{};
  for (std::int32_t n = 1; n <= 3; ++n) Sample(n, 1600000, 44100);
  InternalPreset p;
  for (std::int32_t n = 1; n <= 3; ++n) {
    InternalVoicegroup g;
    g.number = n - 1;
    g.priVoice = n;
    p.voicegroups.push_back(g);
    // Key n plays voicegroup n - 1, so keys 1 to 3 reach all three samples, and one preset needs
    // them all in the same bank.
    p.keyMap[static_cast<std::size_t>(n)] = n - 1;
  }
  PresetNode node;
  node.preset = p;
  bank.presets.push_back(node);
  ASSERT_TRUE(BuildEiiiBankClusters(ctx, bank, &clusters, 31250, 50000, 31, &count, {}).ok());
  // One bank is possible because at 31250 Hz the three samples have about 3.4 million points
  // together.
  ASSERT_EQ(count, 1);
  EXPECT_LE(clusters[0].sampleWords, 4189184);
  for (const ClusterSample& s : clusters[0].samples) {
    EXPECT_GE(s.rate, 31250);
    // Lowering just two of them to the minimum would already fit, so this fails if one sample is
    // spared.
    EXPECT_LT(s.rate, 44100) << "each lowered at least once";
  }
}

TEST_F(EiiiBankClustersTest, AnUnusableBankIsRefused) {
  Sample(1, 1000, 44100);
  Preset(0, 1);
  // The content is otherwise usable, so the status alone causes the refusal. The count output is
  // null in this call.
  bank.status = 506;
  BankClusterList clusters;
  const ResultRecord r = BuildEiiiBankClusters(ctx, bank, &clusters, 22050, 50000, 31, nullptr, {});
  EXPECT_EQ(r.code, 739);
  EXPECT_EQ(r.severity, 'E');
}

} // namespace
} // namespace qorv
