// The data areas of Emax floppies, images and bank files by kind of data.
#pragma once

#include "filesys/image_data_areas.h"

namespace qorv {

// The Emax family by kind and image type; combinations without areas give
// count 0. Always succeeds.
ResultRecord GetImageBufferLayout(CallContext& ctx, ImageType imageType, int kind, ImageDataAreas* areas);

extern const ImageAreaOps kEmaxImageAreaOps;

} // namespace qorv
