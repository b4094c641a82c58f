/*
 * Reckons how many words a sample takes in an Emax bank at a given rate. The rate is fitted to the
 * sampler first, the sample's settings are rescaled to it, and a looped sample then gets its extra
 * words added, taken from those rescaled settings.
 */
#include "internal/emax_sample_words.h"

#include <algorithm>

#include "catalogue/code_maps.h"
#include "catalogue/memory_options.h"
#include "internal/sample_settings.h"
#include "wav/rate_fitting.h"

namespace qorv {

void GetEmaxSampleExtraWords(CallContext& ctx, const SampleInfo& s, int loopFlag, int emaxII, std::int32_t* wordsA,
                             std::int32_t* wordsB) {
  // An Emax-I bank in the original compressed-sample mode keeps fewer guard words.
  const bool plainEmaxI = emaxII == 0 && ctx.compressedMode == 0;
  std::int32_t b = 0;
  if (loopFlag != 1) {
    b = plainEmaxI ? 2 : 40;
  } else {
    b = plainEmaxI ? 0 : 40;
    const std::int64_t minimum = GetMinSamplePoints(ctx, emaxII != 0 ? 1 : 0, 1);
    const auto shortfall = [&](std::int32_t start, std::int32_t length) {
      // Reckoned in 64 bits, so a loop that ends past the sample gives a negative tail and a
      // larger shortfall.
      const std::int64_t tail = static_cast<std::int64_t>(s.length) - start - length;
      return tail < minimum ? minimum - tail : 0;
    };
    // The worse of the two loops decides. If the minimum were 8, a tail of 5 points would add 3
    // words, giving 43 on an Emax II.
    b += static_cast<std::int32_t>(std::max(shortfall(s.loopStart, s.loopLength),
                                            shortfall(s.releaseLoopStart, s.releaseLoopLength)));
    if (plainEmaxI) b = std::max(b, 2);
  }
  if (wordsA != nullptr) *wordsA = 2;
  if (wordsB != nullptr) *wordsB = b;
}

ResultRecord GetEmaxSampleWords(CallContext& ctx, const SampleInfo& sample, std::int32_t rate, int loopFlag,
                                int emaxII, std::int64_t* words, std::int32_t* fittedRate) {
  const int samplerType = emaxII != 0 ? 1 : 0;
  // A negative rate becomes 0 here, as the unsigned conversion would make it huge.
  std::uint32_t fitted = static_cast<std::uint32_t>(std::max(rate, 0));
  const int code = TranslateSamplerCode(ctx, samplerType, 1);
  ResultRecord r = FitSampleRate(ctx, &fitted, fitted, static_cast<std::int8_t>(code), 0, 0);
  if (!r.ok()) return r;
  SampleInfo rescaled;
  RescaleSampleInfo(ctx, static_cast<std::int32_t>(fitted), sample, &rescaled);
  std::int64_t total = rescaled.length;
  if (loopFlag == 1) {
    std::int32_t a = 0, b = 0;
    GetEmaxSampleExtraWords(ctx, rescaled, loopFlag, emaxII, &a, &b);
    total += a + b;
  }
  if (words != nullptr) *words = total;
  if (fittedRate != nullptr) *fittedRate = static_cast<std::int32_t>(fitted);
  return r;
}

} // namespace qorv
