/*
 * Answers a bank listing with the record NotAvailableYet marks, reading no argument.
 */
#include "reports/report_stand_ins.h"

namespace qorv {

ResultRecord ListGeneratedBank(CallContext&, const GeneratedBankListing&, EventObject&) {
  ResultRecord r;
  NotAvailableYet(r, "ListGeneratedBank");
  return r;
}

} // namespace qorv
