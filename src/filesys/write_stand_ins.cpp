#include "filesys/write_stand_ins.h"

namespace qorv {

ResultRecord ReadConstructionFileDetails(CallContext&, const LocationList&, std::vector<std::int32_t>*, int, int, int,
                                         int) {
  ResultRecord r;
  NotAvailableYet(r, "ReadConstructionFileDetails");
  return r;
}

} // namespace qorv
