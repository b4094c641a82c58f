// Services that the bank writers, the removal and the file check call: the
// operating systems on disks and the readers of SoundFont 2 and construction files.
// Each answers 4991 'E' (not available yet).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "media/disk_access.h"
#include "records/disk_index.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

// ---- Readers of files of other types -----------------------------------------

// Sets the status of the records (locations) it reads.
// statuses[i] receives the status word of the construction record of location i.
ResultRecord ReadConstructionFileDetails(CallContext& ctx, const LocationList& locations,
                                         std::vector<std::int32_t>* statuses, int progressShare,
                                         int progressFlag, int progressLevel, int progressStep);

} // namespace qorv
