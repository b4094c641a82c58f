// Formatting sampler hard disks and partitions: the new file system is
// generated in memory, the computer's partition table is taken off a
// removable disk, and the header area is written over the first sectors.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "media/medium_handle.h"
#include "platform/raw_device.h"
#include "prefs/pref_records.h"
#include "records/location.h"

namespace qorv {

// Formats the disk or partition (image type 3, 5, 19 or 55). A failure to
// prepare the disk stops the formatting before anything is written.
ResultRecord FormatHardDisk(CallContext& ctx, LocationRecord location, int sizeCode, std::uint64_t requestedSize,
                            const std::uint64_t* diskSize, const PhysicalConfiguration* physicalConfiguration,
                            int initializeFlag, int partitionIndex, std::int32_t* reserved,
                            const ProgressPart& progress);

// Writes the generated header area to the disk from byte 0 in chunks, whole
// sectors padded with the image type's fill byte. `meta` is required for
// the Emulator II (type 55), whose file system is written by its own code.
ResultRecord WriteFileSystemToDisk(CallContext& ctx, std::span<const std::uint8_t> buffer, std::uint32_t unit,
                                   LocationRecord location, const std::uint64_t* diskSize,
                                   const EiiFileSystemMeta* meta, const ProgressPart& progress);

// Removes the partition table from a whole removable sampler hard disk and
// overwrites its first sector with 0xFF. A given handle and medium are used
// and left open; a given geometry is taken instead of asking the drive and
// then the first sector stays.
ResultRecord InitializeDisk(CallContext& ctx, LocationRecord location, int initializeFlag, int partitionIndex,
                            plat::HANDLE handle, MediumHandle* medium, const plat::DiskGeometry* geometry);

} // namespace qorv
