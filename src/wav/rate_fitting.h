// The rate a target family can play for a source rate, and positions carried
// from one rate to another.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// Writes the rung of the family's ladder for the source rate (direction 1 up,
// else down; keep 1 keeps a rate inside the ladder's span where the family
// allows any rate). A sampler code outside 0..9 leaves *fitted alone. Always
// succeeds.
ResultRecord FitSampleRate(CallContext& ctx, std::uint32_t* fitted, std::uint32_t sourceRate,
                           std::int8_t samplerCode, std::int32_t direction, std::int32_t keep);

// The position at the new rate, truncated toward zero. An old rate of 0, or
// a result outside 32 bits, gives the position unchanged and the largest
// value of the sign respectively.
std::int32_t RescaleBySampleRate(CallContext& ctx, std::int32_t position, std::int32_t oldRate,
                                 std::int32_t newRate);

// A loop's length at the new rate, truncated as a position is; a loop of a
// point or more keeps one, so that a loop lowered in rate still loops.
std::int32_t RescaleLoopLength(CallContext& ctx, std::int32_t length, std::int32_t oldRate, std::int32_t newRate);

// The points of a range of a whole file's frames that a target takes as the
// range's own, where it made the whole file's points at the new rate at once
// (point p made at p times the rates' ratio, between the frames about it):
// from the first point at or past the range's first frame to the last at or
// before its last frame, so that no point is made of frames outside it; a
// range ending with the file (its end rescaling to `wholePoints` or past)
// keeps the file's last point. A count of 0 where no point lies within, or
// where so few do that the range would lose more than a third of the points
// its length comes to at the new rate.
struct OwnRangePoints {
  std::int32_t first = 0, count = 0;
};
OwnRangePoints RangeOwnPoints(std::int32_t start, std::int32_t length, std::int32_t oldRate, std::int32_t newRate,
                              std::int64_t wholePoints);

// The fewest points that hold a range of `length` frames at the new rate
// without cutting it by more than a third of the points it comes to there
// (1.74 points, cut to 1, played 42% shorter: 2 hold it); 0 where a rate
// is none.
std::int32_t PointsKeepingTwoThirds(std::int32_t length, std::int32_t oldRate, std::int32_t newRate);

} // namespace qorv
