// The files of one image type in a folder (or one chosen file, or the drive
// that stands in for them), with their names, paths, times, sizes and the
// status their attributes give, sorted by name and numbered.
#pragma once

#include <string_view>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/location.h"

namespace qorv {

// inputMode 0 lists the folder `path` (empty: the type's working folder), 1
// the file `path`. With partitionImages 1 the extensions of partitioned
// hard-disk images come along where the partition type allows. A device
// whose driveClass is not 0 is the listing itself. `list` is emptied and
// filled; *count is written on success. With progressOn set, step
// progressStep + 1 of the level reports the work, in progressShare cells.
ResultRecord ListFilesOfType(CallContext& ctx, int inputMode, int partitionImages, int partitionType,
                             const DeviceRecord& device, ImageType imageType, std::string_view path,
                             LocationList& list, int* count, const ProgressPart& progress = {});

} // namespace qorv
