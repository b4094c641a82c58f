// The decision that precedes a new sampler file system: the size models an
// image type offers, the geometry of a model or of a requested size, and the
// clusters the sampler's operating-system parts occupy. Pure computation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "filesys/neighbour_services.h"
#include "prefs/pref_records.h"
#include "records/location.h"

namespace qorv {

// Entries of the model-group arrays.
inline constexpr int kSizeModelGroupSlots = 30;
using SizeModelGroupArray = std::array<std::int32_t, kSizeModelGroupSlots>;

// Clusters reserved for one operating-system part.
struct OsReservation {
  std::int32_t code = 0;        // operating-system code (107, 108, 109, 120, 121)
  std::uint32_t fixedStart = 0; // first cluster, valid when fixed is 1
  std::int32_t fixed = 0;       // 1 placed at fixedStart, 0 by first fit
  std::uint32_t clusters = 0;
  std::uint32_t size = 0;       // bytes of the part
  std::uint32_t bytesInLastCluster = 0;
  std::int32_t wholeLastCluster = 0;
  std::uint8_t state = 0x80;
  std::string name;             // padded to 14 (Emax II) or 16 characters
};

// What ComputeFileSystemGeometry decides. Positions and sizes in 512-byte
// sectors unless the name says bytes.
struct FileSystemGeometry {
  // model groups
  std::int32_t modelCount = 0;
  SizeModelGroupArray groupCounts{};
  SizeModelGroupArray groupStarts{};
  SizeModelGroupArray groupSamplerTypes = MakeUnusedSamplerTypes();
  std::int32_t groupCount = 0;
  // selection
  std::int32_t selection = 0;
  std::int32_t secondSelection = 0;
  SamplerType samplerType = kSamplerNone; // sampler type of the selection
  // geometry
  std::uint64_t totalSectors = 0;    // T
  std::uint64_t physicalSectors = 0; // P
  std::uint32_t clusterMapStart = 2;
  std::uint32_t clusterMapSize = 0;
  std::uint32_t nameTableStart = 0;
  std::uint32_t nameTableSize = 0;
  std::uint32_t bankIndexStart = 0;
  std::uint32_t bankIndexSize = 0;
  std::uint32_t dataStart = 0;      // D
  std::uint32_t clusterCount = 0;   // N
  std::int32_t clusterSizeCode = 0; // k
  std::uint32_t clusterSize = 0;    // bytes
  std::uint16_t revision = 0;
  std::int32_t computeChecksum = 1;
  std::uint32_t nextBankIndexSector = 0;
  // sizes for callers
  std::int32_t mediumClass = -2;
  std::int32_t nominalSize = 0;
  std::int32_t bankSlots = 0;
  std::int32_t headerUnit = 0;          // bytes the header buffer is sized in
  std::uint32_t headerLength = 0;       // bytes of the header area
  std::uint32_t writeGranularity = 2048;
  std::uint32_t imageWriteBlock = 524288;
  std::int32_t esiAttributes = 0;       // "Default Folder  " label and 0x08000000 at 42
  std::vector<OsReservation> reservations;
  // Emulator II
  PhysicalConfiguration physicalConfiguration;
  EiiFileSystemMeta fileSystemMeta;
  std::uint32_t headerOffset = 0;
  std::int32_t additionalCylinder = 0;
  std::uint64_t additionalCylinderSize = 0;
  std::uint64_t additionalCylinderOffset = 0;
  // Akai
  std::uint32_t akaiVolumeSize = 0;
  std::uint32_t akaiBlockSize = 0;
  std::uint32_t akaiHeaderSize = 0;

  static SizeModelGroupArray MakeUnusedSamplerTypes() {
    SizeModelGroupArray a{};
    a.fill(-2);
    return a;
  }
};

// What a geometry is computed for. checkCode 1 refuses codes that name no
// model or custom size (measuring, building, writing); listing passes 0.
// copyCase is not used.
struct FileSystemGeometryRequest {
  ImageType imageType{};
  int variantFlag = 0;
  int eiiOption = 0;
  ImageType diskImageType{};
  int sizeCode = 0;
  std::uint64_t requestedSize = 0;
  const PhysicalConfiguration* physicalConfiguration = nullptr;
  int isPartition = 0;
  int copyCase = 0;
  int checkCode = 0;
};

ResultRecord ComputeFileSystemGeometry(CallContext& ctx, const FileSystemGeometryRequest& request,
                                       const LocationRecord& location, FileSystemGeometry* out);

} // namespace qorv
