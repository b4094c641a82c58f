/*
 * Finds the family record that serves a sampler type, image type or sampler code. Image types and
 * codes are first turned into a sampler type, then share one linear search of the table found in
 * the context's services.
 */
#include "records/sampler_family.h"

#include <algorithm>

#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/code_maps.h"

namespace qorv {

const std::vector<SamplerFamily>& GetSamplerFamilies(const CallContext& ctx) {
  // Static, so the reference returned without a table outlives the call.
  static const std::vector<SamplerFamily> none;
  const SamplerFamilyTable* table = FindService<SamplerFamilyTable>(ctx);
  return table != nullptr ? table->families : none;
}

const SamplerFamily* FamilyOf(const CallContext& ctx, SamplerType samplerType) {
  // The first match wins; the result points into the table's vector, so changing that vector can
  // leave it dangling.
  for (const SamplerFamily& family : GetSamplerFamilies(ctx))
    if (std::find(family.samplerTypes.begin(), family.samplerTypes.end(), samplerType) != family.samplerTypes.end())
      return &family;
  return nullptr;
}

const SamplerFamily* KeyRulesFamilyOf(const CallContext& ctx, SamplerType samplerType) {
  const SamplerFamily* family = FamilyOf(ctx, samplerType);
  return family != nullptr ? family : FamilyOf(ctx, kSamplerEmaxI);
}

const SamplerFamily* FamilyOfImageType(CallContext& ctx, ImageType imageType) {
  SamplerType samplerType = kSamplerNone;
  // A failed lookup gives nullptr only; its error record is dropped.
  if (!GetImageTypeSamplerType(ctx, imageType, samplerType).ok()) return nullptr;
  return FamilyOf(ctx, samplerType);
}

const SamplerFamily* FamilyOfSamplerCode(CallContext& ctx, int samplerCode) {
  return FamilyOf(ctx, SamplerTypeOfCode(ctx, samplerCode));
}

ResultRecord MissingFamilySlot(const SamplerFamily* family, SamplerType samplerType, const char* slot) {
  // A family without a name counts as none, which keeps a null name out of the second text.
  if (family == nullptr || family->name == nullptr)
    return MakeResult(kNoFamilyForSamplerType, Format(kNoFamilyForSamplerTypeText, samplerType.value()));
  return MakeResult(kMissingFamilySlot, Format(kMissingFamilySlotText,
                                      samplerType.value(), family->name, slot));
}

} // namespace qorv
