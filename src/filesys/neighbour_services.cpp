#include "filesys/neighbour_services.h"

namespace qorv {

namespace {

ResultRecord Later(const char* function) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, function);
  return r;
}

} // namespace

void InitFileSystemInfo(CallContext&, EiiFileSystemMeta* record) {
  if (record != nullptr) *record = EiiFileSystemMeta{};
}

ResultRecord ReadSamplerFileSystem(CallContext&, int, const LocationRecord&, plat::HANDLE,
                                   MediumHandle*, EiiFileSystemMeta*, std::int32_t*, std::uint64_t*) {
  return Later("ReadSamplerFileSystem");
}

ResultRecord DeriveFormattedSize(CallContext&, const EiiFileSystemMeta&, std::uint64_t, std::uint64_t*,
                                 std::int32_t*) {
  return Later("DeriveFormattedSize");
}

ResultRecord ComputeFormattedSize(CallContext&, const LocationRecord&, const DiskIndexData&,
                                  const EiiFileSystemMeta&, ClusterChain&, std::vector<std::uint32_t>*) {
  return Later("ComputeFormattedSize");
}

ResultRecord DerivePhysicalFormatFromFileSystem(CallContext&, int, ImageType, const LocationRecord*,
                                                const EiiFileSystemMeta&, EiiDiskValues*) {
  return Later("DerivePhysicalFormatFromFileSystem");
}

ResultRecord ValidateSamplerFileSystem(CallContext&, const EiiFileSystemMeta&,
                                       std::array<std::uint8_t, kEiiSystemBlockSize>*) {
  return Later("ValidateSamplerFileSystem");
}

ResultRecord ReadAkaiFileIndexMap(CallContext&, const LocationRecord&, DiskIndexData*) {
  return Later("ReadAkaiFileIndexMap");
}

ResultRecord ReadAkaiFileIndex(CallContext&, const DiskIndexData&, DiskIndexEntryList&, int*) {
  return Later("ReadAkaiFileIndex");
}

ResultRecord ReadAkaiClusters(CallContext&, ClusterChain&, const LocationRecord&, const DiskIndexData&) {
  return Later("ReadAkaiClusters");
}

ResultRecord ReadAkaiImageIndex(CallContext&, ImageDetails*) { return Later("ReadAkaiImageIndex"); }

ResultRecord GetEiiiBankDetails(CallContext&, int, std::vector<ImageDetails>&, EiiiBankLayoutList*, int,
                                int, int, int) {
  return Later("GetEiiiBankDetails");
}

ResultRecord CheckEiiBank(CallContext&, const LocationRecord&, BankRecord*, int) {
  return Later("CheckEiiBank");
}

ResultRecord ReadEmuIBankRecord(CallContext&, const LocationRecord&, BankRecord*) {
  return Later("ReadEmuIBankRecord");
}

ResultRecord LoadSp12Image(CallContext&, int, ImageType, const LocationRecord&, std::int32_t*, BankRecord*) {
  return Later("LoadSp12Image");
}

ResultRecord ReadSp12FileItems(CallContext&, const LocationRecord&, BankRecord*, std::int32_t*) {
  return Later("ReadSp12FileItems");
}

} // namespace qorv
