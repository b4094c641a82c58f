/*
 * Checks the fitting of a sample rate to the rates a code allows, and the conversion of a position
 * from one rate to another. The first depends on the compressed mode in the context, which is why
 * the table sets it before each call.
 */
#include "wav/rate_fitting.h"

#include <limits>

#include <gtest/gtest.h>

namespace qorv {
namespace {

std::uint32_t Fit(CallContext& ctx, std::uint32_t source, int code, int direction, int keep) {
  // No ladder in the table yields 4242, so finding it afterwards means the result was left alone,
  // as for the codes 10 and -1.
  std::uint32_t fitted = 4242;
  EXPECT_TRUE(FitSampleRate(ctx, &fitted, source, static_cast<std::int8_t>(code), direction, keep).ok());
  return fitted;
}

TEST(RateFitting, Ladders) {
  CallContext ctx;
  struct Case {
    int mode, code, direction, keep;
    std::uint32_t source, fitted;
  };
  // Direction 0 takes the next lower step and 1 the next higher: with code 2, 12345 becomes 12000
  // or 15250. With keep set, code 2 leaves a rate inside its range as it is and moves one outside
  // to the nearest end, 7000 to 8000.
  const Case cases[] = {
      {0, 0, 0, 0, 39063, 31250}, {2, 0, 0, 0, 39063, 31250}, {1, 0, 0, 0, 39063, 39063},
      {2, 0, 0, 0, 44099, 41667}, {2, 0, 1, 0, 44099, 44100}, {2, 0, 1, 1, 27778, 27778},
      {2, 2, 0, 1, 12345, 12345}, {2, 2, 0, 1, 7000, 8000},   {2, 2, 0, 1, 70000, 65540},
      {2, 2, 0, 0, 12345, 12000}, {2, 2, 1, 0, 12345, 15250}, {2, 3, 0, 0, 50000, 50000},
      {2, 3, 1, 1, 60000, 50000}, {2, 1, 0, 0, 9000, 10000},  {2, 1, 1, 0, 48000, 44100},
      {2, 8, 1, 1, 44100, 26040}, {2, 6, 0, 0, 44100, 27778}, {2, 5, 1, 0, 100, 27778},
      {2, 7, 0, 0, 12345, 12345}, {2, 7, 1, 1, 99, 99},       {2, 9, 0, 0, 6000, 7000},
      {2, 10, 0, 0, 44100, 4242}, {2, -1, 1, 0, 44100, 4242},
  };
  for (const Case& c : cases) {
    ctx.compressedMode = c.mode;
    EXPECT_EQ(Fit(ctx, c.source, c.code, c.direction, c.keep), c.fitted)
        << "code " << c.code << " source " << c.source << " mode " << c.mode;
  }
}

TEST(RateFitting, Rescale) {
  CallContext ctx;
  EXPECT_EQ(RescaleBySampleRate(ctx, 0, 44100, 22050), 0);
  EXPECT_EQ(RescaleBySampleRate(ctx, 99, 44100, 22050), 49);
  EXPECT_EQ(RescaleBySampleRate(ctx, 1000, 44100, 44100), 1000);
  // 1000 * 44100 / 48000 = 918.75, cut to 918.
  EXPECT_EQ(RescaleBySampleRate(ctx, 1000, 48000, 44100), 918);
  EXPECT_EQ(RescaleBySampleRate(ctx, -99, 44100, 22050), -49) << "toward zero";
  EXPECT_EQ(RescaleBySampleRate(ctx, 1000, 0, 44100), 1000) << "no division by 0";
  // The true result, 96000000000, does not fit 32 bits and is held at the largest value.
  EXPECT_EQ(RescaleBySampleRate(ctx, 2000000000, 1000, 48000), std::numeric_limits<std::int32_t>::max());
}

} // namespace
} // namespace qorv
