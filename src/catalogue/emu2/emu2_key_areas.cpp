/*
 * Finds root keys for an Emulator II key area. CheckEiiKeyArea runs ChooseEiiRootKey once per
 * mode; that method combines the sampler type's key limits with the fixed span and leaves the
 * search to ChooseZoneRootKey.
 */
#include "catalogue/emu2/emu2_key_areas.h"

#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"

namespace qorv {

ResultRecord GetEiiRootKeySpan(int* above, int* below) {
  if (above != nullptr) *above = 12;
  if (below != nullptr) *below = 12;
  return InitResultRecord();
}

ResultRecord GetEiiTuningLimits(FamilyTuningRange& range) {
  range = {.lowest = -50, .highest = 48, .defaultTuning = 0, .step = 1};
  return InitResultRecord();
}

ResultRecord ChooseEiiRootKey(CallContext& ctx, int mode, int lowKey, int highKey, FamilyOriginalKey& out) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, 0, &info);
  if (!r.ok()) return r;
  int above = 0, below = 0;
  (void)GetEiiRootKeySpan(&above, &below);
  int key = 0, fits = 0;
  r = ChooseZoneRootKey(ctx, mode, lowKey, highKey, info.LowestOriginalKey, info.HighestOriginalKey, above, below,
                        &key, &fits);
  if (!r.ok()) return r;
  FamilyTuningRange range;
  r = GetEiiTuningLimits(range);
  // An area without a fitting root is no failure: the result can be ok with found 0, so callers
  // must test both.
  out = {.originalKey = key, .lowestTuning = range.lowest, .highestTuning = range.highest, .found = fits};
  return r;
}

ResultRecord CheckEiiKeyArea(CallContext& ctx, int lowKey, int highKey, FamilyKeyAreaRoots& out) {
  int roots[3] = {0, 0, 0};
  int all = 1;
  for (int mode = 0; mode < 3; ++mode) {
    FamilyOriginalKey choice;
    ResultRecord r = ChooseEiiRootKey(ctx, mode, lowKey, highKey, choice);
    if (!r.ok()) return r;
    roots[mode] = choice.originalKey;
    // One mode without a root clears the flag for the whole area, but the loop goes on so that the
    // remaining roots are still reported.
    if (choice.found == 0) all = 0;
  }
  out = {.lowestRoot = roots[1], .highestRoot = roots[2], .middleRoot = roots[0], .found = all};
  return InitResultRecord();
}

} // namespace qorv
