// The target the user chose for a copy or conversion: made on the conversion
// screen, with the members of an affiliated type, and handed on as one record
// to the run, the walk through the target steps, the copy preferences it
// asks and the loop over the items (the run fills in the sampler type that a
// copy's target types share). The members are found by FindAffiliatedTypes
// (process/target_affiliation.h).
#pragma once

#include <cstddef>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

struct TargetChoice {
  ImageType imageType = kImageTypeNone;
  SamplerType samplerType = kSamplerNone; // none: a copy (the image type decides); -1 WAV
  int affiliated = 0; // 1: each target sampler type takes its member of the image type's affiliation
  // Found once for an affiliated choice by FindAffiliatedTypes: whether the
  // image type has an affiliation, the member of the affiliation for each
  // sampler type (kImageTypeNone where it has none), the members other than
  // the image type itself in the affiliation's order, and the first of them.
  bool affiliationFound = false;
  std::vector<ImageType> memberTypes{};
  std::vector<ImageType> otherMembers{};
  ImageType firstOtherMember = kImageTypeNone;
};

// The member written for a sampler type (kSamplerNone: the first other
// member); kImageTypeNone where the affiliation has none.
inline ImageType AffiliatedTypeFor(const TargetChoice& target, SamplerType samplerType) {
  if (samplerType == kSamplerNone) return target.firstOtherMember;
  if (samplerType < 0 || static_cast<std::size_t>(samplerType) >= target.memberTypes.size()) return kImageTypeNone;
  return target.memberTypes[static_cast<std::size_t>(samplerType)];
}

} // namespace qorv
