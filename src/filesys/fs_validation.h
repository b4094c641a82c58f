// Whether a hard-disk image file holds a file system that E-mu samplers can
// use, as a verdict a screen can show: not compatible (228-234), may be
// compatible (2378-2382), or smaller than formatted (482 'W').
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "records/location.h"

namespace qorv {

// adoptFamily 1 accepts any E-mu family and retypes the location to the one
// found; otherwise the family of the location's image type (4, 6, 20 or 56)
// is required. mediumSize and fileSystemMeta (may be null) are written on
// every path.
ResultRecord ValidateFileSystem(CallContext& ctx, int adoptFamily, LocationRecord* location,
                                std::int64_t* mediumSize, EiiFileSystemMeta* fileSystemMeta);

} // namespace qorv
