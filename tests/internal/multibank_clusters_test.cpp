/*
 * Tests how the presets of a bank are divided over several banks, each within limits on presets,
 * parameters and sample memory. Build runs the clustering and checks the count against the list.
 * Presets that fit nowhere get a status in the source bank, so a bank is built anew for each run.
 * Members, SampleOf and Layout read the clusters back. The last two tests use a large made-up
 * bank: one compares hashes of the printed layout, the other calls the filling of a single cluster
 * directly.
 */
#include "internal/multibank_clusters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/program_wiring.h"
#include "internal/bank_builder.h"

namespace qorv {
namespace {

using testing::BankBuilder;

class ClustersTest : public ::testing::Test {
protected:
  // The Emax's guard words come from its family.
  CallContext ctx{.services = &ProgramServices()};
  // Preset n plays voice n on sample n over every key.
  void OwnPreset(BankBuilder& b, std::int32_t n, std::int32_t length, std::int32_t rate) {
    b.Sample(n, 1, length, rate);
    b.Voice(n, n);
    b.Preset(n, {{n, -1}}).keyMap.fill(0);
  }
  // The clustering writes preset statuses into bank, and callers read them afterwards. With result
  // given, the caller judges the record and a failure is no test error; count starts at -1 to show
  // that it is set even then.
  BankClusterList Build(InternalBank& bank, std::int32_t minRate, std::int32_t maxRate, int option,
                        ResultRecord* result = nullptr) {
    BankClusterList clusters;
    std::int32_t count = -1;
    const ResultRecord r = BuildBankClusters(ctx, bank, &clusters, {minRate, maxRate, option, 0, 0}, &count, {});
    if (result != nullptr) *result = r;
    else EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(count, static_cast<std::int32_t>(clusters.size()));
    return clusters;
  }
  static int Members(const BankCluster& c) {
    int n = 0;
    for (const ClusterPreset& p : c.presets) n += p.member == 1 ? 1 : 0;
    return n;
  }
  // The reference points into the cluster and ends with its list. A number that is not there gives
  // a default entry with static storage, so the reference is valid all the same.
  static const ClusterSample& SampleOf(const BankCluster& c, std::int32_t number) {
    for (const ClusterSample& s : c.samples)
      if (s.number == number) return s;
    static ClusterSample none;
    return none;
  }
};

TEST_F(ClustersTest, AHundredPresetsFillOneBankAndTheRestTheNext) {
  BankBuilder b(ctx);
  // The samples have 101 * 100 = 10100 points in all, so it is the number of presets and not the
  // memory that closes the first bank.
  for (int n = 0; n < 101; ++n) OwnPreset(b, n, 100, 27778);
  const BankClusterList clusters = Build(b.bank, 10000, 44100, 0);
  ASSERT_EQ(clusters.size(), 2u);
  EXPECT_EQ(Members(clusters[0]), 100);
  EXPECT_EQ(Members(clusters[1]), 1);
  EXPECT_EQ(clusters[1].presets[100].member, 1) << "the last preset is left for the second bank";
  EXPECT_EQ(clusters[0].number, 1);
  EXPECT_EQ(clusters[1].number, 2);
  for (const PresetNode& node : b.bank.presets) EXPECT_EQ(node.preset->status, kItemValid);
  // The base is a power of ten with room for the sample entries: 101 entries need 1000, none need
  // 10. Bank 2 and number 7 then make 2 * 1000 + 7 = 2007.
  EXPECT_EQ(GetClusterNumberBase(ctx, clusters), 1000) << "101 sample entries";
  EXPECT_EQ(GetClusterNumberBase(ctx, {}), 10);
  EXPECT_EQ(ComposeNumber(ctx, 2, 1000, 7), 2007);
}

TEST_F(ClustersTest, RatesComeDownTheLadderToTheMaximum) {
  struct Case {
    int option, compressed;
    std::int32_t rate, maximum, expected, lowerings;
  };
  // A rate under the maximum is still put on the ladder, 32000 to 31250, without counting as a
  // lowering. From 44100 to 31250 takes two steps, or three with option 1 and compressed mode 2. A
  // rate of 48000 counts the same two, as coming down to 44100 is not counted.
  const Case cases[] = {{0, 0, 44100, 31250, 31250, 2}, {0, 2, 44100, 31250, 31250, 2}, {1, 2, 44100, 31250, 31250, 3},
                        {0, 0, 32000, 44100, 31250, 0}, {0, 0, 48000, 44100, 44100, 0}, {0, 0, 48000, 31250, 31250, 2}};
  for (const Case& c : cases) {
    ctx.compressedMode = c.compressed;
    BankBuilder b(ctx);
    OwnPreset(b, 0, 1000, c.rate);
    const BankClusterList clusters = Build(b.bank, 10000, c.maximum, c.option);
    ASSERT_EQ(clusters.size(), 1u);
    const ClusterSample& s = SampleOf(clusters[0], 0);
    EXPECT_EQ(s.rate, c.expected) << c.rate << " option " << c.option;
    EXPECT_EQ(s.rateState, c.lowerings) << c.rate << " option " << c.option;
    EXPECT_EQ(s.channels, 1);
  }
}

TEST_F(ClustersTest, TheLongestSampleIsLoweredFirstAndStereoPairsTogether) {
  ctx.compressedMode = 0;
  BankBuilder b(ctx);
  // Together the 700000 points exceed the 524288 words of a bank, so a rate must come down
  // although 44100 is allowed.
  b.Sample(0, 1, 400000, 44100);
  b.Sample(1, 1, 300000, 44100);
  b.Voice(0, 0);
  b.Voice(1, 1);
  b.Preset(0, {{0, -1}, {1, -1}}).keyMap.fill(0);
  BankClusterList clusters = Build(b.bank, 10000, 44100, 0);
  ASSERT_EQ(clusters.size(), 1u);
  const ClusterSample& longer = SampleOf(clusters[0], 0);
  const ClusterSample& shorter = SampleOf(clusters[0], 1);
  EXPECT_GE(longer.rateState, 1);
  EXPECT_GE(longer.rateState, shorter.rateState);
  EXPECT_LT(longer.rate, 44100);
  EXPECT_LE(clusters[0].sampleWords, 524288);

  BankBuilder p(ctx);
  p.Sample(0, 1, 1000, 44100);
  p.Sample(1, 1, 1000, 22050);
  p.Voice(0, 0);
  p.Voice(1, 1);
  InternalPreset& pair = p.Preset(0, {{0, 1}});
  pair.keyMap.fill(0);
  // Mode 1 makes the two voices a stereo pair, which needs one rate. Both samples are small, so it
  // is the pair and not the memory that brings 44100 down to 22050.
  pair.voicegroups[0].voiceMode = 1;
  clusters = Build(p.bank, 10000, 44100, 1);
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_EQ(SampleOf(clusters[0], 0).rate, 22050);
  EXPECT_EQ(SampleOf(clusters[0], 1).rate, 22050);
}

TEST_F(ClustersTest, WhatFitsNoBankIsLeftOutWithItsReason) {
  BankBuilder b(ctx);
  OwnPreset(b, 0, 600000, 10000); // more words than an Emax-I holds at any rate
  OwnPreset(b, 1, 100, 27778);
  BankClusterList clusters = Build(b.bank, 10000, 44100, 0);
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_EQ(b.PresetAt(0).status, kItemPresetTooLarge);
  EXPECT_EQ(b.PresetAt(1).status, kItemValid);

  // Parameters that fit no empty bank: 900 voices of 32 bytes.
  BankBuilder wide(ctx);
  wide.Sample(0, 1, 100, 27778);
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  // The 900 voices share one sample of 100 points, so the parameters alone are too large: 900 * 32
  // = 28800 bytes.
  for (std::int32_t v = 0; v < 900; v += 2) {
    wide.Voice(v, 0);
    wide.Voice(v + 1, 0);
    pairs.emplace_back(v, v + 1);
  }
  wide.Preset(0, pairs).keyMap.fill(0);
  OwnPreset(wide, 1, 100, 27778);
  clusters = Build(wide.bank, 10000, 44100, 0);
  ASSERT_EQ(clusters.size(), 1u) << "the clustering goes on past the refused seed";
  EXPECT_EQ(wide.PresetAt(0).status, kItemParametersTooLarge);
  EXPECT_EQ(wide.PresetAt(1).status, kItemValid);
  EXPECT_EQ(Members(clusters[0]), 1);

  BankBuilder alone(ctx);
  OwnPreset(alone, 0, 600000, 10000);
  alone.bank.name = "HUGE";
  ResultRecord r;
  clusters = Build(alone.bank, 10000, 44100, 0, &r);
  EXPECT_EQ(r.code, 667) << "nothing placed";
  EXPECT_TRUE(clusters.empty());

  BankBuilder gone(ctx);
  // Here the bank's own status stops the clustering. The code is 667, the same as for a run that
  // placed nothing, so the text is checked too.
  gone.bank.status = kItemMissingSample;
  gone.bank.name = "GONE";
  clusters = Build(gone.bank, 10000, 44100, 0, &r);
  EXPECT_EQ(r.code, 667);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text.rfind("Bank GONE can not be translated because none of its presets or samples are valid", 0), 0u)
      << r.text;
}

TEST_F(ClustersTest, PresetSizesCountHeaderTableVoicesAndSamples) {
  BankBuilder b(ctx);
  OwnPreset(b, 0, 100, 27778);
  std::int32_t size = 0;
  // The same preset with one voice and one sample measures 720 or 160, depending on the four flags
  // alone. An absent preset gives an error record instead.
  ASSERT_TRUE(ComputeEmaxPresetSize(ctx, 0, b.bank, nullptr, 0, 1, 1, 0, 1, &size).ok());
  EXPECT_EQ(size, 720);
  ASSERT_TRUE(ComputeEmaxPresetSize(ctx, 0, b.bank, nullptr, 0, 0, 0, 0, 0, &size).ok());
  EXPECT_EQ(size, 160);
  const ResultRecord r = ComputeEmaxPresetSize(ctx, 0, b.bank, nullptr, 9, 0, 0, 0, 0, &size);
  EXPECT_EQ(r.code, 666);
  EXPECT_EQ(r.text, "Inconsistency error. Preset 9 not found during translation to Emax format.");
}

// Every field of a cluster list, as text.
std::string Layout(const BankClusterList& clusters) {
  std::string text;
  // A sample line has seven numbers of at most 11 characters and 9 characters around them, 86 in
  // all, so nothing is cut. Presets and voices are appended without the buffer, as their number
  // has no bound. The pinned hashes cover this text, so a change of its format changes them.
  char line[160];
  for (const BankCluster& c : clusters) {
    std::snprintf(line, sizeof line, "C%d %d %lld\n", c.number, c.parameterBytes, static_cast<long long>(c.sampleWords));
    text += line;
    for (const ClusterSample& s : c.samples) {
      std::snprintf(line, sizeof line, " s%d %d %d %d %d %d %d\n", s.number, s.channels, s.rate, s.length, s.rateState,
                    s.spare, s.member);
      text += line;
    }
    for (const ClusterPreset& p : c.presets) text += " p" + std::to_string(p.number) + ":" + std::to_string(p.member);
    for (const ClusterVoice& v : c.voices) text += " v" + std::to_string(v.number) + ":" + std::to_string(v.member);
    text += "\n";
  }
  return text;
}

std::uint64_t Fnv1a(const std::string& text) {
  // The product wraps modulo 2^64, as unsigned arithmetic defines, and unsigned char keeps the
  // result the same where char is signed.
  std::uint64_t h = 1469598103934665603ull;
  for (const unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A bank whose presets share samples, play stereo pairs through two-voice
// groups (some of whose partners lie in other presets) and 2-channel
// samples, at rates above and below the ladder's, over more memory than one
// bank holds: the clusters' rates come down the ladder sample by sample.
void SharedStereoBank(BankBuilder& b) {
  constexpr int kSamples = 48, kPresets = 30;
  const std::int32_t rates[] = {44100, 48000, 32000, 22050, 41000, 27778};
  for (int n = 0; n < kSamples; ++n)
    b.Sample(n, n % 7 == 3 ? 2 : 1, 40000 + 9137 * (n % 11) + 500 * n, rates[n % 6]);
  // 5 and 48 share no factor, so voices 0 to 47 reach each sample once and voices 48 to 95 once
  // more: voices 7 and 55 both play sample 35.
  for (int v = 0; v < kSamples * 2; ++v) b.Voice(v, (v * 5) % kSamples);
  for (int p = 0; p < kPresets; ++p) {
    std::vector<std::pair<std::int32_t, std::int32_t>> groups;
    for (int g = 0; g < 3 + p % 4; ++g) {
      // Even groups take two neighbouring voices, odd ones a single voice. Preset 0 plays {0, 1},
      // {3} and {6, 7}, and preset 1 starts with {7, 8}, so they share voice 7 in different pairs.
      const int pri = (p * 7 + g * 3) % (kSamples * 2);
      groups.emplace_back(pri, g % 2 == 0 ? (pri + 1) % (kSamples * 2) : -1);
    }
    InternalPreset& preset = b.Preset(p, groups);
    preset.keyMap.fill(0);
    for (std::size_t g = 0; g < preset.voicegroups.size(); g += 2) preset.voicegroups[g].voiceMode = 1;
  }
}

// The layout of the clusters is pinned: the search that lowers the rates
// may be made faster, never different.
TEST_F(ClustersTest, TheLayoutOfACraftedBankIsPinned) {
  struct Case {
    int option, compressed;
    std::int32_t minRate, maxRate;
    std::uint64_t layout;
  };
  const Case cases[] = {{1, 0, 10000, 44100, 15007938963945481585ull}, {2, 2, 10000, 44100, 15111393605681474186ull},
                        {0, 0, 10000, 31250, 13533964003422527557ull}, {1, 2, 20000, 44100, 4953478123951706046ull},
                        {8, 0, 10000, 48000, 4077142191277992386ull}};
  for (const Case& c : cases) {
    ctx.compressedMode = c.compressed;
    BankBuilder b(ctx);
    SharedStereoBank(b);
    const BankClusterList clusters = Build(b.bank, c.minRate, c.maxRate, c.option);
    const std::string layout = Layout(clusters);
    EXPECT_EQ(Fnv1a(layout), c.layout) << "option " << c.option << ", " << clusters.size() << " clusters:\n" << layout.substr(0, 600);
  }
}

// A preset that does not fit leaves no trace: the cluster filled from the
// whole demand is the one filled from the presets it took alone.
TEST_F(ClustersTest, APresetThatDoesNotFitLeavesTheClusterAsItWas) {
  struct Case {
    int option, compressed;
    std::int32_t minRate, maxRate;
  };
  const Case cases[] = {{1, 0, 10000, 44100}, {2, 2, 10000, 44100}, {0, 0, 10000, 31250}, {1, 2, 20000, 44100}};
  for (const Case& c : cases) {
    ctx.compressedMode = c.compressed;
    const ClusterTarget target{c.minRate, c.maxRate, c.option, 0, 0};
    BankBuilder b(ctx);
    SharedStereoBank(b);
    PresetDemand seed;
    std::int32_t count = 0;
    ASSERT_TRUE(CollectFirstPresetDemand(ctx, b.bank, &seed, &count).ok());
    BankCluster whole = NewClusterState(ctx, b.bank);
    ASSERT_TRUE(FillBankCluster(ctx, b.bank, seed, &whole, target, 1).ok());
    // taken keeps the rest of the demand and the order of the presets, and drops those the cluster
    // refused; another order could fill the bank differently.
    PresetDemand taken = seed;
    taken.presets.clear();
    for (const ClusterPreset& entry : seed.presets)
      for (const ClusterPreset& cp : whole.presets)
        if (cp.number == entry.number && cp.member == 1) taken.presets.push_back(entry);
    // Both bounds are needed: with no preset taken, or with all of them, the comparison of the two
    // layouts would prove nothing.
    EXPECT_GT(taken.presets.size(), 0u) << "option " << c.option;
    EXPECT_LT(taken.presets.size(), seed.presets.size()) << "option " << c.option << ": some presets must be left out";

    BankBuilder again(ctx);
    SharedStereoBank(again);
    BankCluster alone = NewClusterState(ctx, again.bank);
    ASSERT_TRUE(FillBankCluster(ctx, again.bank, taken, &alone, target, 1).ok());
    EXPECT_EQ(Layout({whole}), Layout({alone})) << "option " << c.option;
  }
}

} // namespace
} // namespace qorv
