// Services of the sampler families and of the medium layer that the file
// systems call: the Emulator II hard-disk file systems (the Akai S1000
// volumes come through filesys/akai_volume_services). Each answers 4991 'E'
// (not available yet).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "media/medium.h"
#include "records/disk_index.h"
#include "records/eiii_records.h"
#include "records/location.h"

namespace qorv {

struct BankRecord;
struct ImageDetails;

// ---- Emulator II hard disks ---------------------------------------------

// The file-system record of an Emulator II hard disk, with the fields its
// callers read.
struct EiiFileSystemMeta {
  std::int32_t bankEntryCount = 0;
  std::int32_t bankCount = 0;
};

void InitFileSystemInfo(CallContext& ctx, EiiFileSystemMeta* record);
// mode 2 reads over the caller's open medium, mode 0 opens it itself.
ResultRecord ReadSamplerFileSystem(CallContext& ctx, int mode, const LocationRecord& location,
                                   plat::HANDLE osHandle, MediumHandle* medium,
                                   EiiFileSystemMeta* record, std::int32_t* validity,
                                   std::uint64_t* formattedSize);
// fitCode: 0 the medium holds the file system, 1 smaller but every bank in
// use lies within it, 2 a bank in use lies beyond its end.
ResultRecord DeriveFormattedSize(CallContext& ctx, const EiiFileSystemMeta& record,
                                 std::uint64_t mediumSize, std::uint64_t* formattedSize,
                                 std::int32_t* fitCode = nullptr);
// Fills the cluster map of the disk and, when given, the first cluster of
// every slot (index 0 the operating system).
ResultRecord ComputeFormattedSize(CallContext& ctx, const LocationRecord& location,
                                  const DiskIndexData& summary, const EiiFileSystemMeta& record,
                                  ClusterChain& clusters, std::vector<std::uint32_t>* firstClusters);

// The placement of an Emulator II file system on its disk.
struct EiiDiskValues {
  std::uint32_t dataStart = 0;
  std::uint32_t osAreaSize = 0;
  std::uint32_t clusterMapStart = 0;
  std::uint32_t nameTableStart = 0;
  std::uint32_t bankIndexStart = 0;
  std::uint32_t clusterSize = 0;
};
ResultRecord DerivePhysicalFormatFromFileSystem(CallContext& ctx, int direction, ImageType imageType,
                                                const LocationRecord* location,
                                                const EiiFileSystemMeta& record, EiiDiskValues* values);
// The 2048-byte block of the file system as it lies on the disk.
ResultRecord ValidateSamplerFileSystem(CallContext& ctx, const EiiFileSystemMeta& record,
                                       std::array<std::uint8_t, kEiiSystemBlockSize>* block);

} // namespace qorv
