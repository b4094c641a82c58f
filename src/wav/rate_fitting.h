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

} // namespace qorv
