// Services of the sampler families and of the medium layer that the file
// systems call: the reading of Emulator II hard-disk file systems (the Akai
// S1000 volumes come through filesys/akai_volume_services). Each answers
// 4991 'E' (not available yet).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "filesys/eii_meta.h"
#include "media/medium.h"
#include "records/disk_index.h"
#include "records/eiii_records.h"
#include "records/location.h"

namespace qorv {

struct BankRecord;
struct ImageDetails;

// ---- Emulator II hard disks ---------------------------------------------

// mode 2 reads over the caller's open medium, mode 0 opens it itself.
ResultRecord ReadSamplerFileSystem(CallContext& ctx, int mode, const LocationRecord& location,
                                   plat::HANDLE osHandle, MediumHandle* medium,
                                   EiiFileSystemMeta* record, std::int32_t* validity,
                                   std::uint64_t* formattedSize);

} // namespace qorv
