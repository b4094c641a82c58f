// The data area of an Akai S1000 floppy: the whole volume of its density.
#pragma once

#include "filesys/image_data_areas.h"

namespace qorv {

extern const ImageAreaOps kAkaiImageAreaOps;

} // namespace qorv
