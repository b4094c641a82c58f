/*
 * Checks the tables that turn a stored code into a value, mostly at their ends, at the sign change
 * and in their order. Each builder fills a table the caller owns, indexed by code, so one table
 * can be built over again between checks. The cutoff builder also reads a preference, which the
 * tests set before they build. The last test covers envelope times, which are mapped one at a time
 * and in two directions.
 */
#include "samplers/emu3/emu3_ladders.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class EiiiLaddersTest : public ::testing::Test {
protected:
  // Cutoff tests write to Prefs(), which outlives the fixture object, so the state is reset on
  // both sides of each test.
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
  std::array<std::int32_t, 256> t{};
};

TEST_F(EiiiLaddersTest, SignedLaddersReadTheCodeAsASignedByte) {
  // Codes from 128 up stand for the code less 256, so 255 is -1. Codes 128 and 129 (-128 and -127)
  // share the bottom value, which keeps the range symmetrical.
  ASSERT_TRUE(BuildSignedPercentLadder(ctx, t).ok());
  EXPECT_EQ(t[127], 100);
  EXPECT_EQ(t[128], -100);
  EXPECT_EQ(t[129], -100);
  EXPECT_EQ(t[255], -1);
  ASSERT_TRUE(BuildFilterTrackLadder(ctx, t).ok());
  EXPECT_EQ(t[63], 99);
  EXPECT_EQ(t[64], 100);
  EXPECT_EQ(t[127], 200);
  EXPECT_EQ(t[128], -200);
  EXPECT_EQ(t[129], -200);
  ASSERT_TRUE(BuildFineTuneLadder(ctx, t).ok());
  // Tenths of a cent: codes 64 and 192 are the ends at 100 cents, and the codes just inside the
  // gap between them hold no value. Steps are uneven: 241, 240 and 239 give -244, -250 and -275.
  const std::vector<std::pair<std::size_t, std::int32_t>> tune{
      {64, 1000}, {65, kEiiiNoValue}, {191, kEiiiNoValue}, {192, -1000}, {255, -25}, {241, -244}, {239, -275}, {240, -250}};
  for (const auto& [code, value] : tune) EXPECT_EQ(t[code], value) << code;
}

TEST_F(EiiiLaddersTest, SegmentLettersInEitherCaseAndOthersLeaveTheTable) {
  std::array<std::int32_t, 128> upper{}, lower{};
  for (const char c : {'A', 'D', 'R'}) {
    ASSERT_TRUE(BuildEnvelopeSegmentLadder(ctx, c, upper).ok());
    // Adding 32 makes an ASCII capital lower case.
    ASSERT_TRUE(BuildEnvelopeSegmentLadder(ctx, static_cast<char>(c + 32), lower).ok());
    EXPECT_EQ(upper, lower) << c;
  }
  // The loop ends with 'R', so upper holds that segment's ladder here.
  EXPECT_EQ(upper[127], 163690);
  std::array<std::int32_t, 128> kept{};
  // The fill shows that an unknown letter succeeds without writing to the table.
  kept.fill(7);
  ASSERT_TRUE(BuildEnvelopeSegmentLadder(ctx, 'x', kept).ok());
  EXPECT_EQ(kept[0], 7);
  ASSERT_TRUE(BuildEnvelopeSegmentLadder(ctx, 's', kept).ok());
  EXPECT_EQ(kept[127], 100) << "the level ladder";
  ASSERT_TRUE(BuildLfoRateLadder(ctx, 'P', kept).ok());
  EXPECT_EQ(kept[0], 12500);
  EXPECT_EQ(kept[1], 9091);
  EXPECT_EQ(kept[127], 55);
}

TEST_F(EiiiLaddersTest, CutoffByFilterTypeAndPreference) {
  struct Case {
    int type, mode;
    std::int32_t at0, at255;
  };
  // Type 12 follows the preference: flat at 22049, the full ladder, or flat at 22158. The other
  // types are tried with mode 0 only.
  for (const Case c : {Case{12, 0, 22049, 22049}, Case{12, 1, 0, 74040}, Case{12, 2, 22158, 22158},
                       Case{-1, 0, 0, 74040}, Case{18, 0, 0, 74040}, Case{0, 0, 0, 22158}}) {
    Prefs().NonLowpassCutoffMode = c.mode;
    ASSERT_TRUE(BuildFilterCutoffLadder(ctx, c.type, t).ok());
    EXPECT_EQ(t[0], c.at0) << c.type << "/" << c.mode;
    EXPECT_EQ(t[255], c.at255) << c.type << "/" << c.mode;
  }
  ASSERT_TRUE(BuildFilterCutoffLadder(ctx, 0, t).ok());
  EXPECT_EQ(t[27], 87);
  // Equal neighbours are allowed; only a step down fails.
  for (std::size_t j = 1; j < 256; ++j) ASSERT_LE(t[j - 1], t[j]) << j;
}

TEST_F(EiiiLaddersTest, EveryRemapRunsFromItsBottomToItsTopBreakpoint) {
  // The mode must be 2 here: the types below are remapped, and two of them run downwards as the
  // code rises.
  Prefs().NonLowpassCutoffMode = 2;
  struct Case {
    int type;
    std::int32_t at0, at255;
    bool rising;
  };
  for (const Case c : {Case{1, 0, 22158, true}, Case{6, 0, 22158, true}, Case{15, 99, 809, true},
                       Case{8, 22158, 13466, false}, Case{10, 22158, 10493, false}}) {
    ASSERT_TRUE(BuildFilterCutoffLadder(ctx, c.type, t).ok());
    EXPECT_EQ(t[0], c.at0) << c.type;
    EXPECT_EQ(t[255], c.at255) << c.type;
    for (std::size_t j = 1; j < 256; ++j)
      ASSERT_TRUE(c.rising ? t[j - 1] <= t[j] : t[j - 1] >= t[j]) << c.type << " at " << j;
  }
}

TEST_F(EiiiLaddersTest, EnvelopeTimesMapBothWays) {
  struct Case {
    std::int32_t time;
    int direction;
    std::int32_t expected;
  };
  // Direction 1 undoes direction 0: 6320 gives 3200 and 3200 gives 6320. A time of -1 means the
  // longest, other negatives give 0, and times past the top are held at 163690.
  for (const Case c : {Case{6320, 0, 3200}, Case{3200, 1, 6320}, Case{1000, 1, 2000}, Case{-1, 0, 163690},
                       Case{-5, 0, 0}, Case{999999, 1, 163690}, Case{6495, 0, 3450}}) {
    // No case expects -7, so an output left unwritten would show.
    std::int32_t out = -7;
    ASSERT_TRUE(MapEnvelopeTime(ctx, c.time, &out, c.direction).ok());
    EXPECT_EQ(out, c.expected) << c.time << " direction " << c.direction;
  }
}

} // namespace
} // namespace qorv
