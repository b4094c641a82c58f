#include "filesys/generation_stand_ins.h"

namespace qorv {

namespace {
ResultRecord Missing(const char* name) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, name);
  return r;
}
} // namespace

ResultRecord BuildEiiFileSystemFromConfig(CallContext&, int, int, int, int, int, PhysicalConfiguration,
                                          EiiFileSystemMeta*, std::span<std::uint8_t>, std::span<std::uint8_t>) {
  return Missing("BuildEiiFileSystemFromConfig");
}

ResultRecord ComputePhysicalDiskSize(CallContext&, int, ImageType, int, PhysicalConfiguration, std::uint64_t*,
                                     std::uint64_t*) {
  return Missing("ComputePhysicalDiskSize");
}

ResultRecord AddInitPresetBanks(CallContext&, int, LocationRecord, int, PhysicalConfiguration, const std::uint64_t*,
                                int*, int, int, int, int, int) {
  return Missing("AddInitPresetBanks");
}

ResultRecord WriteEiiFileSystemToImage(CallContext&, int, int, LocationRecord, plat::HANDLE, MediumHandle*,
                                       std::span<const std::uint8_t>) {
  return Missing("WriteEiiFileSystemToImage");
}

ResultRecord InitAkaiVolume(CallContext&, int, LocationRecord, int, const std::string&, BankReadingContext*,
                            std::span<std::uint8_t>) {
  return Missing("InitAkaiVolume");
}

} // namespace qorv
