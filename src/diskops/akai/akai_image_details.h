// The details of an Akai S1000 volume or file: its index.
#pragma once

#include "diskops/image_details_reading.h"

namespace qorv {

extern const ImageDetailsReaderOps kAkaiIndexDetails;

} // namespace qorv
