/*
 * Checks how many padding samples go before and after a sample so that its loop keeps a distance
 * from both ends.
 */
#include "samplers/emu2/emu2_sample_pads.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

// In mode 1 with start 0, a loop start below 2 raises the front padding from 2 to 4 less the loop
// start. The back is filled up to 4 behind the loop end: 500 + 498 = 998 of 1000 leaves 2, so 2
// are added.
TEST(EiiSamplePads, LoopRule) {
  CallContext ctx;
  const struct {
    int mode;
    std::int32_t start, length, loopStart, loopLength;
    int before, after;
  } cases[] = {
      {1, 0, 1000, 0, 100, 4, 0},    {1, 0, 1000, 1, 100, 3, 0},  {1, 0, 1000, 2, 100, 2, 0},
      {1, 0, 1000, 500, 500, 2, 4},  {1, 0, 1000, 500, 496, 2, 0}, {1, 0, 1000, 500, 498, 2, 2},
      {1, 5, 1000, 0, 100, 2, 0},    {0, 0, 1000, 0, 1000, 2, 0},
  };
  for (const auto& c : cases) {
    SampleInfo info;
    info.start = c.start, info.length = c.length;
    // Both loops are equal, so the result does not depend on which one is used.
    info.loopStart = info.releaseLoopStart = c.loopStart;
    info.loopLength = info.releaseLoopLength = c.loopLength;
    int before = -1, after = -1;
    ASSERT_TRUE(ComputeEiiSamplePads(ctx, info, c.mode, &before, &after).ok());
    EXPECT_EQ(before, c.before) << c.loopStart << " " << c.loopLength;
    EXPECT_EQ(after, c.after) << c.loopStart << " " << c.loopLength;
  }
}

} // namespace
} // namespace qorv
