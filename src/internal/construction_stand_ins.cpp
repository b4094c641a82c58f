/*
 * Answers the key-range check with fits 0 and a not-available result, leaving both keys untouched.
 */
#include "internal/construction_stand_ins.h"

namespace qorv {

ResultRecord FitKeyRangeToTarget(CallContext&, ConstructionFileHeader, int, int*, int*, int* fits) {
  if (fits != nullptr) *fits = 0;
  ResultRecord r;
  NotAvailableYet(r, "FitKeyRangeToTarget");
  return r;
}

} // namespace qorv
