/*
 * Answers each conversion call by zeroing both counts, where given, and returning the result that
 * NotAvailableYet fills in; bank, request and lists stay untouched.
 */
#include "internal/sp12/sp12_conversion_stand_ins.h"

namespace qorv {

ResultRecord ConvertBankToSp12(CallContext&, InternalBank&, const Sp12ConversionRequest&, std::vector<BankRecord>*,
                               std::int32_t* bankCount, WavRecordList*, std::int32_t* wavCount, std::int32_t*,
                               std::int32_t*) {
  if (bankCount != nullptr) *bankCount = 0;
  if (wavCount != nullptr) *wavCount = 0;
  ResultRecord r;
  NotAvailableYet(r, "ConvertBankToSp12");
  return r;
}

} // namespace qorv
