/*
 * Answers both bank header calls with a result record passed through NotAvailableYet under the
 * function's name; apart from zeroing a non-null changed, the arguments go unused.
 */
#include "bank/bank_header.h"

namespace qorv {

ResultRecord ValidateBankHeader(CallContext&, int, LocationRecord, BankHeader*, int, std::span<const std::uint8_t>,
                                int, const char*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ValidateBankHeader");
  return r;
}

ResultRecord RebindBankLocation(CallContext&, int, BankRecord&, const LocationList&, int* changed) {
  if (changed != nullptr) *changed = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "RebindBankLocation");
  return r;
}

} // namespace qorv
