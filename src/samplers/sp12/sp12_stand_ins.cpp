#include "samplers/sp12/sp12_stand_ins.h"

namespace qorv {

ResultRecord AnalyseSp12Bank(CallContext&, const BankRecord*, int, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "AnalyseSp12Bank");
  return r;
}

} // namespace qorv
