// The Emulator II's record of the family table: its limits, key-area and tuning
// rules, guard points and sample sizes, its bank parameters and operating
// systems, the translations to and from the internal bank, the reading of its
// bank files and the extraction of its samples.
#pragma once

#include "records/sampler_family.h"

namespace qorv {

SamplerFamily EmulatorIIFamily();

} // namespace qorv
