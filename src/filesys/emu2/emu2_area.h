// Where the file system of an Emulator II disk, image or operating-system file
// lies: the bytes that must be read to detect it.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"

namespace qorv {

// Start, size and lead-in (the offset of the meta area in the bytes read) of
// the file-system area of image type 32, 33, 45, 55 or 56; with typeFlag 1 any
// other type reads as the hard disk 55. Hard disks and their images include
// the spare sectors when the bad-sector preference is on; a raw hard disk is
// read in whole sectors. Other types fail with 2497 'F'.
ResultRecord GetEiiFileSystemArea(CallContext& ctx, ImageType imageType, int typeFlag, std::int64_t sectorSize,
                                  std::uint32_t* start, std::uint32_t* size, std::uint32_t* skip);

} // namespace qorv
