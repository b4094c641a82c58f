#include "os/os_copy.h"

namespace qorv {

ResultRecord GetOsDataForCopy(CallContext&, LocationRecord, int, int, const std::vector<std::uint8_t>*,
                              std::vector<OsInfo>*, int* count, int) {
  if (count != nullptr) *count = 0;
  ResultRecord r;
  NotAvailableYet(r, "GetOsDataForCopy");
  return r;
}

EventObject* CopyOrGenerateOs(CallContext&, EventObject* current, int*, OsInfo, OsInfo, const std::string&, int,
                              int* outcome, const OsCopyProgress&, int, ResultRecord* result) {
  if (outcome != nullptr) *outcome = 2;
  if (result != nullptr) {
    *result = InitResultRecord();
    NotAvailableYet(*result, "CopyOrGenerateOs");
  }
  return current;
}

} // namespace qorv
