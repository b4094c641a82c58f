/*
 * Checks that a sample's computed size is the same whatever rate is asked for: 44100 points at
 * 44100 Hz last one second, so 27778 points at the one rate, and 2 more in the last call, which
 * asks for no rate back.
 */
#include "internal/emu2/emu2_sample_size.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(EiiSampleSize, MeasuredAtTheOneRate) {
  CallContext ctx;
  SampleInfo info;
  info.sampleRate = 44100;
  info.start = 0;
  info.length = 44100;
  info.loopStart = 1000, info.loopLength = 1000;
  info.releaseLoopStart = 1000, info.releaseLoopLength = 1000;
  for (std::int32_t rate : {44100, 22050, 27778}) {
    std::int64_t size = 0;
    std::int32_t used = 0;
    ASSERT_TRUE(ComputeTargetSampleSize(ctx, info, 0, rate, 0, &used, &size).ok());
    EXPECT_EQ(used, 27778);
    EXPECT_EQ(size, 27778);
  }
  std::int64_t size = 0;
  ASSERT_TRUE(ComputeTargetSampleSize(ctx, info, 1, 44100, 1, 0, &size).ok());
  EXPECT_EQ(size, 27778 + 2);
}

} // namespace
} // namespace qorv
