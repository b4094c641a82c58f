// Expanding a list of partitioned media (hard disks, SCSI2SD cards and their
// images) by a saved partition profile: each medium is followed by, or
// replaced by, one location per partition that exists on it as it is.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/location.h"

namespace qorv {

// How OpenPartitionOfLocation expands the media of a list into their partitions.
struct PartitionOpening {
  int keepMode = 0;
  int extraEntry = 0;
  ImageType imageType{};
  ImageType partitionImageType{};
  int firstSlot = 0;
  const LocationRecord* matchLocation = nullptr;
  const std::uint64_t* mediumSizes = nullptr;
  const std::uint32_t* sectorSizes = nullptr;
  int count = 0;
  int partitionedList = 0;
  int partitionType = 0;
  int profileId = 0;
};

// keepMode: what becomes of a medium that is not expanded: 0 kept, 1 dropped,
// 2 dropped, and an expanded medium shows as its whole-medium entry alone.
// extraEntry: 0 nothing more, 1 an expanded medium also gets its whole-medium
// entry, 2 every medium is kept, 3 as 2 with the kept entry retyped to
// partitionImageType (-1: imageType). matchLocation (may be null): only the
// first location that is the same is expanded. mediumSizes and sectorSizes
// (both or neither) give each location's size; otherwise each is measured.
// Every entry made from a medium carries the medium's former slot in
// scanReference; the rewritten list is numbered from firstSlot. outExpanded 1
// once the locations were walked. After a failure the list is unchanged.
ResultRecord OpenPartitionOfLocation(CallContext& ctx, const PartitionOpening& req, LocationList& locations,
                                     int* outCount, int* outExpanded);

} // namespace qorv
