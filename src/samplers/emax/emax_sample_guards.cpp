/*
 * Works out how many guard words an Emax sample keeps before and after its data. The sample's
 * family and the compressed mode give a base amount, which loop adjustment raises by what the
 * loops lack behind them.
 */
#include "samplers/emax/emax_sample_guards.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"

namespace qorv {

ResultRecord EvaluateEmaxSample(CallContext& ctx, const SampleInfo& info, int loopAdjust, SamplerType samplerType, int* before,
                                int* after) {
  // An Emax-I bank in the original compressed-sample mode keeps fewer guard words.
  const bool plainEmaxI = samplerType == kSamplerEmaxI && ctx.compressedMode == 0;
  std::int64_t words = 0;
  if (loopAdjust == 0) {
    words = plainEmaxI ? 2 : 40;
  } else {
    words = plainEmaxI ? 0 : 40;
    const std::int64_t minimum =
        GetMinSamplePoints(ctx, samplerType == kSamplerEmaxII ? kSamplerEmaxII : kSamplerEmaxI, 1);
    const auto shortfall = [&](std::int32_t start, std::int32_t length) {
      const std::int64_t tail = std::int64_t{info.length} - start - length;
      return tail < minimum ? minimum - tail : std::int64_t{0};
    };
    // One amount has to serve both loops, so the larger shortfall counts: with a minimum of 10,
    // length 100 and a loop of 40 from 55, the tail is 5 and 5 words are added.
    words += std::max(shortfall(info.loopStart, info.loopLength),
                      shortfall(info.releaseLoopStart, info.releaseLoopLength));
    if (plainEmaxI) words = std::max<std::int64_t>(words, 2);
  }
  if (before != nullptr) *before = 2;
  if (after != nullptr) *after = static_cast<int>(std::min<std::int64_t>(words, INT32_MAX));
  return InitResultRecord();
}

} // namespace qorv
