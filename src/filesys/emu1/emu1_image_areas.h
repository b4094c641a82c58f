// The data area of an Emulator I image: one part of it by kind of data.
#pragma once

#include "filesys/image_data_areas.h"

namespace qorv {

extern const ImageAreaOps kEmuIImageAreaOps;

} // namespace qorv
