// What the disk in a probed drive is: a volume the system reads (label, free
// space), whether it can be written, how large it is, and whether it holds a
// sampler disk of which type and class. A partition of a partitioned disk is
// described by calling it again on a copy of the drive's record whose scheme
// names the partition, taking the whole disk's facts from that record.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/drive_info.h"
#include "media/disk_access.h"
#include "records/partition_records.h"

namespace qorv {

// What to find out about a drive's disk. imageType -2 none (-1 counts as 7).
// checkSampler 1 also validates disks that are no sampler volume when the
// type is a floppy or hard disk; keepWarning 1 returns the size warning 480.
// reuse 1 takes the volume, access, size and floppy media facts from the
// record as passed in. checkSize 1 requires a partition's size on the device
// to be its defined size.
struct DiskInformationRequest {
  ImageType imageType = kImageTypeNone;
  int checkSampler = 0;
  int keepWarning = 0;
  AddressScheme addressScheme{};
  int reuse = 0;
  int checkSize = 0;
  int sectorSizeCheck = 0;
  std::uint8_t* sampleArea = nullptr;
  BankReadingContext* readingContext = nullptr;
};

// status (may be null) receives the final diskStatus. Fails with 1668 'F'
// without a drive, 1680 'F' with an open reading context, 87 'E' for an
// inaccessible device, 2062/2063/2064 'E' for close failures.
ResultRecord GetDiskInformation(CallContext& ctx, const DiskInformationRequest& request, DriveInfo* drive,
                                std::int32_t* status = nullptr);

} // namespace qorv
