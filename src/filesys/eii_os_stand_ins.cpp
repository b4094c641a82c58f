#include "filesys/eii_os_stand_ins.h"

namespace qorv {

ResultRecord DeterminePhysicalConfigIndex(CallContext&, int, int, int, const OsInfo& os, int, std::int32_t* index,
                                          int) {
  if (os.modelIndex != 4) {
    if (index != nullptr) *index = -1;
    return InitResultRecord();
  }
  ResultRecord r;
  NotAvailableYet(r, "DeterminePhysicalConfigIndex");
  return r;
}

} // namespace qorv
