/*
 * Checks how a bank is rearranged to suit the SP-12's 32 sounds, either by building new presets
 * from its samples or by marking the key areas of its existing presets that do not fit. Most tests
 * start from a bank in which each sample has its own voice, voicegroup and key, so a count of
 * samples is also a count of sounds and key areas. Regrouping leaves the source preset in place
 * and appends the new ones after it, while limiting works through status marks. The last tests
 * cover the collecting of samples and weights from a range of keys.
 */
#include "internal/sp12/sp12_regrouping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/process_state.h"
#include "internal/bank_builder.h"

namespace qorv {
namespace {

using testing::BankBuilder;
using testing::MapKeys;

class Sp12RegroupingTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;

  // n small samples, each with a voice on key 15 + i of preset 0.
  static InternalBank Samples(int n) {
    // A static helper cannot reach the fixture's ctx, so it makes its own.
    CallContext c;
    BankBuilder b(c);
    b.bank.name = "SOURCE BANK";
    b.Preset(0);
    for (int i = 0; i < n; ++i) {
      b.Sample(i, 1, 100, 26040);
      b.Voice(i, i);
      InternalVoicegroup g;
      (void)InitVoicegroup(c, i + 1, &g);
      g.priVoice = i;
      b.PresetAt(0).voicegroups.push_back(g);
      // Voicegroup numbers start at 1 because a 0 in the key map means that the key has no group.
      MapKeys(b.PresetAt(0), 15 + i, 15 + i, i + 1);
    }
    return b.bank;
  }
  // Returns the presets from index `before` on. The pointers lead into the bank, so they hold only
  // while it lives and its presets are not changed.
  static std::vector<const InternalPreset*> NewPresets(const InternalBank& bank, std::size_t before) {
    std::vector<const InternalPreset*> out;
    for (std::size_t i = before; i < bank.presets.size(); ++i) out.push_back(&*bank.presets[i].preset);
    return out;
  }
  static std::vector<int> KeysOf(const InternalPreset& p) {
    std::vector<int> keys;
    for (int k = 0; k < 88; ++k)
      if (p.keyMap[static_cast<std::size_t>(k)] > 0) keys.push_back(k);
    return keys;
  }
};

TEST_F(Sp12RegroupingTest, SamplesOnlyMakesPresetsOfThirtyTwoSoundsNamedAfterTheirFirstSample) {
  // Presets take 32 sounds, or 8 with userOnly set, and the last takes the rest: 40 gives 32 + 8,
  // and 10 gives 8 + 2. The name is that of the first sample, with a "+" only when more samples
  // follow it.
  const struct {
    int samples, userOnly;
    std::vector<std::size_t> sizes;
    std::vector<std::string> names;
  } cases[] = {{40, 0, {32, 8}, {"S0+", "S32+"}}, {1, 0, {1}, {"S0"}}, {10, 1, {8, 2}, {"S0+", "S8+"}}};
  for (const auto& c : cases) {
    InternalBank bank = Samples(c.samples);
    ASSERT_TRUE(RegroupSamplesForSp12(ctx, 0, bank, 0, 2, c.userOnly).ok());
    EXPECT_EQ(bank.presets.front().preset->status, kItemSp12OnlySamples);
    const auto made = NewPresets(bank, 1);
    ASSERT_EQ(made.size(), c.sizes.size()) << c.samples;
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i]->voicegroups.size(), c.sizes[i]) << c.samples;
      EXPECT_EQ(made[i]->name, c.names[i]) << c.samples;
      const std::vector<int> keys = KeysOf(*made[i]);
      ASSERT_EQ(keys.size(), c.sizes[i]);
      EXPECT_EQ(keys.front(), 15);
      // The keys are listed in rising order, so the right count with these first and last keys
      // also proves that there are no gaps.
      EXPECT_EQ(keys.back(), 15 + static_cast<int>(c.sizes[i]) - 1);
    }
    EXPECT_EQ(bank.currentPreset, made.front()->number);
    // The original voices stay in the bank and each sample gains a new one, which doubles the
    // count.
    EXPECT_EQ(bank.voiceCount, static_cast<std::int32_t>(2 * c.samples));
  }
}

