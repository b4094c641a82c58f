#include "filesys/write_stand_ins.h"

namespace qorv {

ResultRecord TransferEiiFileSystem(CallContext&, int, int, const LocationRecord&, plat::HANDLE, MediumHandle*,
                                   const EiiFileSystemMeta&, const ClusterChain*, std::uint32_t,
                                   std::span<std::uint8_t>) {
  ResultRecord r;
  NotAvailableYet(r, "TransferEiiFileSystem");
  return r;
}

ResultRecord ReadConstructionFileDetails(CallContext&, const LocationList&, std::vector<std::int32_t>*, int, int, int,
                                         int) {
  ResultRecord r;
  NotAvailableYet(r, "ReadConstructionFileDetails");
  return r;
}

} // namespace qorv
