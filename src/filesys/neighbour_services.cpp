#include "filesys/neighbour_services.h"

namespace qorv {

ResultRecord ReadSamplerFileSystem(CallContext&, int, const LocationRecord&, plat::HANDLE,
                                   MediumHandle*, EiiFileSystemMeta*, std::int32_t*, std::uint64_t*) {
  ResultRecord r;
  NotAvailableYet(r, "ReadSamplerFileSystem");
  return r;
}

} // namespace qorv
