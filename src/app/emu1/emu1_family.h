// The Emulator I's record of the family table: its limits, key-area and tuning
// rules and its own fit of its layouts' areas, guard points and sample sizes,
// its operating systems, the translations to and from the internal bank, the
// reading of its bank files and the extraction of its samples.
#pragma once

#include "records/sampler_family.h"

namespace qorv {

SamplerFamily EmulatorIFamily();

} // namespace qorv
