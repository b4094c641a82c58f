/*
 * Works out which root keys and tunings a SoundFont 2 target allows for a key area. The key bounds
 * come from the catalogue's entry for the sampler type, and the check of a whole area runs the
 * single-mode check once per mode. Nothing is kept between calls, and a failure from the catalogue
 * or the root choice goes back unchanged.
 */
#include "samplers/sf2/sf2_limits.h"

#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"

namespace qorv {

ResultRecord GetSf2TuningRange(CallContext&, FamilyTuningRange& range) {
  range = {.lowest = -12099, .highest = 12099, .defaultTuning = 0, .step = 1};
  return InitResultRecord();
}

ResultRecord GetSf2KeyShiftLimits(CallContext& ctx, int unit, int* up, int* down) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSoundFont, -1, &info);
  if (!r.ok()) return r;
  // With keys 0 to 127 this gives 127, or 12700 for unit 1.
  const int width = (info.HighestKey - info.LowestKey) * (unit == 1 ? 100 : 1);
  if (up != nullptr) *up = width;
  if (down != nullptr) *down = width;
  return r;
}

ResultRecord CheckSf2KeyAreaLayer(CallContext& ctx, int lowKey, int highKey, int mode, FamilyOriginalKey& layer) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSoundFont, -1, &info);
  if (!r.ok()) return r;
  int up = 0;
  int down = 0;
  if (!(r = GetSf2KeyShiftLimits(ctx, 0, &up, &down)).ok()) return r;
  int root = 0;
  int fits = 0;
  if (!(r = ChooseZoneRootKey(ctx, mode, lowKey, highKey, info.LowestKey, info.HighestKey, up, down, &root, &fits))
           .ok())
    return r;
  FamilyTuningRange range;
  r = GetSf2TuningRange(ctx, range);
  layer = {.originalKey = root, .lowestTuning = range.lowest, .highestTuning = range.highest, .found = fits};
  return r;
}

ResultRecord CheckSf2KeyArea(CallContext& ctx, int lowKey, int highKey, FamilyKeyAreaRoots& found) {
  int roots[3] = {0, 0, 0};
  int all = 1;
  // A mode that does not fit only clears `all`, so the three roots are still reported; a failing
  // mode returns before `found` is written.
  for (int mode = 0; mode < 3; ++mode) {
    FamilyOriginalKey layer;
    ResultRecord r = CheckSf2KeyAreaLayer(ctx, lowKey, highKey, mode, layer);
    if (!r.ok()) return r;
    roots[mode] = layer.originalKey;
    if (layer.found != 1) all = 0;
  }
  found = {.lowestRoot = roots[1], .highestRoot = roots[2], .middleRoot = roots[0], .found = all};
  return InitResultRecord();
}

} // namespace qorv
