/*
 * Zeroes whichever outputs the caller passed, then reports the service as unavailable through the
 * result.
 */
#include "wav/pending_bank.h"

namespace qorv {

ResultRecord EvaluateSample(CallContext&, int, int, int* before, int* after) {
  if (before != nullptr) *before = 0;
  if (after != nullptr) *after = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "EvaluateSample");
  return r;
}

} // namespace qorv
