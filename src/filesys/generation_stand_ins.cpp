#include "filesys/generation_stand_ins.h"

namespace qorv {

ResultRecord BuildEiiFileSystemFromConfig(CallContext&, int, int, int, int, int, PhysicalConfiguration,
                                          EiiFileSystemMeta*, std::span<std::uint8_t>, std::span<std::uint8_t>) {
  ResultRecord r;
  NotAvailableYet(r, "BuildEiiFileSystemFromConfig");
  return r;
}

ResultRecord ComputePhysicalDiskSize(CallContext&, int, ImageType, int, PhysicalConfiguration, std::uint64_t*,
                                     std::uint64_t*) {
  ResultRecord r;
  NotAvailableYet(r, "ComputePhysicalDiskSize");
  return r;
}

ResultRecord AddInitPresetBanks(CallContext&, int, LocationRecord, int, PhysicalConfiguration, const std::uint64_t*,
                                int*, int, int, int, int, int) {
  ResultRecord r;
  NotAvailableYet(r, "AddInitPresetBanks");
  return r;
}

ResultRecord WriteEiiFileSystemToImage(CallContext&, int, int, LocationRecord, plat::HANDLE, MediumHandle*,
                                       std::span<const std::uint8_t>) {
  ResultRecord r;
  NotAvailableYet(r, "WriteEiiFileSystemToImage");
  return r;
}

} // namespace qorv
