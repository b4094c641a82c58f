#include "samplers/sp12/sp12_stand_ins.h"

namespace qorv {

ResultRecord DescribeSampleForSp12(CallContext&, const BankRecord&, int, const BankSample&, std::int32_t,
                                   std::int32_t, std::int32_t, const std::string&, SampleInfo*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "DescribeSampleForSp12");
  return r;
}

ResultRecord AnalyseSp12Bank(CallContext&, const BankRecord*, int, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "AnalyseSp12Bank");
  return r;
}

} // namespace qorv
