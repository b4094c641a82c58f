/*
 * Gives fixed guard word counts for Emax samples; a loop adjustment request fails before either
 * output is written.
 */
#include "bank/stand_in_services.h"

namespace qorv {

namespace {

void PutGuardWords(int wordsBefore, int wordsAfter, int* before, int* after) {
  if (before != nullptr) *before = wordsBefore;
  if (after != nullptr) *after = wordsAfter;
}

} // namespace

ResultRecord EvaluateEmaxSample(CallContext& ctx, SampleInfo, int loopAdjust, int samplerType, int* before,
                                int* after) {
  ResultRecord r;
  if (loopAdjust != 0) {
    NotAvailableYet(r, "EvaluateEmaxSample");
    return r;
  }
  // The context's default compressed mode, 2, gives 40 words after even for type 0.
  PutGuardWords(2, samplerType == 0 && ctx.compressedMode == 0 ? 2 : 40, before, after);
  return r;
}

} // namespace qorv
