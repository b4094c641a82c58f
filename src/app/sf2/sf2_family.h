// The SoundFont 2's record of the family table: its limits, key-area and
// tuning rules, sample sizes and stereo extras, the translations to and from
// the internal bank, the reading of its files and the extraction of its
// samples.
#pragma once

#include "records/sampler_family.h"

namespace qorv {

SamplerFamily SoundFontFamily();

} // namespace qorv
