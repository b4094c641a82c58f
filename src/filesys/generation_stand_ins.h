// Services that the file-system generator and the image-file writer call:
// the Emulator II hard-disk file system, its preset banks and the file system
// of its floppy images. Each answers 4991 'E' (not available yet).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/neighbour_services.h"
#include "prefs/pref_records.h"
#include "media/disk_access.h"
#include "records/location.h"

namespace qorv {

// ---- Emulator II hard disks ---------------------------------------------

// The raw size of the disk the configuration describes and the offset of its
// additional cylinder.
ResultRecord ComputePhysicalDiskSize(CallContext& ctx, int bankSlots, ImageType imageType, int additionalCylinder,
                                     PhysicalConfiguration configuration, std::uint64_t* size,
                                     std::uint64_t* cylinderOffset);
// Rebuilds the file system of an Emulator II floppy or HxC image (types 32,
// 45) from the bank data, through the open medium.
ResultRecord WriteEiiFileSystemToImage(CallContext& ctx, int openMedium, int reserved, LocationRecord location,
                                       plat::HANDLE osHandle, MediumHandle* medium,
                                       std::span<const std::uint8_t> bankData);

} // namespace qorv
