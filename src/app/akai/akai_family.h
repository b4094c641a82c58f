// The Akai S1000's record of the family table: no limits and no guard points
// of its own, the Emax's key-area and tuning rules, and the extraction of
// its samples.
#pragma once

#include "records/sampler_family.h"

namespace qorv {

SamplerFamily AkaiFamily();

} // namespace qorv
