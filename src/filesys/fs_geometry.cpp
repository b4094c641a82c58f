#include "filesys/fs_geometry.h"

namespace qorv {

ResultRecord ComputeFileSystemGeometry(CallContext&, ImageType, int, int, ImageType, int, std::uint64_t,
                                       const PhysicalConfiguration*, int, int, int, const LocationRecord&,
                                       FileSystemGeometry*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ComputeFileSystemGeometry");
  return r;
}

} // namespace qorv
