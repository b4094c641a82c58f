/*
 * Answers the limit check with a not-available result and leaves both outputs untouched.
 */
#include "internal/emu2/eii_limit_stand_ins.h"

namespace qorv {

ResultRecord ValidateEmuIILimits(CallContext&, int, const InternalBank&, int*, ValidationIssue*) {
  ResultRecord r;
  NotAvailableYet(r, "ValidateEmuIILimits");
  return r;
}

} // namespace qorv
