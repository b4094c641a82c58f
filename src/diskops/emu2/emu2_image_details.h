// The details of an Emulator II bank file, floppy or image: its bank.
#pragma once

#include "diskops/image_details_reading.h"

namespace qorv {

extern const ImageDetailsReaderOps kEiiBankDetails;

} // namespace qorv
