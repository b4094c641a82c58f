// What the file systems share with their neighbours: the Emulator II
// hard-disk file system is read through filesys/emu2/emu2_fs_reading, the Akai
// S1000 volumes come through filesys/akai/akai_volume_services.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/family_areas.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_meta.h"
#include "media/medium.h"
#include "records/disk_index.h"
#include "records/emu3/emu3_records.h"
#include "records/location.h"

namespace qorv {

struct BankRecord;
struct ImageDetails;

} // namespace qorv
