/*
 * Builds small banks in memory and checks how BuildEiiiBankClusters splits them under a limit on
 * presets, a rate range and a limit on sample words. The fixture helpers fill the shared bank, the
 * builder writes the cluster list and its count, and the checks read both. A cluster's lists may
 * hold entries that are not part of it, so membership is counted by flag and not by list size.
 */
#include "internal/emu3/eiii_bank_clusters.h"

#include <gtest/gtest.h>

#include "base/call_context.h"
#include "records/internal_bank.h"

namespace qorv {
namespace {

class EiiiBankClustersTest : public ::testing::Test {
protected:
  // Adds a mono sample and a voice of the same number that plays it, so a sample number can also
  // be given wherever a voice number is wanted.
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
  // The single voicegroup is entered for the whole key map, so the preset depends on exactly one
  // voice.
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
  static int Members(const std::vector<ClusterSample>& samples) {
    int n = 0;
    for (const ClusterSample& s : samples) n += s.member != 0 ? 1 : 0;
    return n;
  }

  CallContext ctx;
  InternalBank bank;
};

TEST_F(EiiiBankClustersTest, PresetsOverTheMaximumGoToASecondBankWithTheSharedSample) {
  Sample(1, 1000, 44100);
  for (std::int32_t p = 0; p < 150; ++p) Preset(p, 1);
  BankClusterList clusters;
  std::int32_t count = 0;
  ASSERT_TRUE(BuildEiiiBankClusters(ctx, bank, &clusters, 22050, 50000, 31, &count, {}).ok());
  // Stops the test before clusters[1] is read if the split gave fewer banks.
  ASSERT_EQ(count, 2);
  int first = 0, second = 0;
  for (const ClusterPreset& cp : clusters[0].presets) first += cp.member != 0 ? 1 : 0;
  for (const ClusterPreset& cp : clusters[1].presets) second += cp.member != 0 ? 1 : 0;
  EXPECT_EQ(first, 100);
  EXPECT_EQ(second, 50);
  EXPECT_EQ(Members(clusters[0].samples), 1);
  // The second bank needs its own copy of sample 1, because all 150 presets play it.
  EXPECT_EQ(Members(clusters[1].samples), 1);
  EXPECT_EQ(clusters[1].number, 2);
  for (const PresetNode& n : bank.presets) EXPECT_EQ(n.preset->status, kItemValid);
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
      // The length follows the rate: 48000 points * 44100 / 48000 = 44100 points, still one
      // second.
      EXPECT_EQ(s.length, 44100);
    }
  }
  // 45000 Hz is kept when the maximum allows it.
  for (PresetNode& n : bank.presets) n.preset->status = kItemValid;
  // The same list is passed again. Finding 45000 in entry 0 relies on the earlier result being
  // replaced and not appended to.
  ASSERT_TRUE(BuildEiiiBankClusters(ctx, bank, &clusters, 22050, 48000, 31, &count, {}).ok());
  for (const ClusterSample& s : clusters[0].samples)
    if (s.number == 2) {
      EXPECT_EQ(s.rate, 45000);
    }

  // Three samples of 1.6 million points do not fit 4,189,184 words at
  // 44100 Hz: they are lowered in turn, none below the minimum.
  bank = InternalBank{};
  // At full rate this is 4,800,000 points. At 31250 Hz each sample has about 1,133,787, together
  // about 3.4 million, so one bank can be enough.
  for (std::int32_t n = 1; n <= 3; ++n) Sample(n, 1600000, 44100);
  InternalPreset p;
  for (std::int32_t n = 1; n <= 3; ++n) {
    InternalVoicegroup g;
    g.number = n - 1;
    g.priVoice = n;
    p.voicegroups.push_back(g);
    p.keyMap[static_cast<std::size_t>(n)] = n - 1;
  }
  PresetNode node;
  node.preset = p;
  bank.presets.push_back(node);
  ASSERT_TRUE(BuildEiiiBankClusters(ctx, bank, &clusters, 31250, 50000, 31, &count, {}).ok());
  ASSERT_EQ(count, 1);
  EXPECT_LE(clusters[0].sampleWords, 4189184);
  for (const ClusterSample& s : clusters[0].samples) {
    EXPECT_GE(s.rate, 31250);
    // Two samples at 31250 Hz and one at 44100 would also fit, with about 3.87 million points, so
    // this check shows that the reduction is spread over all three.
    EXPECT_LT(s.rate, 44100) << "each lowered at least once";
  }
}

TEST_F(EiiiBankClustersTest, AnUnusableBankIsRefused) {
  Sample(1, 1000, 44100);
  Preset(0, 1);
  // Samples and presets are in order here, so the refusal can only come from the bank's status.
  bank.status = 506;
  BankClusterList clusters;
  const ResultRecord r = BuildEiiiBankClusters(ctx, bank, &clusters, 22050, 50000, 31, nullptr, {});
  EXPECT_EQ(r.code, 739);
  EXPECT_EQ(r.severity, 'E');
}

} // namespace
} // namespace qorv
