/*
 * Counts the sample memory words a sample takes once its rate is one an Emax can play. The rate is
 * fitted first, then the sample info is rescaled to it, and the guard words are evaluated on the
 * rescaled info, so length and guard words belong to the same rate.
 */
#include "internal/emax/emax_sample_words.h"

#include <algorithm>
#include <utility>

#include "catalogue/code_maps.h"
#include "catalogue/memory_options.h"
#include "internal/sample_settings.h"
#include "samplers/emax/emax_sample_guards.h"
#include "wav/rate_fitting.h"

namespace qorv {

void GetEmaxSampleExtraWords(CallContext& ctx, const SampleInfo& s, int loopFlag, int emaxII, std::int32_t* wordsA,
                             std::int32_t* wordsB) {
  int a = 2, b = 0;
  const SamplerType samplerType = emaxII != 0 ? kSamplerEmaxII : kSamplerEmaxI;
  (void)EvaluateEmaxSample(ctx, s, loopFlag == 1 ? 1 : 0, samplerType, &a, &b); // never fails
  if (wordsA != nullptr) *wordsA = a;
  if (wordsB != nullptr) *wordsB = b;
}

ResultRecord GetEmaxSampleWords(CallContext& ctx, const SampleInfo& sample, std::int32_t rate, int loopFlag,
                                int emaxII, std::int64_t* words, std::int32_t* fittedRate) {
  const SamplerType samplerType = emaxII != 0 ? kSamplerEmaxII : kSamplerEmaxI;
  // A negative rate becomes 0 first; cast directly, -1 would turn into 4294967295.
  std::uint32_t fitted = static_cast<std::uint32_t>(std::max(rate, 0));
  const int code = TranslateSamplerCode(ctx, samplerType, 1);
  ResultRecord r = FitSampleRate(ctx, &fitted, fitted, static_cast<std::int8_t>(code), 0, 0);
  if (!r.ok()) return r;
  SampleInfo rescaled;
  RescaleSampleInfo(ctx, static_cast<std::int32_t>(fitted), SampleFramesOf(sample), &rescaled);
  std::int64_t total = rescaled.length;
  // A rescaled length of 1000 with guard words 2 and 4 gives 1006; with another flag the total
  // stays 1000.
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
