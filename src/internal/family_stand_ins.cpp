/*
 * Answers each SP-12 request with a not-available record and, where a size, a list or a count is
 * handed in, sets it to nothing first. ValidateBankForSp12 writes neither valid nor issue, so the
 * outcome is in the record alone.
 */
#include "internal/family_stand_ins.h"

namespace qorv {

namespace {

void Clear(std::int64_t* size) {
  if (size != nullptr) *size = 0;
}

} // namespace

ResultRecord FitSampleToSp12Rate(CallContext&, const SampleInfo&, int, std::int32_t, int, int, std::int64_t* size) {
  Clear(size);
  ResultRecord r;
  NotAvailableYet(r, "FitSampleToSp12Rate");
  return r;
}

ResultRecord PackSp12Memory(CallContext&, int, int, const InternalBank&, const std::vector<std::int32_t>&,
                            const std::vector<std::int32_t>&, int, std::vector<std::int32_t>* placed, int,
                            std::int32_t* placedCount) {
  // Either output may be null.
  if (placed != nullptr) placed->clear();
  if (placedCount != nullptr) *placedCount = 0;
  ResultRecord r;
  NotAvailableYet(r, "PackSp12Memory");
  return r;
}

ResultRecord ValidateBankForSp12(CallContext&, int, int, const InternalBank&, std::int32_t, int*, ValidationIssue*) {
  ResultRecord r;
  NotAvailableYet(r, "ValidateBankForSp12");
  return r;
}

} // namespace qorv
