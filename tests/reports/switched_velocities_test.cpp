#include "reports/layer_switch_loss.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace qorv {
namespace {

// The velocities from..to that a key area can play (1-127), bit by bit.
VelocitySet Span(std::int32_t from, std::int32_t to) {
  VelocitySet set;
  for (std::int32_t v = 1; v <= 127; ++v)
    if (v >= from && v <= to) set.set(static_cast<std::size_t>(v));
  return set;
}

// A switch at each level, at and beyond both ends: the upper voice plays
// from the level up, the lower one below it, never velocity 0; the
// secondary is the upper one where the area's direction is 1.
TEST(SwitchedVelocitiesTest, SplitTheVelocitiesAtTheLevel) {
  for (const std::int32_t level : {-5, 0, 1, 2, 3, 63, 64, 65, 126, 127, 128, 200}) {
    for (const std::int32_t direction : {0, 1}) {
      InternalVoicegroup g;
      g.crossfadeDirection = direction;
      VelocitySet primary, secondary;
      SwitchedVelocities(g, level, &primary, &secondary);
      const VelocitySet upper = Span(level, 127), lower = Span(1, level - 1);
      EXPECT_EQ(primary, direction == 1 ? lower : upper) << "level " << level << ", direction " << direction;
      EXPECT_EQ(secondary, direction == 1 ? upper : lower) << "level " << level << ", direction " << direction;
      EXPECT_FALSE(primary.test(0) || secondary.test(0)) << "level " << level;
      EXPECT_EQ((primary | secondary), Span(1, 127)) << "level " << level;
    }
  }
}

} // namespace
} // namespace qorv
