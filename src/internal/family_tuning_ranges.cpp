#include "internal/family_tuning_ranges.h"

#include "records/sampler_family.h"

namespace qorv {

ResultRecord GetTuningRangeForFamily(CallContext& ctx, int samplerType, int dataSelector, int lowKey, int highKey,
                                     int originalKey, int transposition, int* lowest, int* highest,
                                     int* defaultTuning, int* step) {
  int lo = 0, hi = 0, def = 0, st = 1;
  ResultRecord r;
  // The key-dependent families narrow the range unless the area transposes.
  const int narrow = transposition != 1 ? 1 : 0;
  const SamplerFamily* family = KeyRulesFamilyOf(ctx, samplerType);
  if (family != nullptr && family->tuningRange != nullptr)
    r = family->tuningRange(ctx, samplerType, dataSelector, lowKey, highKey, originalKey, narrow, &lo, &hi, &def, &st);
  else
    NotAvailableYet(r, "GetTuningRangeForFamily");
  if (lowest != nullptr) *lowest = lo;
  if (highest != nullptr) *highest = hi;
  if (defaultTuning != nullptr) *defaultTuning = def;
  if (step != nullptr) *step = st;
  return r;
}

} // namespace qorv
