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

} // namespace qorv
