#include "catalogue/sp12_tuning_ranges.h"

#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"

namespace qorv {

ResultRecord GetSp12TuningSpan(CallContext&, int unit, int* downSpan, int* upSpan) {
  const int factor = unit == 1 ? 100 : 1;
  if (downSpan != nullptr) *downSpan = 16 * factor;
  if (upSpan != nullptr) *upSpan = 15 * factor;
  return InitResultRecord();
}

ResultRecord GetSp12TuningRange(CallContext& ctx, int keyAreaFlag, int lowKey, int highKey,
                                int rootKey, int* lowLimit, int* highLimit, int* defaultTuning,
                                int* step) {
  int low = -1600;
  int high = 1500;
  if (lowLimit != nullptr) *lowLimit = low;
  if (highLimit != nullptr) *highLimit = high;
  if (defaultTuning != nullptr) *defaultTuning = 0;
  if (step != nullptr) *step = 100;
  if (keyAreaFlag != 1) return InitResultRecord();

  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, 9, -1, &info);
  if (!r.ok()) return r;
  r = ClampTuningRange(ctx, 9, lowKey, highKey, rootKey, -1, -1600, 1500, &low, &high);
  if (!r.ok()) return r;
  if (lowLimit != nullptr) *lowLimit = low;
  if (highLimit != nullptr) *highLimit = high;
  return r;
}

} // namespace qorv
