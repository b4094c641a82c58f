// The data areas of Emulator III family floppies and their images by kind of
// data.
#pragma once

#include "filesys/image_data_areas.h"

namespace qorv {

// The Emulator III family: kinds 0 and 4 the whole floppy, 5 its first 32768
// bytes, 6 its first 512; other kinds fail with 2323 'F'.
ResultRecord GetImageDataAreas(CallContext& ctx, ImageType imageType, int kind, ImageDataAreas* areas);

extern const ImageAreaOps kEiiiImageAreaOps;

} // namespace qorv
