#include "filesys/akai/akai_volume_services.h"

namespace qorv {
namespace {

AkaiVolumeServices& AkaiServiceTable() {
  static AkaiVolumeServices services;
  return services;
}

} // namespace

void SetAkaiVolumeServices(const AkaiVolumeServices& services) { AkaiServiceTable() = services; }

const AkaiVolumeServices& GetAkaiVolumeServices() { return AkaiServiceTable(); }

ResultRecord CallReadAkaiFileIndexMap(CallContext& ctx, const LocationRecord& location, DiskIndexData* out,
                                      const std::uint8_t* copy, std::size_t copyLength, std::uint64_t imageSize) {
  ResultRecord r;
  if (AkaiServiceTable().readIndexMap == nullptr) {
    NotAvailableYet(r, "ReadAkaiFileIndexMap");
    return r;
  }
  return AkaiServiceTable().readIndexMap(ctx, location, out, copy, copyLength, imageSize);
}

ResultRecord CallReadAkaiFileIndex(CallContext& ctx, const DiskIndexData& summary, DiskIndexEntryList& entries,
                                   int* count, const std::uint8_t* copy, std::size_t copyLength) {
  ResultRecord r;
  if (AkaiServiceTable().readIndex == nullptr) {
    NotAvailableYet(r, "ReadAkaiFileIndex");
    return r;
  }
  return AkaiServiceTable().readIndex(ctx, summary, entries, count, copy, copyLength);
}

ResultRecord CallReadAkaiClusters(CallContext& ctx, ClusterChain& clusters, const LocationRecord& location,
                                  const DiskIndexData& summary, const std::uint8_t* copy, std::size_t copyLength) {
  ResultRecord r;
  if (AkaiServiceTable().readClusters == nullptr) {
    NotAvailableYet(r, "ReadAkaiClusters");
    return r;
  }
  return AkaiServiceTable().readClusters(ctx, clusters, location, summary, copy, copyLength);
}

ResultRecord CallValidateAkaiVolumeImage(CallContext& ctx, const LocationRecord& location,
                                         const std::uint8_t* copy, std::size_t copyLength,
                                         std::uint64_t imageSize) {
  ResultRecord r;
  if (AkaiServiceTable().validateImage == nullptr) {
    NotAvailableYet(r, "ValidateAkaiVolumeImage");
    return r;
  }
  return AkaiServiceTable().validateImage(ctx, location, copy, copyLength, imageSize);
}

std::uint64_t CallComputeAkaiVolumeLayout(CallContext& ctx, std::uint64_t volumeSize) {
  if (AkaiServiceTable().computeLayout == nullptr) return 0;
  return AkaiServiceTable().computeLayout(ctx, volumeSize, nullptr, nullptr, nullptr);
}

ResultRecord CallInitAkaiVolume(CallContext& ctx, int mode, LocationRecord location, int density,
                                const std::string& volumeName, BankReadingContext* context,
                                std::span<std::uint8_t> buffer) {
  ResultRecord r;
  if (AkaiServiceTable().initVolume == nullptr) {
    NotAvailableYet(r, "InitAkaiVolume");
    return r;
  }
  return AkaiServiceTable().initVolume(ctx, mode, std::move(location), density, volumeName, context, buffer);
}

} // namespace qorv
