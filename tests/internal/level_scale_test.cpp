/*
 * Checks the conversions between a level of 0 to 100 and an attenuation, and the functions that
 * mark or count the items of a bank. The conversions are tried with tables and a sweep over both
 * scales. The other tests build a small bank, spoil some items first, run a pass and read the
 * statuses it leaves, which climb from samples through voices and voicegroups to presets.
 */
#include "internal/level_scale.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"

namespace qorv {
namespace {

using testing::BankBuilder;

TEST(LevelScaleTest, PercentAndAttenuationFollowTheCurve) {
  CallContext ctx;
  struct Row {
    std::int32_t level, maximum, attenuation;
  };
  // Between two knees the value runs in a straight line and the fraction is dropped: level 15 lies
  // midway between 85 and 50, so 67.5 becomes 67. Level 5 of 100 gives 90, not 92, because that
  // maximum is read as 96.
  const Row toAttenuation[] = {{100, 96, 0}, {50, 96, 20},  {15, 96, 67},   {5, 96, 90},  {0, 96, 96},
                               {10, 96, 85}, {10, 144, 85}, {5, 144, 114}, {0, 144, 144}, {-5, 96, 96},
                               {120, 96, 0}, {5, 100, 90}};
  for (const Row& r : toAttenuation)
    EXPECT_EQ(LevelToAttenuation(ctx, r.level, r.maximum), r.attenuation) << r.level << " of " << r.maximum;
  const Row toLevel[] = {{50, 96, 20}, {0, 96, 96}, {15, 96, 67}, {14, 96, 68}, {100, 96, -3}, {0, 96, 200},
                         {100, 96, 0}};
  for (const Row& r : toLevel)
    EXPECT_EQ(AttenuationToLevel(ctx, r.attenuation, r.maximum), r.level) << r.attenuation;
}

// Over every attenuation of both scales: the knees give their tens, the
// level never rises as the attenuation grows, and a maximum that is neither
// scale's reads as the 96 one.
TEST(LevelScaleTest, EveryAttenuationOfBothScales) {
  CallContext ctx;
  for (const std::int32_t maximum : {96, 144}) {
    const std::int32_t knees[] = {maximum, 85, 50, 36, 28, 20, 15, 10, 7, 4, 0};
    for (std::int32_t i = 0; i < 11; ++i)
      EXPECT_EQ(AttenuationToLevel(ctx, knees[i], maximum), 10 * i) << knees[i] << " of " << maximum;
    std::int32_t previous = 100;
    for (std::int32_t a = -10; a <= maximum + 10; ++a) {
      const std::int32_t level = AttenuationToLevel(ctx, a, maximum);
      EXPECT_LE(level, previous) << a << " of " << maximum;
      EXPECT_GE(level, 0) << a;
      previous = level;
      if (maximum == 96) {
        EXPECT_EQ(AttenuationToLevel(ctx, a, 100), level) << a;
      }
    }
  }
  // Below level 10 the two scales part: of 144, an attenuation of 100 gives (144 - 100) * 10 / 59
  // = 7.46, so 7; of 96, an attenuation of 90 gives 6 * 10 / 11 = 5.45, so 5.
  EXPECT_EQ(AttenuationToLevel(ctx, 114, 144), 5);
  EXPECT_EQ(AttenuationToLevel(ctx, 100, 144), 7);
  EXPECT_EQ(AttenuationToLevel(ctx, 90, 96), 5);
  EXPECT_EQ(AttenuationToLevel(ctx, 145, 144), 0);
}

TEST(LevelScaleTest, InvalidSamplesInvalidateTheirUsersUpToThePresets) {
  CallContext ctx;
  BankBuilder b(ctx);
  b.Sample(0).status = kItemMissingSample;
  b.Sample(1);
  b.Voice(0, 0);
  b.Voice(1, 1);
  b.Voice(2, -1);
  b.Preset(0, {{0, -1}});
  b.Preset(1, {{1, 1}});
  // One bad voice is enough: voice 1 is valid, but its absent partner 7 invalidates the
  // voicegroup.
  b.Preset(2, {{1, 7}});
  b.Preset(3, {{2, -1}});
  ASSERT_TRUE(MarkInvalidVoicesAndPresets(ctx, b.bank).ok());
  EXPECT_EQ(b.bank.voices[0].status, kItemInvalid);
  EXPECT_EQ(b.bank.voices[1].status, kItemValid);
  EXPECT_EQ(b.bank.voices[2].status, kItemInvalid) << "no sample";
  EXPECT_EQ(b.PresetAt(0).status, kItemInvalid);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].status, kItemInvalid);
  EXPECT_EQ(b.PresetAt(1).status, kItemValid);
  EXPECT_EQ(b.PresetAt(2).voicegroups[0].status, kItemInvalid) << "voice 7 is absent";
  EXPECT_EQ(b.PresetAt(3).status, kItemInvalid);
  EXPECT_EQ(b.bank.status, kItemInvalid);
}

TEST(LevelScaleTest, OfTwoItemsOfOneNumberTheFirstCounts) {
  CallContext ctx;
  BankBuilder b(ctx);
  // Number 0 has its missing sample first and number 1 its valid one, so a lookup that took the
  // last match, or preferred a valid one, would fail here.
  b.Sample(0).status = kItemMissingSample;
  b.Sample(0);
  b.Sample(1);
  b.Sample(1).status = kItemMissingSample;
  b.Voice(0, 0);
  b.Voice(1, 1);
  b.Voice(1, 0).status = kItemMissingSample; // a later voice 1, itself not valid
  b.Preset(0, {{1, -1}});
  ASSERT_TRUE(MarkInvalidVoicesAndPresets(ctx, b.bank).ok());
  EXPECT_EQ(b.bank.voices[0].status, kItemInvalid) << "the first sample 0 is missing";
  EXPECT_EQ(b.bank.voices[1].status, kItemValid) << "the first sample 1 is valid";
  EXPECT_EQ(b.PresetAt(0).status, kItemValid) << "the first voice 1 is valid";
}

TEST(LevelScaleTest, PresetsThatNameNoVoiceAreUnused) {
  CallContext ctx;
  BankBuilder b(ctx);
  b.Preset(0, {{3, 3}});
  b.Preset(1, {{-1, -1}});
  // Voice 4 stands in both voicegroups and voice 5 only in the invalid one, so the count is 1; a
  // count that ignored the status would give 2.
  b.Preset(2, {{4, -1}, {5, 4}}).voicegroups[1].status = kItemInvalid;
  b.PresetAt(1).status = kItemInvalid;
  std::int32_t count = -1;
  ASSERT_TRUE(CountPresetVoices(ctx, b.PresetAt(0), &count).ok());
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(CountPresetVoices(ctx, b.PresetAt(2), &count).ok());
  EXPECT_EQ(count, 1) << "the invalid voicegroup does not count";
  ASSERT_TRUE(MarkPresetsWithoutVoices(ctx, b.bank).ok());
  EXPECT_EQ(b.PresetAt(0).status, kItemValid);
  EXPECT_EQ(b.PresetAt(1).status, kItemUnused);
  EXPECT_EQ(b.PresetAt(2).status, kItemValid);
}

} // namespace
} // namespace qorv
