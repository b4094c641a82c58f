#include "filesys/eii_os_stand_ins.h"

namespace qorv {

ResultRecord DecodeEiiFileSystemMeta(CallContext&, EiiFileSystemMeta*, std::span<const std::uint8_t>) {
  ResultRecord r;
  NotAvailableYet(r, "DecodeEiiFileSystemMeta");
  return r;
}

ResultRecord GetEiiClusterMap(CallContext&, const EiiFileSystemMeta&, int, std::vector<std::int32_t>*,
                              std::vector<std::int32_t>*, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  ResultRecord r;
  NotAvailableYet(r, "GetEiiClusterMap");
  return r;
}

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

ResultRecord GetEiiOsAddresses(CallContext&, const OsInfo& os, std::int32_t size, std::int32_t index,
                               std::span<std::uint8_t> buffer, std::uint32_t, std::uint32_t) {
  if (os.modelIndex != 4 || os.osType != 9 || os.status != 1 || buffer.empty() || size <= 0 || index == -1)
    return InitResultRecord();
  ResultRecord r;
  NotAvailableYet(r, "GetEiiOsAddresses");
  return r;
}

} // namespace qorv
