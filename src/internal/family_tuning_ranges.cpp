#include "internal/family_tuning_ranges.h"

#include "bank/sample_limits.h"
#include "catalogue/emu2_key_areas.h"
#include "catalogue/emu3_key_areas.h"
#include "catalogue/sampler_types.h"
#include "catalogue/tuning_ranges.h"
#include "samplers/emu1/emu1_tuning.h"
#include "samplers/sf2/sf2_limits.h"

namespace qorv {

ResultRecord GetTuningRangeForFamily(CallContext& ctx, int samplerType, int dataSelector, int lowKey, int highKey,
                                     int originalKey, int transposition, int* lowest, int* highest,
                                     int* defaultTuning, int* step) {
  int lo = 0, hi = 0, def = 0, st = 1;
  ResultRecord r;
  // The key-dependent families narrow the range unless the area transposes.
  const int narrow = transposition != 1 ? 1 : 0;
  switch (samplerType) {
  case kSamplerEmulatorII: r = GetEiiTuningLimits(&lo, &hi, &def, &st); break;
  case kSamplerEmulatorIII:
  case kSamplerEmulatorIIIX:
  case kSamplerEsi:
    r = GetEiiiTuningLimits(ctx, samplerType, narrow, dataSelector, lowKey, highKey, originalKey, &lo, &hi, &def, &st);
    break;
  case kSamplerSoundFont: r = GetSf2TuningRange(ctx, &lo, &hi, &def, &st); break;
  case kSamplerEmulatorI: {
    int further1 = 0, further2 = 1;
    r = GetEmuITuningRange(ctx, 1, lowKey, highKey, originalKey, &lo, &hi, &further1, &further2);
    def = further1;
    st = further2;
    break;
  }
  case kSamplerSp12: r = GetSp12TuningRange(ctx, narrow, lowKey, highKey, originalKey, &lo, &hi, &def, &st); break;
  default: r = GetEmaxTuningRange(ctx, &lo, &hi, &def, &st); break;
  }
  if (lowest != nullptr) *lowest = lo;
  if (highest != nullptr) *highest = hi;
  if (defaultTuning != nullptr) *defaultTuning = def;
  if (step != nullptr) *step = st;
  return r;
}

} // namespace qorv
