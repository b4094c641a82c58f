#include "internal/family_tuning_ranges.h"

#include "records/sampler_family.h"

namespace qorv {

ResultRecord GetTuningRangeForFamily(CallContext& ctx, int samplerType, int dataSelector, int lowKey, int highKey,
                                     int originalKey, int transposition, FamilyTuningRange& range) {
  int lo = 0, hi = 0, def = 0, st = 1;
  ResultRecord r;
  // The key-dependent families narrow the range unless the area transposes.
  const int narrow = transposition != 1 ? 1 : 0;
  const SamplerFamily* family = KeyRulesFamilyOf(ctx, samplerType);
  if (family != nullptr && family->tuningRange != nullptr)
    r = family->tuningRange(ctx, samplerType, dataSelector, lowKey, highKey, originalKey, narrow, &lo, &hi, &def, &st);
  else
    NotAvailableYet(r, "GetTuningRangeForFamily");
  range = {.lowest = lo, .highest = hi, .defaultTuning = def, .step = st};
  return r;
}

} // namespace qorv
