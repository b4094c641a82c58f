// Small rules about image types and value lists that the medium checks ask.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "catalogue/image_types.h"

namespace qorv {

// 1 when the sector size suits the image type: any for types that are no
// hard disk; 512 for hard disks, 256 or 512 for type 55 and for no type
// (negative). A type whose kind cannot be had counts as a hard disk.
int IsSectorSizeSupported(CallContext& ctx, ImageType imageType, std::int64_t sectorSize);
// 'l' for the Emulator II hard-disk types 55 and 56, else 0.
char GetImageTypeLetterTag(CallContext& ctx, ImageType imageType);
// 1 when the value is among the first `count` entries.
int IsValueInList(CallContext& ctx, std::int32_t value, const std::int32_t* values, int count);

} // namespace qorv
