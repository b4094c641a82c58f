/*
 * Both look-ups report themselves unavailable through the result; the pair check first zeroes its
 * optional output, while the search leaves its own untouched.
 */
#include "wav/pending_sf2.h"

namespace qorv {

ResultRecord FindSf2Sample(CallContext&, const Sf2SampleList&, int, Sf2Sample&) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "FindSf2Sample");
  return r;
}

ResultRecord CheckSf2StereoPair(CallContext&, const Sf2Sample&, const Sf2Sample&, int* result) {
  if (result != nullptr) *result = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "CheckSf2StereoPair");
  return r;
}

} // namespace qorv
