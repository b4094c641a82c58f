/*
 * Passes a tuning range question on to the family that KeyRulesFamilyOf names for the sampler
 * type, and answers not available when there is no family or it has no range function.
 */
#include "internal/family_tuning_ranges.h"

#include "records/sampler_family.h"

namespace qorv {

ResultRecord GetTuningRangeForFamily(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                                     int originalKey, int transposition, FamilyTuningRange& range) {
  FamilyTuningRange found;
  ResultRecord r;
  // The key-dependent families narrow the range unless the area transposes.
  const int narrow = transposition != 1 ? 1 : 0;
  const SamplerFamily* family = KeyRulesFamilyOf(ctx, samplerType);
  if (family != nullptr && family->tuningRange != nullptr)
    r = family->tuningRange(ctx, samplerType, dataSelector, lowKey, highKey, originalKey, narrow, found);
  else
    NotAvailableYet(r, "GetTuningRangeForFamily");
  // Written on failure too, so no value from before the call remains.
  range = found;
  return r;
}

} // namespace qorv
