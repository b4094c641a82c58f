/*
 * Finds root keys and tuning limits for Emulator III family key areas, where the reach around a
 * root depends on sampler type and sample rate. CheckEiiiKeyArea calls CheckEiiiKeyZone for modes
 * 0 to 2, which picks the root first and then asks GetEiiiTuningLimits for the tuning around it.
 */
#include "catalogue/emu3/emu3_key_areas.h"

#include <array>

#include "catalogue/code_maps.h"
#include "catalogue/emu3/emu3_key_zones.h"
#include "catalogue/sampler_types.h"
#include "catalogue/tuning_ranges.h"

namespace qorv {

ResultRecord GetEiiiTuningLimits(CallContext& ctx, SamplerType samplerType, int unit, int sampleRate, int lowKey,
                                 int highKey, int rootKey, FamilyTuningRange& limits) {
  int low = -100, high = 100;
  ResultRecord r;
  // Only this case narrows the range; other units and types keep -100..100.
  if (unit == 1 && samplerType == kSamplerEmulatorIII) {
    SamplerTypeInfo info;
    r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
    if (r.ok()) r = ClampTuningRange(ctx, kSamplerEmulatorIII, lowKey, highKey, rootKey, sampleRate, -100, 100, &low, &high);
  }
  limits = {.lowest = low, .highest = high, .defaultTuning = 0, .step = 1};
  return r;
}

ResultRecord CheckEiiiKeyZone(CallContext& ctx, SamplerType samplerType, int sampleRate, int lowKey, int highKey, int mode,
                              FamilyOriginalKey& out) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  int down = 0, up = 0;
  r = GetEiiiTranspositionRange(ctx, samplerType, 0, sampleRate, &down, &up);
  if (!r.ok()) return r;
  int key = 0, fits = 0;
  // The span above the root goes first here, while the range lookup returns down first, hence the
  // swapped order.
  r = ChooseZoneRootKey(ctx, mode, lowKey, highKey, info.LowestKey, info.HighestKey, up, down, &key, &fits);
  if (!r.ok()) return r;
  FamilyTuningRange limits;
  // Must follow the root search, since the narrowing depends on the chosen key.
  r = GetEiiiTuningLimits(ctx, samplerType, 1, sampleRate, lowKey, highKey, key, limits);
  out = {.originalKey = key, .lowestTuning = limits.lowest, .highestTuning = limits.highest, .found = fits};
  return r;
}

ResultRecord CheckEiiiKeyArea(CallContext& ctx, SamplerType samplerType, int sampleRate, int lowKey, int highKey,
                              FamilyKeyAreaRoots& out) {
  int all = 1;
  std::array<int, 3> roots{0, 0, 0};
  ResultRecord r;
  for (int mode = 0; mode < 3; ++mode) {
    FamilyOriginalKey choice{.originalKey = roots[static_cast<std::size_t>(mode)]};
    r = CheckEiiiKeyZone(ctx, samplerType, sampleRate, lowKey, highKey, mode, choice);
    roots[static_cast<std::size_t>(mode)] = choice.originalKey;
    if (!r.ok()) {
      all = 0;
      // The record is still written after a failure: found is 0 and modes not reached have root 0.
      break;
    }
    if (choice.found == 0) all = 0;
  }
  out = {.lowestRoot = roots[1], .highestRoot = roots[2], .middleRoot = roots[0], .found = all};
  return r;
}

} // namespace qorv
