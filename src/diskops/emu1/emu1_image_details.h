// The details of an Emulator I bank file, floppy or image: its bank.
#pragma once

#include "diskops/image_details_reading.h"

namespace qorv {

extern const ImageDetailsReaderOps kEmuIBankDetails;

} // namespace qorv
