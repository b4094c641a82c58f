/*
 * Each service passes its own name to NotAvailableYet and returns that record. The output pointers
 * are not written, so a caller has to test the result before it uses them.
 */
#include "filesys/generation_stand_ins.h"

namespace qorv {

ResultRecord ComputePhysicalDiskSize(CallContext&, int, ImageType, int, PhysicalConfiguration, std::uint64_t*,
                                     std::uint64_t*) {
  ResultRecord r;
  NotAvailableYet(r, "ComputePhysicalDiskSize");
  return r;
}

ResultRecord WriteEiiFileSystemToImage(CallContext&, int, int, LocationRecord, plat::HANDLE, MediumHandle*,
                                       std::span<const std::uint8_t>) {
  ResultRecord r;
  NotAvailableYet(r, "WriteEiiFileSystemToImage");
  return r;
}

} // namespace qorv
