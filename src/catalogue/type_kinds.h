// The two kinds of type number: which sampler family a thing belongs to and
// which image (file, disk, image file) it is. Their values are named in
// catalogue/sampler_type_names.h and catalogue/image_types.h.
#pragma once

#include "base/type_number.h"

namespace qorv {

struct SamplerTypeKind;
using SamplerType = TypeNumber<SamplerTypeKind>;

struct ImageTypeKind;
using ImageType = TypeNumber<ImageTypeKind>;

} // namespace qorv
