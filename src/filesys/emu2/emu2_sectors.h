// Sector addressing of Emulator II hard disks around their bad sectors: the
// bad-sector list of a meta record, the table that places the first logical
// sectors on good physical ones, the physical form of the file-system values
// and the cluster maps of the bank area.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/family_areas.h"
#include "filesys/emu2/emu2_meta.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// Up to 126 byte addresses of bad sectors with the defect each came from
// (-1 for a stored address); the places past `count` are 0.
struct EiiBadSectorList {
  std::array<std::uint64_t, kEiiDefectSlots> addresses{};
  std::array<std::int32_t, kEiiDefectSlots> defects{};
  int count = 0;
  int dropped = 0;
};

// 1 when formatting uses the errors recorded on the additional cylinder.
int UseAdditionalCylinderErrorList(CallContext& ctx);

// filter: 1 drops addresses at or above the end of the used area, 2 those
// below the first bank byte, 3 both. mediumClass 0 hard disk, 1 image, 2 image
// whose stored list applies.
ResultRecord ComputeEiiBadSectorAddresses(CallContext& ctx, int filter, int mediumClass, int sortFlag,
                                          const EiiFileSystemMeta& meta, EiiBadSectorList* out);
// source 0: stored when AdditionalCylinder is 1; 1: stored also only when the
// preference says so; 2: stored unless AdditionalCylinder is 0; 3: computed.
ResultRecord GetEiiBadSectorAddresses(CallContext& ctx, int source, int mediumClass, int filter, int sortFlag,
                                      const EiiFileSystemMeta& meta, EiiBadSectorList* out);

// The logical sectors 0 .. n - 2 on their physical sectors (byte addresses
// with the flag); entry n - 1 is where the bank area starts physically.
struct EiiSectorTable {
  std::vector<std::uint32_t> entries;
  std::uint32_t sectorSize = 0;
  int badBelow = 0; // bad sectors below the meta area
  int badFrom = 0;  // from the meta area on
};
ResultRecord MapLogicalSectorsAroundDefects(CallContext& ctx, int byteAddressFlag, ImageType imageType,
                                            const LocationRecord* location, std::uint32_t sectorSize,
                                            const std::vector<std::uint64_t>& badAscending, EiiSectorTable* table);
ResultRecord BuildEiiSystemSectorTable(CallContext& ctx, int buildFlag, int source, int mediumClass,
                                       int byteAddressFlag, ImageType imageType, const EiiFileSystemMeta& meta,
                                       EiiSectorTable* table);

// The seventeen values as physical addresses on a medium that keeps its bad
// sectors; the logical values on any other.
ResultRecord DerivePhysicalFileSystemValues(CallContext& ctx, int source, ImageType imageType,
                                            const LocationRecord* location, const EiiFileSystemMeta& meta,
                                            EiiFileSystemValues* values);

// The cluster maps of the bank area: physicalToLogical[c - 1] for cluster c
// (0 left out), logicalToPhysical[k] for logical cluster k (place 0 unused).
struct EiiClusterMap {
  std::vector<std::int32_t> logicalToPhysical;
  std::vector<std::int32_t> physicalToLogical;
  int logicalCount = 0; // one more than the mapped clusters
  int clusterCount = 0;
};
ResultRecord GetEiiClusterMap(CallContext& ctx, ImageType imageType, int source, int classChoice,
                              const EiiFileSystemMeta& meta, const ClusterChain& chain, std::uint32_t clusterSize,
                              EiiClusterMap* out);

} // namespace qorv
