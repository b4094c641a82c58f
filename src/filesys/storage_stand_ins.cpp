#include "filesys/storage_stand_ins.h"

namespace qorv {

ResultRecord ReadImageOsInfo(CallContext&, OsInfo* info, int, const std::uint8_t*, std::size_t, int,
                             ResultRecord* secondary) {
  // No operating system is recognised (model 0, no code of its own).
  if (info != nullptr) info->modelIndex = 0;
  if (secondary != nullptr) *secondary = InitResultRecord();
  ResultRecord r;
  NotAvailableYet(r, "ReadImageOsInfo");
  return r;
}

} // namespace qorv
