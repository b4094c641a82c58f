#include "catalogue/emu2/emu2_key_areas.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(EiiKeyAreas, TuningLimitsForAnyArea) {
  for (const auto& [low, high] : {std::pair{15, 20}, std::pair{3, 87}, std::pair{40, 40}}) {
    CallContext ctx;
    FamilyOriginalKey root;
    ASSERT_TRUE(ChooseEiiRootKey(ctx, 0, low, high, root).ok());
    EXPECT_EQ(root.lowestTuning, -50);
    EXPECT_EQ(root.highestTuning, 48);
  }
}

TEST(EiiKeyAreas, RootsOfTheThreeModes) {
  CallContext ctx;
  FamilyKeyAreaRoots roots;
  ASSERT_TRUE(CheckEiiKeyArea(ctx, 30, 40, roots).ok());
  EXPECT_EQ(roots.found, 1);
  EXPECT_EQ(roots.lowestRoot, 28);  // 40 is 12 keys above it
  EXPECT_EQ(roots.highestRoot, 42); // 30 is 12 keys below it
  EXPECT_GE(roots.middleRoot, roots.lowestRoot);
  EXPECT_LE(roots.middleRoot, roots.highestRoot);
  // 26 keys are more than 12 either side of any root.
  ASSERT_TRUE(CheckEiiKeyArea(ctx, 30, 55, roots).ok());
  EXPECT_EQ(roots.found, 0);
}

} // namespace
} // namespace qorv
