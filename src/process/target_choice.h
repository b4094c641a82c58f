// The target the user chose for a copy or conversion: made on the conversion
// screen and handed on as one record to the run, the walk through the target
// steps and the loop over the items (the run fills in the sampler type that
// a copy's target types share).
#pragma once

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

struct TargetChoice {
  ImageType imageType = kImageTypeNone;
  SamplerType samplerType = kSamplerNone; // none: a copy (the image type decides); -1 WAV
  int affiliated = 0; // 1: each target sampler type takes its member of the image type's affiliation
};

} // namespace qorv
