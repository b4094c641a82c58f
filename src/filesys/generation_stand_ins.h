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

// generateFlag 1 also builds the header bytes into `header` and the
// additional cylinder's bytes into `cylinder` (either may be empty).
ResultRecord BuildEiiFileSystemFromConfig(CallContext& ctx, int generateFlag, int secondFlag,
                                          int additionalCylinder, int option, int bankSlots,
                                          PhysicalConfiguration configuration, EiiFileSystemMeta* out,
                                          std::span<std::uint8_t> header, std::span<std::uint8_t> cylinder);
// The raw size of the disk the configuration describes and the offset of its
// additional cylinder.
ResultRecord ComputePhysicalDiskSize(CallContext& ctx, int bankSlots, ImageType imageType, int additionalCylinder,
                                     PhysicalConfiguration configuration, std::uint64_t* size,
                                     std::uint64_t* cylinderOffset);
// Writes initial preset banks into the empty slots of a new disk or image.
ResultRecord AddInitPresetBanks(CallContext& ctx, int firstFlag, LocationRecord location, int bankSlots,
                                PhysicalConfiguration configuration, const std::uint64_t* diskSize,
                                int* bankSlotsAfter, int progressShare, int progressStart, int progressOn,
                                int progressLevel, int progressStep);

// Rebuilds the file system of an Emulator II floppy or HxC image (types 32,
// 45) from the bank data, through the open medium.
ResultRecord WriteEiiFileSystemToImage(CallContext& ctx, int openMedium, int reserved, LocationRecord location,
                                       plat::HANDLE osHandle, MediumHandle* medium,
                                       std::span<const std::uint8_t> bankData);

} // namespace qorv
