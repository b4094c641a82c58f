// The list of drives a screen offers: every mapped drive letter probed,
// optionally with the disk in it described, and a disk that carries a
// partition profile replaced by one entry per partition, grouped per disk.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "filesys/drive_info.h"

namespace qorv {

// Which drives ScanDrives looks at and how far it describes them.
struct DriveScanRequest {
  int singleDrive = 0;
  char letter = 0;
  int withDiskInfo = 0;
  ImageType imageType{};
  SamplerType samplerType{};
  int partitionedList = 0;
  char partitionLetter = 0;
  int partitionType = 0;
  int profileId = 0;
  ImageType partitionImageType{};
  int progressShare = 0;
  int withProgress = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

// singleDrive 1: only `letter`. withDiskInfo 1 describes every disk (and
// only then are partitions looked for: partitionedList 1, on partitionLetter
// or every drive for 0). imageType 50 means any partitioned hard disk, whose
// disks are described as partitionImageType (3 for -1). outDrives and
// outGroups (may be null) receive the entries and the groups; outCount the
// number of entries, or after a failure the number of letters found. The
// scan is one progress step when withProgress is 1.
ResultRecord ScanDrives(CallContext& ctx, const DriveScanRequest& req, DriveInfoList* outDrives,
                        DriveGroupList* outGroups, int* outCount);

} // namespace qorv
