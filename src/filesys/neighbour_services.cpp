#include "filesys/neighbour_services.h"

namespace qorv {

void InitFileSystemInfo(CallContext&, EiiFileSystemMeta* record) {
  if (record != nullptr) *record = EiiFileSystemMeta{};
}

ResultRecord ReadSamplerFileSystem(CallContext&, int, const LocationRecord&, plat::HANDLE,
                                   MediumHandle*, EiiFileSystemMeta*, std::int32_t*, std::uint64_t*) {
  ResultRecord r;
  NotAvailableYet(r, "ReadSamplerFileSystem");
  return r;
}

ResultRecord DeriveFormattedSize(CallContext&, const EiiFileSystemMeta&, std::uint64_t, std::uint64_t*,
                                 std::int32_t*) {
  ResultRecord r;
  NotAvailableYet(r, "DeriveFormattedSize");
  return r;
}

ResultRecord ComputeFormattedSize(CallContext&, const LocationRecord&, const DiskIndexData&,
                                  const EiiFileSystemMeta&, ClusterChain&, std::vector<std::uint32_t>*) {
  ResultRecord r;
  NotAvailableYet(r, "ComputeFormattedSize");
  return r;
}

ResultRecord DerivePhysicalFormatFromFileSystem(CallContext&, int, ImageType, const LocationRecord*,
                                                const EiiFileSystemMeta&, EiiDiskValues*) {
  ResultRecord r;
  NotAvailableYet(r, "DerivePhysicalFormatFromFileSystem");
  return r;
}

ResultRecord ValidateSamplerFileSystem(CallContext&, const EiiFileSystemMeta&,
                                       std::array<std::uint8_t, kEiiSystemBlockSize>*) {
  ResultRecord r;
  NotAvailableYet(r, "ValidateSamplerFileSystem");
  return r;
}

} // namespace qorv
