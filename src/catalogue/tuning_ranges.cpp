#include "catalogue/tuning_ranges.h"

#include <algorithm>

#include "catalogue/emu3_key_zones.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sp12_tuning_ranges.h"

namespace qorv {

ResultRecord ClampTuningRange(CallContext& ctx, int samplerType, int lowKey, int highKey,
                              int originalKey, int sampleRate, int lowestTuning, int highestTuning,
                              int* lowestOut, int* highestOut) {
  if (samplerType != 3 && samplerType != 9) {
    if (lowestOut != nullptr) *lowestOut = lowestTuning;
    if (highestOut != nullptr) *highestOut = highestTuning;
    return InitResultRecord();
  }
  int downRange = 0;
  int upRange = 0;
  ResultRecord r = samplerType == 3
                       ? GetEiiiTranspositionRange(ctx, 3, 1, sampleRate, &downRange, &upRange)
                       : GetSp12TuningSpan(ctx, 1, &downRange, &upRange);
  if (!r.ok()) return r;
  downRange = -downRange;

  const int up = (highKey - originalKey) * 100;
  const int down = (lowKey - originalKey) * 100;
  int highest = 0;
  if (up < upRange) highest = up >= 0 ? upRange - up : upRange;
  int lowest = 0;
  if (downRange < down) lowest = down <= 0 ? downRange - down : downRange;
  if (lowestOut != nullptr) *lowestOut = std::max(lowest, lowestTuning);
  if (highestOut != nullptr) *highestOut = std::min(highest, highestTuning);
  return r;
}

int IsTuningRangeFamily(CallContext&, int samplerType) {
  return (samplerType == 3 || samplerType == 6 || samplerType == 9) ? 1 : 0;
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
