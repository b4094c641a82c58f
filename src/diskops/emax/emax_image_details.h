// The details of an Emax bank file, floppy or image: its bank header.
#pragma once

#include "diskops/image_details_reading.h"

namespace qorv {

extern const ImageDetailsReaderOps kEmaxBankDetails;

} // namespace qorv
