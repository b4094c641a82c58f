/*
 * Checks which SP-12 sound lies on which key and how far a key area may stretch around its root.
 * The order table turns a key's position into a sound, the search finds the key with the lowest or
 * highest sound of a range, and the area functions agree on a span of 32 keys, 15 to 46.
 */
#include "catalogue/sampler_types.h"
#include "catalogue/sp12/sp12_key_mapping.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "catalogue/sp12/sp12_tuning_ranges.h"
#include "catalogue/tuning_ranges.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class Sp12KeyMappingTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

TEST_F(Sp12KeyMappingTest, MidiOrderPutsFactorySoundsOnTwoOctavesAndUserSoundsAbove) {
  std::array<std::int32_t, kSp12KeyCount> order{};
  GetSp12KeyOrder(ctx, 1, &order);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 7);
  EXPECT_EQ(order[23], 15);
  for (int n = 24; n < 32; ++n) EXPECT_EQ(order[static_cast<std::size_t>(n)], n);
  std::array<std::int32_t, kSp12KeyCount> plain{};
  GetSp12KeyOrder(ctx, 0, &plain);
  for (int n = 0; n < 32; ++n) EXPECT_EQ(plain[static_cast<std::size_t>(n)], n);
}

TEST_F(Sp12KeyMappingTest, LowestAndHighestSoundOfAKeyRange) {
  EXPECT_EQ(FindSp12KeyBySoundOrder(ctx, 0, 1, 15, 20), 15);
  // A position is the key minus 15, so in MIDI order key 16 holds order[1], sound 7, the highest
  // sound on keys 15 to 20.
  EXPECT_EQ(FindSp12KeyBySoundOrder(ctx, 1, 1, 15, 20), 16);
  // Keys beyond the SP-12's are not looked at.
  EXPECT_EQ(FindSp12KeyBySoundOrder(ctx, 0, 0, 10, 60), 15);
  EXPECT_EQ(FindSp12KeyBySoundOrder(ctx, 1, 0, 10, 60), 46);
  // An empty range has no key.
  EXPECT_EQ(FindSp12KeyBySoundOrder(ctx, 0, 1, 50, 60), -1);
  EXPECT_EQ(FindSp12KeyBySoundOrder(ctx, 1, 1, 20, 19), -1);
}

TEST_F(Sp12KeyMappingTest, TuningLimitsOfKeyAreas) {
  // A limit shrinks by 100 per key between the root and that edge: for 20..40 around 30, -1600 +
  // 1000 is -600 and 1500 - 1000 is 500. For 10..45 no room is left, and both limits stop at 0.
  const struct { int low, high, root, lowLimit, highLimit; } cases[] = {
      {30, 30, 30, -1600, 1500}, {20, 40, 30, -600, 500}, {10, 45, 30, 0, 0}};
  for (const auto& c : cases) {
    // Starting from 1 proves that an expected 0 was really written.
    FamilyTuningRange range{.lowest = 1, .highest = 1};
    ASSERT_TRUE(GetSp12TuningRange(ctx, 1, c.low, c.high, c.root, range).ok());
    EXPECT_EQ(range.lowest, c.lowLimit) << c.low << ".." << c.high;
    EXPECT_EQ(range.highest, c.highLimit) << c.low << ".." << c.high;
  }
}

TEST_F(Sp12KeyMappingTest, RootOfTheWidestAreaAndOfOneTooWide) {
  for (int mode = 0; mode < 3; ++mode) {
    FamilyOriginalKey root;
    ASSERT_TRUE(ChooseSp12KeyAreaRoot(ctx, 15, 46, mode, root).ok());
    // Root 31 has 16 keys below it and 15 above, exactly the reach of -1600 and 1500.
    EXPECT_EQ(root.originalKey, 31) << mode;
    EXPECT_EQ(root.found, 1) << mode;
  }
  FamilyKeyAreaRoots roots{.found = 1};
  // Too wide an area is not an error: the call succeeds and clears found, so the result alone does
  // not tell.
  ASSERT_TRUE(CheckSp12KeyArea(ctx, 15, 48, roots).ok());
  EXPECT_EQ(roots.found, 0);
}

} // namespace
} // namespace qorv
