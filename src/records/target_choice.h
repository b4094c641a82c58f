// The target the user chose for a copy or conversion, made once at the end
// of the target type menu (ResolveTargetChoice, process/target_affiliation.h)
// and handed on by reference: to the run, the walk through the target steps,
// the copy preferences it asks, the loop over the items and the conversion
// into the target family. It holds the line taken (the image type, alone or
// with the members of its affiliation), the sampler type the items go to,
// and for every target sampler type the image type it is written as, with
// an affiliated choice's member resolved, and the family that serves it.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "records/source_sampler_table.h"

namespace qorv {

struct SamplerFamily;

// What a target sampler type gets: the image type written for it
// (kImageTypeNone where an affiliation has no member for it) and its family
// (nullptr for a type without one).
struct TargetMember {
  ImageType imageType = kImageTypeNone;
  const SamplerFamily* family = nullptr;
};

struct TargetChoice {
  ImageType imageType = kImageTypeNone;
  // kSamplerNone: a copy whose target types hold more than one sampler type
  // (the image type decides); kSamplerWav: WAV files.
  SamplerType samplerType = kSamplerNone;
  int affiliated = 0; // 1: each target sampler type takes its member of the image type's affiliation
  // For an affiliated choice: whether the image type has an affiliation, and
  // its members other than the image type itself in the affiliation's order.
  bool affiliationFound = false;
  std::vector<ImageType> otherMembers{};
  // By target sampler type 0..kRunSamplerTypes-1.
  std::array<TargetMember, kRunSamplerTypes> members{};

  // The image type written for a target sampler type: the chosen one, or an
  // affiliated choice's member (kSamplerNone: the first other member);
  // kImageTypeNone where the affiliation has none.
  ImageType ImageTypeFor(SamplerType target) const {
    if (affiliated != 1) return imageType;
    if (target == kSamplerNone) return otherMembers.empty() ? kImageTypeNone : otherMembers.front();
    if (target < 0 || target >= kRunSamplerTypes) return kImageTypeNone;
    return members[static_cast<std::size_t>(target)].imageType;
  }

  // The family that serves a target sampler type; nullptr for none.
  const SamplerFamily* FamilyFor(SamplerType target) const {
    if (target < 0 || target >= kRunSamplerTypes) return nullptr;
    return members[static_cast<std::size_t>(target)].family;
  }
};

} // namespace qorv
