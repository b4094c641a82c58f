// The WAV files' record of the family table: no limits and no guard points
// of their own, the Emax's key-area and tuning rules, and their samples
// sized as they are kept in their files.
#pragma once

#include "records/sampler_family.h"

namespace qorv {

SamplerFamily WavFamily();

} // namespace qorv
