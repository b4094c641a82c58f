/*
 * Builds small banks in memory and checks the index made from them, which maps sample and voice
 * numbers to slots and lists who uses what. The usage counts and the stereo split extras are then
 * tested on top of that index. Those functions take a ready index or null, and with null they
 * build one from the bank, so an inconsistent bank can fail there too. Failures come back as a
 * ResultRecord with a code and a text, while the numbers go to output arguments.
 */
#include "internal/bank_snapshot.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"

namespace qorv {
namespace {

using testing::BankBuilder;

// The builder is constructed from ctx, and members are initialised in the order of declaration, so
// ctx has to stay above b.
class BankIndexTest : public ::testing::Test {
protected:
  CallContext ctx;
  BankBuilder b{ctx};

  // Extra samples and voices of one sample over the whole bank.
  std::pair<std::int32_t, std::int32_t> Extras(const SampleInfo& sample, int split = 1) {
    // Both start at -1, a value no count can have, so an output left unwritten is not mistaken for
    // a count of 0.
    std::int32_t s = -1, v = -1;
    EXPECT_TRUE(CountSampleStereoUses(
                    ctx, {.scope = kScopeAll, .statusFilter = 1, .splitFlag = split, .bank = &b.bank, .sample = sample},
                    {.extraSamples = &s, .extraVoices = &v})
                    .ok());
    return {s, v};
  }
};

TEST_F(BankIndexTest, MapsAndUsers) {
  b.Sample(3);
  b.Sample(7);
  b.Sample(-4);
  b.Voice(0, 7);
  b.Voice(1, 7);
  b.Voice(2, -1);
  b.Preset(0, {{1, 1}}); // one voice in both slots
  b.Preset(1, {{0, 1}, {1, -1}});
  BankIndex index = NewBankIndex(ctx);
  ASSERT_TRUE(BuildBankIndex(ctx, &b.bank, &index).ok());
  // The map is sized by the largest number plus one, here 7 + 1, however few samples there are.
  // Numbers without a sample hold -1.
  EXPECT_EQ(index.sampleMapSize, 8);
  EXPECT_EQ(index.sampleSlotByNumber, (std::vector<std::int32_t>{-1, -1, -1, 0, -1, -1, -1, 1}));
  EXPECT_EQ(index.sampleCount, 3) << "a negative number is copied but not mapped";
  EXPECT_EQ(index.samples[2].number, -4);
  // User lists are indexed by slot, not by number: slot 1 is sample 7, which voices 0 and 1 play,
  // and slot 0 is sample 3, which none plays.
  EXPECT_EQ(index.sampleUsers[1], (SlotList{0, 1}));
  EXPECT_TRUE(index.sampleUsers[0].empty());
  EXPECT_EQ(index.voiceUsers[1], (SlotList{0, 1})) << "each preset once";
  EXPECT_EQ(index.voiceUsers[0], (SlotList{1}));
  EXPECT_EQ(index.presets[1].voicegroups.size(), 2u);
  FreeBankIndex(ctx, &index);
  EXPECT_EQ(index.sampleCount, 0);

  BankBuilder noSamples(ctx);
  noSamples.Voice(0, -1);
  noSamples.Preset(0, {{0, -1}});
  index = NewBankIndex(ctx);
  ASSERT_TRUE(BuildBankIndex(ctx, &noSamples.bank, &index).ok());
  // Voice 0 carries -1, meaning no sample, so a bank without samples is consistent and its index
  // builds.
  EXPECT_TRUE(index.sampleUsers.empty());
  EXPECT_EQ(index.voiceUsers[0], (SlotList{0}));
  EXPECT_TRUE(BuildBankIndex(ctx, nullptr, &index).ok());
}

TEST_F(BankIndexTest, InconsistentBanksFail) {
  b.Sample(3);
  b.Sample(7);
  // Sample 9 does not exist. The reason code in the text gives the missing number and then the map
  // size, 7 + 1 = 8; the voice case below gives 4/1 in the same way.
  b.Voice(0, 9);
  BankIndex index = NewBankIndex(ctx);
  ResultRecord r = BuildBankIndex(ctx, &b.bank, &index);
  EXPECT_EQ(r.code, 2557);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency error. Sample not found. Reasoncode is 9/8. QORV can not continue");

  BankBuilder voices(ctx);
  voices.Voice(0, -1);
  voices.Preset(0, {{0, 4}});
  index = NewBankIndex(ctx);
  r = BuildBankIndex(ctx, &voices.bank, &index);
  EXPECT_EQ(r.code, 2558);
  EXPECT_EQ(r.text, "Inconsistency error. Voice not found. Reasoncode is 4/1. QORV can not continue");

  // A number far above any real bank would size a map of gigabytes.
  BankBuilder huge(ctx);
  huge.Sample(2147483647);
  index = NewBankIndex(ctx);
  r = BuildBankIndex(ctx, &huge.bank, &index);
  EXPECT_EQ(r.code, 2568);
  EXPECT_EQ(r.severity, 'F');
  // The refusal comes before the map is allocated, so the vector is still empty after the failure.
  EXPECT_TRUE(index.sampleSlotByNumber.empty());
  BankBuilder bound(ctx);
  // A number of 100000 is still accepted and costs a map of 100001 entries for a single voice, so
  // the limit must not be set below it.
  bound.Voice(100000, -1);
  index = NewBankIndex(ctx);
  EXPECT_TRUE(BuildBankIndex(ctx, &bound.bank, &index).ok());
  EXPECT_EQ(index.voiceMapSize, 100001);
}

TEST_F(BankIndexTest, IndexInUseTakesTheGivenIndexOrBuildsOne) {
  b.Sample(3);
  b.Voice(0, 3);
  BankIndex given = NewBankIndex(ctx);
  const IndexInUse taken(ctx, &b.bank, &given);
  EXPECT_EQ(taken.get(), &given) << "a given index is used as it is, even an empty one";
  EXPECT_TRUE(taken.result().ok());

  const IndexInUse built(ctx, &b.bank, nullptr);
  ASSERT_NE(built.get(), nullptr);
  ASSERT_TRUE(built.result().ok());
  EXPECT_EQ(built.get()->sampleUsers[0], (SlotList{0}));

  // With neither a bank nor an index there is nothing to build, and that is a null index with a
  // good result, not an error.
  const IndexInUse none(ctx, nullptr, nullptr);
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_TRUE(none.result().ok());

  // The bank is made inconsistent only now, after the good cases. The failed build is reported
  // through result(), as a constructor returns no value.
  b.Voice(1, 9);
  const IndexInUse broken(ctx, &b.bank, nullptr);
  EXPECT_EQ(broken.result().code, 2557);
}

// Sample 0 is played by both voices. Preset 0 plays it once alone and once as a pair, preset 1
// only alone.
TEST_F(BankIndexTest, UsageCountsByScope) {
  b.Sample(0, 2);
  b.Voice(0, 0);
  b.Voice(1, 0);
  b.Preset(0, {{0, -1}, {0, 1}}); // both ways
  b.Preset(1, {{1, -1}});
  struct Case {
    int scope, singleMode;
    std::int32_t preset, voicegroup;
    std::int32_t single, dual, singleOnly, dualPresets;
  } cases[] = {
      // The two-voice voicegroup counts once for each of its voices.
      {kScopeAll, 0, -1, -1, 1, 2, 1, 1},   {kScopeAll, 1, -1, -1, 2, 2, 1, 1},
      {kScopeOthers, 0, 0, -1, 1, 0, 1, 0}, {kScopeOthers, 0, 0, 1, 2, 0, 2, 0},
      {kScopeOnly, 0, 0, -1, 0, 2, 0, 1},   {kScopeOnly, 0, 0, 0, 1, 0, 1, 0},
      {kScopeOnly, 0, -1, -1, 1, 2, 1, 1},  {7, 0, 0, -1, 1, 2, 1, 1},
  };
  for (const Case& c : cases) {
    ItemUsageCounts u{.singleUses = -1, .doubleUses = -1, .singleOnlyPresets = -1, .doublePresets = -1};
    ASSERT_TRUE(CollectItemUsage(ctx, c.scope, c.singleMode, 1, &b.bank, nullptr, 0, c.preset, c.voicegroup, u).ok());
    EXPECT_EQ((std::vector<std::int32_t>{u.singleUses, u.doubleUses, u.singleOnlyPresets, u.doublePresets}),
              (std::vector<std::int32_t>{c.single, c.dual, c.singleOnly, c.dualPresets}))
        << "scope " << c.scope << " mode " << c.singleMode << " preset " << c.preset << " vg " << c.voicegroup;
  }
  ItemUsageCounts u{.singleUses = -1};
  b.PresetAt(1).status = 500;
  ASSERT_TRUE(CollectItemUsage(ctx, kScopeAll, 1, 1, &b.bank, nullptr, 0, -1, -1, u).ok());
  EXPECT_EQ(u.singleUses, 1) << "a preset outside the filter does not count";
  // No sample 5 exists, and that is a count of 0 and not an error. The 1 left in u from the call
  // before is overwritten, not added to.
  ASSERT_TRUE(CollectItemUsage(ctx, kScopeAll, 1, 1, &b.bank, nullptr, 5, -1, -1, u).ok());
  EXPECT_EQ(u.singleUses, 0);
}

TEST_F(BankIndexTest, StereoSplitExtras) {
  b.Sample(0, 2);
  b.Sample(1, 2);
  b.Sample(2, 1);
  b.Voice(0, 0);
  b.Voice(1, 0);
  b.Voice(2, 1);
  b.Voice(3, 1);
  b.Voice(4, 2);
  b.Preset(0, {{0, -1}});      // sample 0 one-voice here
  b.Preset(1, {{1, 0}});       // and two-voice there
  b.Preset(2, {{2, 3}, {3, 2}, {4, -1}}); // sample 1 two-voice only, twice in one preset
  const SampleInfo mixed = b.bank.samples[0];
  // The one-voice use needs one more voice. As sample 0 is also used two-voice, it costs two extra
  // samples, where a sample with one-voice uses alone costs one, as the single preset below shows.
  EXPECT_EQ(Extras(mixed), std::make_pair(2, 1));
  EXPECT_EQ(Extras(b.bank.samples[1]), std::make_pair(0, 0));
  EXPECT_EQ(Extras(b.bank.samples[2]), std::make_pair(0, 0)) << "mono";
  EXPECT_EQ(Extras(mixed, 0), std::make_pair(0, 0)) << "no split";

  std::int32_t s = -1, v = -1;
  // The whole bank gives the sum over its samples: 2 and 1 from sample 0, nothing from the
  // two-voice-only sample 1 or the mono sample 2.
  ASSERT_TRUE(CountStereoSplitExtras(ctx, 0, 1, 1, &b.bank, nullptr, -1, &s, &v).ok());
  EXPECT_EQ(s, 2);
  EXPECT_EQ(v, 1);

  // One preset: a stereo sample in two one-voice voicegroups counts once.
  BankBuilder one(ctx);
  one.Sample(0, 2);
  one.Voice(0, 0);
  one.Voice(1, 0);
  one.Preset(0, {{0, -1}, {1, -1}});
  ASSERT_TRUE(CountStereoSplitExtras(ctx, 1, 1, 1, &one.bank, nullptr, 0, &s, &v).ok());
  EXPECT_EQ(s, 1);
  // The extra sample is shared, but both one-voice voicegroups need a further voice of their own.
  EXPECT_EQ(v, 2);
  one.PresetAt(0).voicegroups[1].priVoice = 9;
  ResultRecord r = CountStereoSplitExtras(ctx, 1, 1, 1, &one.bank, nullptr, 0, &s, &v);
  EXPECT_EQ(r.code, 2558) << "the index build finds the missing voice first";
  BankIndex index = NewBankIndex(ctx);
  one.PresetAt(0).voicegroups[1].priVoice = 1;
  ASSERT_TRUE(BuildBankIndex(ctx, &one.bank, &index).ok());
  // The index is built while the bank is consistent and changed afterwards. This is the way to
  // reach the count's own check, since a build from a broken bank stops earlier with 2558.
  index.presets[0].voicegroups[1].priVoice = 9;
  r = CountStereoSplitExtras(ctx, 1, 1, 1, &one.bank, &index, 0, &s, &v);
  EXPECT_EQ(r.code, 2569);
  EXPECT_EQ(r.text, "Inconsistency error. Voice not found. Reasoncode is 9/0/1. QORV can not continue");
  EXPECT_EQ(s, 1) << "the totals gathered so far are written";
}

} // namespace
} // namespace qorv