TEST_F(Sp12RegroupingTest, AnSp12SourceKeepsEachVoiceOnItsKey) {
  CallContext c;
  BankBuilder b(c);
  b.bank.name = "DRUMS";
  b.Sample(0, 1, 100, 26040);
  InternalPreset& p = b.Preset(0);
  p.sp12DefaultDecay = 12;
  // The gaps between the keys matter: sounds laid out afresh from key 15 would land on 15, 16 and
  // 17.
  const int keys[3] = {15, 20, 30};
  for (int i = 0; i < 3; ++i) {
    b.Voice(i, 0);
    InternalVoicegroup g;
    (void)InitVoicegroup(c, i + 1, &g);
    g.priVoice = i;
    b.PresetAt(0).voicegroups.push_back(g);
    MapKeys(b.PresetAt(0), keys[i], keys[i], i + 1);
  }
  InternalBank bank = b.bank;
  ASSERT_TRUE(RegroupSamplesForSp12(ctx, 1, bank, 1, 2, 0).ok());
  const auto made = NewPresets(bank, 1);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(KeysOf(*made[0]), (std::vector<int>{15, 20, 30}));
  EXPECT_EQ(made[0]->name, "DRUMS") << "a single new preset takes the bank's name";
  EXPECT_EQ(made[0]->sp12DefaultDecay, 12);
  for (const InternalVoice& v : bank.voices) EXPECT_EQ(v.status, kItemValid);
}

TEST_F(Sp12RegroupingTest, KeysModeLeavesOutKeyAreasBeyondThirtyTwoSounds) {
  InternalBank bank = Samples(40);
  // Memory is not what limits this bank: even all 40 samples, at 115 words each, need only 4600
  // words. The number of sounds alone decides.
  ASSERT_TRUE(LimitKeyAreasToSp12(ctx, bank, 2, 1, 0, 3, 0, 15, 87).ok());
  const InternalPreset& p = *bank.presets.front().preset;
  int kept = 0, tooMany = 0;
  for (const InternalVoicegroup& g : p.voicegroups) {
    if (g.number == 0) continue;
    if (g.status == kItemValid) ++kept;
    if (g.status == kItemSp12TooManyVoices) ++tooMany;
  }
  EXPECT_EQ(kept, 32);
  EXPECT_EQ(tooMany, 8);
  // Sample 35 is played by a single key area, the one on key 50, so the sample is marked along
  // with its area.
  EXPECT_EQ(bank.samples[35].status, kItemSp12Unconvertible);
}

TEST_F(Sp12RegroupingTest, NoKeyRangeCollectsNothingAndEveryKeyAreaIsTooLarge) {
  InternalBank bank = Samples(3);
  // Filled with stale values to show that collecting clears the earlier result even when it finds
  // nothing.
  Sp12KeySamples samples{.numbers = {9}, .weights = {9}, .count = -1};
  // Keys run from 0 to 87, so a range of 88 to 88 covers none.
  ASSERT_TRUE(CollectKeySamples(ctx, bank, &*bank.presets.front().preset, 1, 0, 0, 88, 88, samples).ok());
  EXPECT_EQ(samples.count, 0);
  EXPECT_TRUE(samples.numbers.empty());
  // With no samples collected none can be placed, so the areas are marked for sample size and not
  // for too many voices.
  ASSERT_TRUE(LimitKeyAreasToSp12(ctx, bank, 2, 1, 0, 0, 0, 88, 88).ok());
  for (const InternalVoicegroup& g : bank.presets.front().preset->voicegroups) {
    if (g.number != 0) {
      EXPECT_EQ(g.status, kItemSp12SampleSize) << g.number;
    }
  }
}

TEST_F(Sp12RegroupingTest, KeySamplesAreWeightedByKeysOrByKeyAreas) {
  InternalBank bank = Samples(2);
  InternalPreset& p = *bank.presets.front().preset;
  // This also overwrites key 16, where the helper had put sample 1, so that sample is left with
  // key 19 alone.
  MapKeys(p, 15, 18, 1); // sample 0 on four keys of one area
  MapKeys(p, 19, 19, 2);
  MapKeys(p, 20, 20, 1); // and on a second run of the same area
  const struct {
    int rule;
    // Rule 0 counts keys, 4 + 1 = 5 for sample 0. Rule 1 counts unbroken runs of keys, so 15 to 18
    // and 20 make 2. Under rule 3 the second run adds nothing.
    std::vector<std::int32_t> weights;
  } cases[] = {{0, {5, 1}}, {1, {2, 1}}, {3, {1, 1}}};
  for (const auto& c : cases) {
    Sp12KeySamples samples;
    ASSERT_TRUE(CollectKeySamples(ctx, bank, &p, 1, 0, c.rule, 15, 20, samples).ok());
    // Sample 0 is met again on key 20 but is listed once, in the order of first appearance.
    EXPECT_EQ(samples.numbers, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(samples.weights, c.weights) << c.rule;
  }
}

} // namespace
} // namespace qorv
