/*
 * Checks how a preset's packed parameters and voicegroups yield crossfade types, a switch point
 * and control amounts, and how channel ranges are rescaled between devices of different channel
 * counts. Within a test the blocks share one preset, so each starts from the parameters the
 * earlier ones left. The range conversion also depends on the global preferences, which must be
 * set before each call.
 */
#include "internal/preset_controls.h"

#include <gtest/gtest.h>

#include "settings/preferences.h"

namespace qorv {
namespace {

class PresetControlsTest : public ::testing::Test {
protected:
  // Preferences are global to the process, so they are reset on both sides of a test to keep one
  // test's rules out of the next.
  void SetUp() override { Prefs() = Preferences{}; }
  void TearDown() override { Prefs() = Preferences{}; }
  CallContext ctx;
  InternalPreset preset;
  void Ranges(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    preset.parameters[58] = a, preset.parameters[59] = b, preset.parameters[60] = c, preset.parameters[61] = d;
  }
  // Both voices are set because a group without a second voice carries no weight in the point's
  // ratio.
  InternalVoicegroup Group(std::int32_t type) {
    InternalVoicegroup g;
    g.priVoice = 0;
    g.secVoice = 1;
    g.crossfadeType = type;
    return g;
  }
};

TEST_F(PresetControlsTest, DerivedSplitsFollowTheLayerRanges) {
  InternalVoicegroup out;
  const InternalVoicegroup six = Group(6);
  // Ranges that meet without overlapping (64, then 65) derive type 2; 1-80 with 60-128 share 60 to
  // 80 and derive type 1.
  Ranges(1, 64, 65, 128);
  DeriveCrossfadeMode(ctx, 1, preset, &six, nullptr, &out);
  EXPECT_EQ(out.crossfadeDirection, 1);
  EXPECT_EQ(out.crossfadeType, 2);
  Ranges(1, 80, 60, 128);
  DeriveCrossfadeMode(ctx, 1, preset, &six, nullptr, &out);
  EXPECT_EQ(out.crossfadeType, 1);
  const InternalVoicegroup plain = Group(3);
  DeriveCrossfadeMode(ctx, 1, preset, &plain, nullptr, &out);
  EXPECT_EQ(out.crossfadeType, 3) << "only type 6 is derived";

  // The point: derived when type 6 outweighs types 1 and 2 by 1.5.
  Ranges(1, 64, 65, 128);
  // This stored level is what the point falls back to when nothing is derived, so 50 below means
  // kept and 64 means derived.
  preset.parameters[47] = 50;
  std::int32_t point = 0;
  preset.voicegroups = {Group(6), Group(6), Group(1)};
  DeriveCrossfadeMode(ctx, 0, preset, nullptr, &point, nullptr);
  EXPECT_EQ(point, 64);
  preset.voicegroups = {Group(6), Group(1)};
  DeriveCrossfadeMode(ctx, 0, preset, nullptr, &point, nullptr);
  EXPECT_EQ(point, 50);
  preset.voicegroups = {Group(6), Group(6), Group(6), Group(1), Group(2)};
  DeriveCrossfadeMode(ctx, 0, preset, nullptr, &point, nullptr);
  EXPECT_EQ(point, 64) << "a ratio of exactly 1.5 derives";
  preset.voicegroups = {Group(6), Group(6), Group(6), Group(1), Group(2), Group(1)};
  DeriveCrossfadeMode(ctx, 0, preset, nullptr, &point, nullptr);
  EXPECT_EQ(point, 50) << "a ratio of 1.0 keeps the level";
  InternalVoicegroup single = Group(6);
  single.secVoice = -1;
  // Counted, the two single-voice groups would outweigh type 1 by 2 to 1 and give 64.
  preset.voicegroups = {Group(1), single, single};
  DeriveCrossfadeMode(ctx, 0, preset, nullptr, &point, nullptr);
  EXPECT_EQ(point, 50) << "only key areas of two voices count";
  preset.voicegroups = {Group(6)};
  Ranges(-1, 64, 65, 128);
  DeriveCrossfadeMode(ctx, 0, preset, nullptr, &point, nullptr);
  EXPECT_EQ(point, 63) << "unset ranges count as 0-63 and 64-127";
}

TEST_F(PresetControlsTest, ControlAmountsComeFromTheRoutingBytes) {
  // Setting 0 (low bytes): on, routes source 0, a further value, main 3,
  // submix 2 amount 9. Setting 1 (second bytes): on, source 2, main 5.
  auto& p = preset.parameters;
  // Each word holds setting 0 in its low byte and setting 1 in its high byte: 0x0503 is a main
  // amount of 3 for the first and 5 for the second.
  p[62] = 0x0101;
  p[63] = 0x0401;
  p[64] = 0x0101;
  p[67] = 0x0503;
  p[69] = 9;
  p[70] = -1;
  std::int32_t amount = -1;
  EXPECT_EQ(GetPresetControlAmount(ctx, 0, -1, 100, preset, &amount), 1);
  EXPECT_EQ(amount, 3);
  EXPECT_EQ(GetPresetControlAmount(ctx, 0, 2, 100, preset, &amount), 1);
  EXPECT_EQ(amount, 9) << "the submix amount is larger";
  EXPECT_EQ(GetPresetControlAmount(ctx, 0, -1, 50, preset, &amount), 1);
  EXPECT_EQ(amount, 1) << "1.5 goes toward zero";
  // 60% of 3 is 1.8 and rounds up to 2, so amounts go to the nearest whole and only exact halves
  // drop.
  EXPECT_EQ(GetPresetControlAmount(ctx, 0, -1, 60, preset, &amount), 1);
  EXPECT_EQ(amount, 2);
  EXPECT_EQ(GetPresetControlAmount(ctx, 2, -1, 50, preset, &amount), 1);
  EXPECT_EQ(amount, 2) << "2.5 goes toward zero";
  // Neither setting routes source 1: the result is 0 and the amount left by the previous call is
  // cleared.
  EXPECT_EQ(GetPresetControlAmount(ctx, 1, -1, 100, preset, &amount), 0);
  EXPECT_EQ(amount, 0);
  ControlTable t0{}, t1{};
  UnpackPresetControlTable(ctx, preset, &t0, &t1);
  EXPECT_EQ(t0[7], 0) << "a negative word is two zero bytes";
  EXPECT_EQ(t1[10], 1);
}

TEST_F(PresetControlsTest, ChannelRangesScaleOrKeepByPreference) {
  struct Row {
    int rule, mono, convert, from, to, low, high, outLow, outHigh;
  };
  // Rule 0 scales: 5-8 of 16 becomes 3-4 of 8. A single channel stays single when the count grows,
  // unless the mono preference widens it to 1-2. In the rule 2 row 10-16 moves down by 4 and keeps
  // its width of seven. With conversion off, 0-200 is only clamped to 1-128, and an unset range
  // becomes the full 1-8.
  const Row rows[] = {
      {0, 0, 1, 16, 8, 5, 8, 3, 4},  {0, 0, 1, 8, 16, 1, 1, 1, 1},     {0, 1, 1, 8, 16, 1, 1, 1, 2},
      {2, 0, 1, 16, 12, 10, 16, 6, 12}, {0, 0, 0, 0, 0, 0, 200, 1, 128}, {0, 0, 1, 128, 8, 1, 128, 1, 8},
      {1, 0, 1, 16, 8, 9, 16, 1, 8},  {1, 0, 1, 8, 16, 2, 3, 3, 6},     {0, 0, 1, 8, 8, -1, -1, 1, 8},
  };
  for (const Row& r : rows) {
    Prefs().VoiceChannelRangeMode = r.rule;
    Prefs().MonoChannelExpansion = r.mono;
    std::int32_t low = 0, high = 0;
    ConvertRangeScale(ctx, r.convert, r.from, r.to, r.low, r.high, &low, &high);
    EXPECT_EQ(low, r.outLow) << r.low << ".." << r.high << " " << r.from << "->" << r.to;
    EXPECT_EQ(high, r.outHigh) << r.low << ".." << r.high << " " << r.from << "->" << r.to;
  }
}

} // namespace
} // namespace qorv
