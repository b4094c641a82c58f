// The Emax-I's and Emax II's record of the family table: their limits, key-area
// and tuning rules, guard points and sample sizes, the translations to and
// from the internal bank, the reading of their bank files and the extraction
// of their samples.
#pragma once

#include "records/sampler_family.h"

namespace qorv {

SamplerFamily EmaxFamily();

} // namespace qorv
