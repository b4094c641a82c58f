// What the choice of a target location is asked for; the copy engine and the
// medium copies that reach it through their services both hand it over.
#pragma once

#include <string>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

// internal 1: an intermediate of internal processing (folders in Temp, disks
// refused). userChoosesFolders 1: a folder target is chosen on the folder
// selection; else a usable folder is taken. itemName "-" or empty: none.
struct TargetLocationRequest {
  int internal = 0;
  ImageType imageType = kImageTypeNone;
  SamplerType samplerType = kSamplerNone;
  int nameVariant = 0;
  int userChoosesFolders = 0;
  std::string itemName = "";
  int nestingLevel = 0;
};

} // namespace qorv
