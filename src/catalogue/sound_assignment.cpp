/*
 * Builds the plan in two stages: it works out which source keys can be used, then one of three
 * branches sets the flags, for an SP-12 source, for files, or for any other family. The branches
 * read different preferences: SoundAssignmentMode, SoundAssignmentStart and SoundAssignmentB. The
 * keysMode flag they leave behind decides whether layers, priority and the preset count enter the
 * plan. The yes/no query at the end runs the same plan with fixed arguments, so its answer follows
 * the preferences too.
 */
#include "catalogue/sound_assignment.h"

#include <algorithm>

#include "catalogue/natural_keys.h"
#include "catalogue/sampler_types.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// One above the default highest key 87; used for both ends of a range that has no usable key.
constexpr int kNoKey = 88;

// The record is dropped; the flag starts at 0, so a key counts as natural only if the call sets it
// to 1.
bool Natural(CallContext& ctx, int key) {
  int flag = 0;
  IsNaturalKey(ctx, key, &flag);
  return flag == 1;
}

} // namespace

ResultRecord MapSp12SoundsToKeys(CallContext& ctx, const Sp12KeyMappingRequest& request,
                                 Sp12ConversionOptions* out) {
  Sp12ConversionOptions o;
  // Holds the plan by reference, so an early return hands out what is set so far, which is the
  // defaults when a family record can't be had.
  const auto finish = [&](ResultRecord r) {
    if (out != nullptr) *out = o;
    return r;
  };
  SamplerTypeInfo sp12;
  // Read for every source although only the SP-12 branch uses it, so a failure here ends any plan.
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &sp12);
  if (!r.ok()) return finish(r);
  const SamplerType type{request.sourceType};
  int sourceLow = 0, sourceHigh = 87;
  // A type below -1 skips the lookup and keeps 0..87.
  if (type >= kSamplerWav) {
    SamplerTypeInfo source;
    // The subtype makes WAV and construction files borrow the SP-12's key range.
    const int subtype = type == kSamplerWav || type == kSamplerConstruction ? kSamplerSp12 : SamplerType{-1};
    r = GetSamplerTypeInfo(ctx, type, subtype, &source);
    if (!r.ok()) return finish(r);
    sourceLow = source.LowestKey;
    sourceHigh = source.HighestKey;
  }
  int low = sourceLow, high = sourceHigh;
  int windowEnd = high, firstNatural = low, lastNatural = high;
  const bool files = type == kSamplerWav || type == kSamplerConstruction;
  if (type != kSamplerSp12 && !files) {
    if (!(type == kSamplerEmulatorI && request.emulatorISelector >= 0)) {
      // The preferences can only narrow the source keyboard, never widen it.
      low = std::max(Prefs().SoundRangeLowKey, sourceLow);
      high = std::min(Prefs().SoundRangeHighKey, sourceHigh);
    }
    // A preferred range of 60..70 on a keyboard ending at 50 gives low 60 and high 50, so every
    // bound becomes 88.
    if (high < low) {
      low = high = windowEnd = firstNatural = lastNatural = kNoKey;
    } else {
      // With no natural key in the range this ends at high + 1 while lastNatural stops at low,
      // which leaves the pair as an empty range.
      firstNatural = low;
      while (firstNatural <= high && !Natural(ctx, firstNatural)) ++firstNatural;
      lastNatural = high;
      while (lastNatural > low && !Natural(ctx, lastNatural)) --lastNatural;
      // 32 keys from low, one per SP-12 sound, cut at high: 20..70 ends at 51, 60..87 at 87.
      windowEnd = low + 31 <= high ? low + 31 : high;
    }
  }

  if (type == kSamplerSp12) {
    o.sourceIsSp12 = 1;
    o.lowKey = sp12.LowestKey;
    o.highKey = sp12.HighestKey;
    // No mode sets keysMode, so layers and priority keep their defaults and the count comes from
    // itemCount. A value outside 0..9 sets no further flag.
    switch (Prefs().SoundAssignmentMode) {
      case 0: o.samplesOnly = 1; break;
      case 1: o.samplesOnly = o.startAtUser = 1; break;
      case 2: o.samplesOnly = o.startAtUser = o.userOnly = 1; break;
      case 3: o.midiSpec = o.soundsMode = o.keepRelative = 1; break;
      case 4: o.soundsMode = 1; break;
      case 5: o.soundsMode = o.keepRelative = 1; break;
      case 6: o.startAtUser = o.soundsMode = 1; break;
      case 7: o.startAtUser = o.soundsMode = o.keepRelative = 1; break;
      case 8: o.startAtUser = o.soundsMode = o.userOnly = 1; break;
      case 9: o.startAtUser = o.soundsMode = o.userOnly = o.keepRelative = 1; break;
      default: break;
    }
  } else if (files) {
    o.sourceKind = type == kSamplerConstruction ? 1 : 2;
    o.lowKey = sourceLow;
    o.highKey = sourceHigh;
    if (request.filesFlag == 1) {
      o.samplesOnly = 1;
      if (Prefs().SoundAssignmentStart >= 1) o.startAtUser = 1;
      if (Prefs().SoundAssignmentStart == 2) o.userOnly = 1;
    } else {
      // Files not taken as one sound each go through the keys, with positions kept.
      o.keepRelative = o.keysMode = o.soundsMode = 1;
      if (request.midiFlag == 1) o.midiSpec = 1;
    }
  } else {
    const int value = Prefs().SoundAssignmentB;
    // The key range each value converts: 0 the source keyboard, 1 low..32-key
    // end, 2 the natural keys, 3 low..high.
    int range = 3;
    // Samples only: the key preferences are passed over and the whole source keyboard is reported.
    if (value <= 2) {
      o.samplesOnly = 1;
      if (value >= 1) o.startAtUser = 1;
      if (value == 2) o.userOnly = 1;
      range = 0;
    } else if (value == 3) {
      o.keysMode = o.soundsMode = o.midiSpec = o.keepRelative = 1;
      range = 1;
    } else if (value <= 12) {
      // 4..12: three groups (from sound 0, from User 1, User only) of three
      // forms (positions kept, white keys only, every key).
      o.keysMode = o.soundsMode = 1;
      // Value 10 gives group 2 and form 0: User sounds only, positions kept, 32-key window. Value
      // 9 gives group 1 and form 2: from User 1, every key of low..high.
      const int group = (value - 4) / 3;
      const int form = (value - 4) % 3;
      if (group >= 1) o.startAtUser = 1;
      if (group == 2) o.userOnly = 1;
      if (form == 0) o.keepRelative = 1, range = 1;
      else if (form == 1) o.whiteKeysOnly = 1, range = 2;
    } else {
      // 13 and above work by key areas over low..high; only 15 sets userOnly.
      o.keysMode = o.keyAreasMode = 1;
      if (value >= 14) o.startAtUser = 1;
      if (value == 15) o.userOnly = 1;
    }
    switch (range) {
      case 0: o.lowKey = sourceLow, o.highKey = sourceHigh; break;
      case 1: o.lowKey = low, o.highKey = windowEnd; break;
      case 2: o.lowKey = firstNatural, o.highKey = lastNatural; break;
      default: o.lowKey = low, o.highKey = high; break;
    }
  }
  if (o.keysMode == 1) {
    if (type != kSamplerEmulatorI) {
      o.layers = Prefs().LayerSelectionA;
      o.stereoToMono = Prefs().StereoLayerToMonoA;
    }
    o.priority = Prefs().ConversionPriority;
  }
  // The preset count wins only in keys mode; without either count the plan keeps 0.
  if (o.keysMode == 1 && request.presetCount >= 0)
    o.count = request.presetCount;
  else if (request.itemCount >= 0) {
    o.count = request.itemCount;
    // Pairs are rounded up, so 5 items give 3; an SP-12 source counts as 1.
    if (request.pairingMode == 2) o.count = type == kSamplerSp12 ? 1 : (request.itemCount + 1) / 2;
  }
  return finish(r);
}

int IsSp12KeyMappingUsed(CallContext& ctx, int sourceKind, SamplerType samplerType) {
  if (samplerType != kSamplerSp12) return 0;
  // Any bank is asked as type 0, which leads to the SoundAssignmentB branch. With filesFlag 0 the
  // file kinds never get samplesOnly, so they answer 0.
  const int type = sourceKind == 1 ? kSamplerConstruction : SamplerType{sourceKind == 2 ? -1 : 0};
  Sp12ConversionOptions o;
  const ResultRecord r = MapSp12SoundsToKeys(
      ctx, {.sourceType = type, .filesFlag = 0, .pairingMode = 2, .itemCount = 1, .presetCount = 1, .midiFlag = 0},
      &o);
  return r.ok() && o.samplesOnly == 1 ? 1 : 0;
}

} // namespace qorv
