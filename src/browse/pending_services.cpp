/*
 * Answers each bank search with a NotAvailableYet warning, leaving the caller's list, count and
 * layouts untouched.
 */
#include "browse/pending_services.h"

namespace qorv {

ResultRecord FindBanks(CallContext&, LocationRecord, int, BankList*, int*, std::span<const std::uint8_t>,
                       EiiiBankLayoutList*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYetWarning(r, "FindBanks");
  return r;
}

} // namespace qorv
