// The details of SP-12 sound-bank and sequence files: their items.
#pragma once

#include "diskops/image_details_reading.h"

namespace qorv {

extern const ImageDetailsReaderOps kSp12SoundBankDetails;
extern const ImageDetailsReaderOps kSp12SequenceDetails;

} // namespace qorv
