#include "filesys/akai/akai_volume_services.h"

#include "base/service_registry.h"

namespace qorv {
namespace {

// The services the context hands down; an empty table without them.
const AkaiVolumeServices& AkaiServiceTable(const CallContext& ctx) {
  static const AkaiVolumeServices none;
  const AkaiVolumeServices* services = FindService<AkaiVolumeServices>(ctx);
  return services != nullptr ? *services : none;
}

} // namespace

ResultRecord CallReadAkaiFileIndexMap(CallContext& ctx, const LocationRecord& location, DiskIndexData* out,
                                      const std::uint8_t* copy, std::size_t copyLength, std::uint64_t imageSize) {
  ResultRecord r;
  if (AkaiServiceTable(ctx).readIndexMap == nullptr) {
    NotAvailableYet(r, "ReadAkaiFileIndexMap");
    return r;
  }
  return AkaiServiceTable(ctx).readIndexMap(ctx, location, out, copy, copyLength, imageSize);
}

ResultRecord CallReadAkaiFileIndex(CallContext& ctx, const DiskIndexData& summary, DiskIndexEntryList& entries,
                                   int* count, const std::uint8_t* copy, std::size_t copyLength) {
  ResultRecord r;
  if (AkaiServiceTable(ctx).readIndex == nullptr) {
    NotAvailableYet(r, "ReadAkaiFileIndex");
    return r;
  }
  return AkaiServiceTable(ctx).readIndex(ctx, summary, entries, count, copy, copyLength);
}

ResultRecord CallReadAkaiClusters(CallContext& ctx, ClusterChain& clusters, const LocationRecord& location,
                                  const DiskIndexData& summary, const std::uint8_t* copy, std::size_t copyLength) {
  ResultRecord r;
  if (AkaiServiceTable(ctx).readClusters == nullptr) {
    NotAvailableYet(r, "ReadAkaiClusters");
    return r;
  }
  return AkaiServiceTable(ctx).readClusters(ctx, clusters, location, summary, copy, copyLength);
}

ResultRecord CallValidateAkaiVolumeImage(CallContext& ctx, const LocationRecord& location,
                                         const std::uint8_t* copy, std::size_t copyLength,
                                         std::uint64_t imageSize) {
  ResultRecord r;
  if (AkaiServiceTable(ctx).validateImage == nullptr) {
    NotAvailableYet(r, "ValidateAkaiVolumeImage");
    return r;
  }
  return AkaiServiceTable(ctx).validateImage(ctx, location, copy, copyLength, imageSize);
}

std::uint64_t CallComputeAkaiVolumeLayout(CallContext& ctx, std::uint64_t volumeSize) {
  if (AkaiServiceTable(ctx).computeLayout == nullptr) return 0;
  return AkaiServiceTable(ctx).computeLayout(ctx, volumeSize, nullptr, nullptr, nullptr);
}

ResultRecord CallInitAkaiVolume(CallContext& ctx, int mode, LocationRecord location, int density,
                                const std::string& volumeName, BankReadingContext* context,
                                std::span<std::uint8_t> buffer) {
  ResultRecord r;
  if (AkaiServiceTable(ctx).initVolume == nullptr) {
    NotAvailableYet(r, "InitAkaiVolume");
    return r;
  }
  return AkaiServiceTable(ctx).initVolume(ctx, mode, std::move(location), density, volumeName, context, buffer);
}

} // namespace qorv
