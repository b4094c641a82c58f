/*
 * Starts from 5 words before and 10 after a sample and, for a looped one, raises each side by what
 * the loop lacks to its minimum distance.
 */
#include "samplers/sp12/sp12_padding.h"

#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"

namespace qorv {

ResultRecord GetSp12SamplePadding(CallContext& ctx, const SampleInfo& info, int looped, int* lead, int* tail) {
  int before = 5, after = 10;
  if (looped != 0) {
    const int minBefore = GetMinSamplePoints(ctx, kSamplerSp12, 0);
    const int minAfter = GetMinSamplePoints(ctx, kSamplerSp12, 1);
    const long long pointsBefore = static_cast<long long>(info.start) + info.loopStart;
    const long long pointsAfter = static_cast<long long>(info.length) - info.loopLength - info.loopStart;
    if (pointsBefore < minBefore) before += static_cast<int>(minBefore - pointsBefore);
    if (pointsAfter < minAfter) after += static_cast<int>(minAfter - pointsAfter);
    // Tested after both sides are widened: 5 + 10 + 100 points is 115, odd, so the tail becomes
    // 11.
    if ((before + after + static_cast<long long>(info.length)) % 2 != 0) ++after;
  }
  if (lead != nullptr) *lead = before;
  if (tail != nullptr) *tail = after;
  return InitResultRecord();
}

} // namespace qorv
