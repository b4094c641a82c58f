#include "records/sampler_family.h"

#include <algorithm>
#include <utility>

#include "catalogue/code_maps.h"

namespace qorv {

namespace {

std::vector<SamplerFamily>& FamilyTable() {
  static std::vector<SamplerFamily> families;
  return families;
}

} // namespace

void SetSamplerFamilies(std::vector<SamplerFamily> families) { FamilyTable() = std::move(families); }

const std::vector<SamplerFamily>& GetSamplerFamilies() { return FamilyTable(); }

const SamplerFamily* FamilyOf(SamplerType samplerType) {
  for (const SamplerFamily& family : FamilyTable())
    if (std::find(family.samplerTypes.begin(), family.samplerTypes.end(), samplerType) != family.samplerTypes.end())
      return &family;
  return nullptr;
}

const SamplerFamily* KeyRulesFamilyOf(SamplerType samplerType) {
  const SamplerFamily* family = FamilyOf(samplerType);
  return family != nullptr ? family : FamilyOf(kSamplerEmaxI);
}

const SamplerFamily* FamilyOfImageType(CallContext& ctx, ImageType imageType) {
  int samplerType = kSamplerNone;
  if (!GetImageTypeSamplerType(ctx, imageType, samplerType).ok()) return nullptr;
  return FamilyOf(samplerType);
}

const SamplerFamily* FamilyOfSamplerCode(CallContext& ctx, int samplerCode) {
  return FamilyOf(TranslateSamplerCode(ctx, samplerCode, 0));
}

} // namespace qorv
