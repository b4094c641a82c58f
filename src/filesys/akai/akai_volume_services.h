// The Akai S1000 volume services that the file systems call. The family's
// code lies above the file systems (samplers/akai), so the program hands its
// readers down in the context (base/service_registry.h); without them each
// service answers 4991.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

struct AkaiVolumeServices {
  ResultRecord (*readIndexMap)(CallContext&, const LocationRecord&, DiskIndexData*, const std::uint8_t* copy,
                               std::size_t copyLength, std::uint64_t imageSize) = nullptr;
  ResultRecord (*readIndex)(CallContext&, const DiskIndexData&, DiskIndexEntryList&, int* count,
                            const std::uint8_t* copy, std::size_t copyLength) = nullptr;
  ResultRecord (*readClusters)(CallContext&, ClusterChain&, const LocationRecord&, const DiskIndexData&,
                               const std::uint8_t* copy, std::size_t copyLength) = nullptr;
  ResultRecord (*validateImage)(CallContext&, const LocationRecord&, const std::uint8_t* copy,
                                std::size_t copyLength, std::uint64_t imageSize) = nullptr;
  std::uint64_t (*computeLayout)(CallContext&, std::uint64_t volumeSize, std::uint64_t* mapBytes,
                                 std::uint64_t* headerBlocks, std::uint64_t* headerBytes) = nullptr;
  ResultRecord (*initVolume)(CallContext&, int mode, LocationRecord location, int density,
                             const std::string& volumeName, BankReadingContext* context,
                             std::span<std::uint8_t> buffer) = nullptr;
};

// The calls of the file systems; each answers 4991 when the context hands
// down no such service.
ResultRecord CallReadAkaiFileIndexMap(CallContext& ctx, const LocationRecord& location, DiskIndexData* out,
                                      const std::uint8_t* copy = nullptr, std::size_t copyLength = 0,
                                      std::uint64_t imageSize = 0);
ResultRecord CallReadAkaiFileIndex(CallContext& ctx, const DiskIndexData& summary, DiskIndexEntryList& entries,
                                   int* count, const std::uint8_t* copy = nullptr, std::size_t copyLength = 0);
ResultRecord CallReadAkaiClusters(CallContext& ctx, ClusterChain& clusters, const LocationRecord& location,
                                  const DiskIndexData& summary, const std::uint8_t* copy = nullptr,
                                  std::size_t copyLength = 0);
ResultRecord CallValidateAkaiVolumeImage(CallContext& ctx, const LocationRecord& location,
                                         const std::uint8_t* copy, std::size_t copyLength,
                                         std::uint64_t imageSize);
// 0 when the family's layout is not handed down.
std::uint64_t CallComputeAkaiVolumeLayout(CallContext& ctx, std::uint64_t volumeSize);
ResultRecord CallInitAkaiVolume(CallContext& ctx, int mode, LocationRecord location, int density,
                                const std::string& volumeName, BankReadingContext* context,
                                std::span<std::uint8_t> buffer);

} // namespace qorv
