/*
 * Supplies fixed SP-12 limits and tables, and tests whether a key area can be played from one root
 * key. The check runs the root choice once per root mode, and each choice combines the SP-12's
 * original key limits with its transposition span.
 */
#include "catalogue/sp12_tuning_ranges.h"

#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"
#include "catalogue/tuning_ranges.h"


namespace qorv {

ResultRecord GetSp12TuningSpan(CallContext&, int unit, int* downSpan, int* upSpan) {
  const int factor = unit == 1 ? 100 : 1;
  if (downSpan != nullptr) *downSpan = 16 * factor;
  if (upSpan != nullptr) *upSpan = 15 * factor;
  return InitResultRecord();
}

ResultRecord GetSp12DecayRange(CallContext&, int* minimum, int* maximum, int* defaultValue) {
  if (minimum != nullptr) *minimum = 0;
  if (maximum != nullptr) *maximum = 31;
  if (defaultValue != nullptr) *defaultValue = 16;
  return InitResultRecord();
}

ResultRecord ChooseSp12KeyAreaRoot(CallContext& ctx, int lowKey, int highKey, int rootMode, int* rootKey,
                                   int* lowTuning, int* highTuning, int* ok) {
  SamplerTypeInfo info;
  // The lowest and highest original key from this record bound the root.
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) return r;
  int down = 0, up = 0;
  // Unit 0 asks for semitones, the same step as the keys.
  r = GetSp12TuningSpan(ctx, 0, &down, &up);
  if (!r.ok()) return r;
  int root = 0, fits = 0;
  // The span goes in as up, then down, the reverse of the order GetSp12TuningSpan gives it.
  r = ChooseZoneRootKey(ctx, rootMode, lowKey, highKey, info.LowestOriginalKey, info.HighestOriginalKey, up, down,
                        &root, &fits);
  if (!r.ok()) return r;
  // Written before the tuning range is asked, so both stay set if that last call fails. A root
  // that doesn't fit is told by ok 0, not by a failed record.
  if (rootKey != nullptr) *rootKey = root;
  if (ok != nullptr) *ok = fits;
  return GetSp12TuningRange(ctx, 1, lowKey, highKey, root, lowTuning, highTuning, nullptr, nullptr);
}

ResultRecord CheckSp12KeyArea(CallContext& ctx, int lowKey, int highKey, int* lowestRoot, int* highestRoot,
                              int* middleRoot, int* ok) {
  // Indexed by root mode: 0 middle, 1 lowest, 2 highest.
  int roots[3] = {0, 0, 0};
  int all = 1;
  for (int mode = 0; mode < 3; ++mode) {
    int fits = 0;
    const ResultRecord r = ChooseSp12KeyAreaRoot(ctx, lowKey, highKey, mode, &roots[mode], nullptr, nullptr, &fits);
    if (!r.ok()) {
      // Covers only the modes before the failing one; the root outs stay untouched.
      if (ok != nullptr) *ok = all;
      return r;
    }
    // One misfit clears the result, but the loop goes on so that all three roots are still found.
    if (fits == 0) all = 0;
  }
  if (ok != nullptr) *ok = all;
  if (lowestRoot != nullptr) *lowestRoot = roots[1];
  if (highestRoot != nullptr) *highestRoot = roots[2];
  if (middleRoot != nullptr) *middleRoot = roots[0];
  return InitResultRecord();
}

void GetSp12VolumeTable(CallContext&, std::array<std::int32_t, 16>* out) {
  if (out != nullptr) *out = {48, 42, 35, 27, 22, 19, 18, 16, 15, 13, 12, 10, 8, 6, 3, 0};
}

void GetSp12DecayTimeTable(CallContext&, std::array<std::int32_t, 32>* out) {
  // Times rise up to decay 27 and then stay at 2550.
  if (out != nullptr)
    *out = {62,   74,   100,  128,  158,  188,  218,  248,  278,  308,  338,  368,  398,  440,  480,  540,
            620,  720,  840,  980,  1140, 1310, 1500, 1720, 1940, 2160, 2380, 2550, 2550, 2550, 2550, 2550};
}

} // namespace qorv
