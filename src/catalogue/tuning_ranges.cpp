/*
 * Works out how far a key area may be tuned, and which root keys suit it, when the sampler limits
 * transposition. CheckSp12KeyArea asks ChooseSp12KeyAreaRoot for each root mode; that picks a root
 * and passes it to GetSp12TuningRange, which narrows its limits through ClampTuningRange. Failures
 * travel back up as result records.
 */
#include "catalogue/tuning_ranges.h"

#include <algorithm>

#include "catalogue/code_maps.h"
#include "catalogue/emu3/emu3_key_zones.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sp12/sp12_tuning_ranges.h"

namespace qorv {

ResultRecord ClampTuningRange(CallContext& ctx, SamplerType samplerType, int lowKey, int highKey,
                              int originalKey, int sampleRate, int lowestTuning, int highestTuning,
                              int* lowestOut, int* highestOut) {
  if (samplerType != kSamplerEmulatorIII && samplerType != kSamplerSp12) {
    if (lowestOut != nullptr) *lowestOut = lowestTuning;
    if (highestOut != nullptr) *highestOut = highestTuning;
    return InitResultRecord();
  }
  int downRange = 0;
  int upRange = 0;
  ResultRecord r = samplerType == kSamplerEmulatorIII
                       ? GetEiiiTranspositionRange(ctx, kSamplerEmulatorIII, 1, sampleRate, &downRange, &upRange)
                       : GetSp12TuningSpan(ctx, 1, &downRange, &upRange);
  if (!r.ok()) return r;
  // The span below the root becomes a negative bound, comparable with `down`.
  downRange = -downRange;

  const int up = (highKey - originalKey) * 100;
  const int down = (lowKey - originalKey) * 100;
  int highest = 0;
  // The distance from root to highest key uses up part of the upward span: with a span of 1500, a
  // key 7 semitones above the root leaves 1500 - 700 = 800. Nothing is left once the distance
  // reaches the span, and an area wholly below the root gets the full span, never more. The lower
  // side mirrors this.
  if (up < upRange) highest = up >= 0 ? upRange - up : upRange;
  int lowest = 0;
  if (downRange < down) lowest = down <= 0 ? downRange - down : downRange;
  if (lowestOut != nullptr) *lowestOut = std::max(lowest, lowestTuning);
  if (highestOut != nullptr) *highestOut = std::min(highest, highestTuning);
  return r;
}

int IsTuningRangeFamily(CallContext&, SamplerType samplerType) {
  return samplerType == kSamplerEmulatorIII || samplerType == kSamplerEmulatorI || samplerType == kSamplerSp12 ? 1 : 0;
}

ResultRecord GetSp12TuningRange(CallContext& ctx, int keyAreaFlag, int lowKey, int highKey,
                                int rootKey, FamilyTuningRange& range) {
  int low = -1600;
  int high = 1500;
  // Set before anything can fail, so the caller has usable limits on every return.
  range = {.lowest = low, .highest = high, .defaultTuning = 0, .step = 100};
  if (keyAreaFlag != 1) return InitResultRecord();

  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) return r;
  // The sample rate is -1 because the SP-12 branch does not use it.
  r = ClampTuningRange(ctx, kSamplerSp12, lowKey, highKey, rootKey, -1, -1600, 1500, &low, &high);
  if (!r.ok()) return r;
  range.lowest = low;
  range.highest = high;
  return r;
}

ResultRecord ChooseSp12KeyAreaRoot(CallContext& ctx, int lowKey, int highKey, int rootMode, FamilyOriginalKey& out) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) return r;
  int down = 0, up = 0;
  r = GetSp12TuningSpan(ctx, 0, &down, &up);
  if (!r.ok()) return r;
  int root = 0, fits = 0;
  r = ChooseZoneRootKey(ctx, rootMode, lowKey, highKey, info.LowestOriginalKey, info.HighestOriginalKey, up, down,
                        &root, &fits);
  if (!r.ok()) return r;
  FamilyTuningRange range;
  r = GetSp12TuningRange(ctx, 1, lowKey, highKey, root, range);
  // Filled in before the result is returned, even if the narrowing failed; the range then holds
  // the plain limits.
  out = {.originalKey = root, .lowestTuning = range.lowest, .highestTuning = range.highest, .found = fits};
  return r;
}

ResultRecord CheckSp12KeyArea(CallContext& ctx, int lowKey, int highKey, FamilyKeyAreaRoots& out) {
  int roots[3] = {0, 0, 0};
  int all = 1;
  for (int mode = 0; mode < 3; ++mode) {
    FamilyOriginalKey choice;
    const ResultRecord r = ChooseSp12KeyAreaRoot(ctx, lowKey, highKey, mode, choice);
    if (!r.ok()) {
      // This covers only the modes finished before the failure, so callers must test the result
      // before reading found.
      out.found = all;
      return r;
    }
    roots[mode] = choice.originalKey;
    if (choice.found == 0) all = 0;
  }
  // The slots follow the root modes: 0 middle, 1 lowest, 2 highest.
  out = {.lowestRoot = roots[1], .highestRoot = roots[2], .middleRoot = roots[0], .found = all};
  return InitResultRecord();
}

} // namespace qorv
