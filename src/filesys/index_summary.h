// The summary of a sampler medium: what file system it holds, where its areas
// lie, how large its clusters are and how many bank slots it has.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/index_layouts.h"
#include "filesys/neighbour_services.h"
#include "media/location_text.h"
#include "platform/raw_device.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// 1 for the image types whose medium holds one object only (one cluster).
int IsSingleObjectType(ImageType imageType);
// 1 for the image types that hold a bank index.
int HasBankIndex(ImageType imageType);

// Fills the summary of the location's medium. A known size (files and
// images) or geometry (physical disks) spares the opening of media whose
// values need no reading. eiiMode: 0 read an Emulator II file system, 1 read
// it and copy it into *eiiRecord, 2 take *eiiRecord; without a record (or
// outside 0..2) it counts as 0.
ResultRecord ReadDiskIndexData(CallContext& ctx, const LocationRecord& location, DiskIndexData* out,
                               const std::uint64_t* knownSize = nullptr,
                               const plat::DiskGeometry* knownGeometry = nullptr,
                               EiiFileSystemMeta* eiiRecord = nullptr, int eiiMode = 0);

} // namespace qorv
