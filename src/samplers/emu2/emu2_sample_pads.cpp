/*
 * Works out how many zero points go before and after a sample; either output pointer may be null.
 */
#include "samplers/emu2/emu2_sample_pads.h"

#include <algorithm>

namespace qorv {

ResultRecord ComputeEiiSamplePads(CallContext&, const SampleInfo& info, int mode, int* before, int* after) {
  int b = 2, a = 0;
  if (mode == 1) {
    constexpr std::int64_t kBeforeLoop = 2, kAfterLoop = 4;
    const std::int64_t start = info.start;
    // With start 0, loopStart 1 and a release loop at 2 or later, one point is missing, so before
    // becomes 2 + 1 = 3.
    b = 2 + static_cast<int>(std::max<std::int64_t>({0, kBeforeLoop - (start + info.loopStart),
                                                      kBeforeLoop - (start + info.releaseLoopStart)}));
    a = static_cast<int>(std::max<std::int64_t>(
        {0, kAfterLoop - (static_cast<std::int64_t>(info.length) - info.loopStart - info.loopLength),
         kAfterLoop - (static_cast<std::int64_t>(info.length) - info.releaseLoopStart - info.releaseLoopLength)}));
  }
  if (before != nullptr) *before = b;
  if (after != nullptr) *after = a;
  return InitResultRecord();
}

} // namespace qorv
