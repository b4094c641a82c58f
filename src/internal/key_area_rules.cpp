/*
 * Applies a target's key area rules to whole presets, and moves pitch between voice tunings and
 * original keys so that both fit the target. Changes to an original key or transposition go
 * through the repairing pass over the whole preset, while a change of voice tuning is stored
 * directly. The bank-wide moves rest on one balance: lowering an original key by a semitone and
 * the voice's tuning by 100 cents leaves the pitch as it was. A voice may be named by many slots,
 * so these moves collect the slots that name it before they change anything.
 */
#include "internal/key_area_rules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/family_tuning_ranges.h"
#include "internal/item_lookup.h"
#include "internal/key_area_checks.h"
#include "internal/target_type_rules.h"
#include "records/sampler_family.h"
#include "samplers/emu1/emu1_layout.h"

namespace qorv {

namespace {

// The area fitted by the family's own fit of its layouts (the kind
// is not asked); 4991 without it.
ResultRecord FitLayoutArea(CallContext& ctx, SamplerType samplerType, int fix, int upper, int area, int count,
                           InternalBank& bank, InternalVoicegroup& voicegroup, int* ok, int* changed) {
  const SamplerFamily* family = FamilyOf(ctx, samplerType);
  if (family == nullptr || family->fitLayoutArea == nullptr) {
    if (ok != nullptr) *ok = 0;
    if (changed != nullptr) *changed = 0;
    ResultRecord r = InitResultRecord();
    NotAvailableYet(r, "CheckEmuIAreaTuning");
    return r;
  }
  LayoutAreaFit fit;
  ResultRecord r = family->fitLayoutArea(ctx, fix, upper, area, count, bank, voicegroup, fit);
  if (ok != nullptr) *ok = fit.ok;
  if (changed != nullptr) *changed = fit.changed;
  return r;
}

} // namespace

namespace {

// Tried in this order when an area is matched to a layout, so the smallest count containing the
// area wins.
constexpr std::array<int, 5> kEmuILayoutCounts{1, 2, 3, 4, 6};
// Added to the layout table's keys to reach the upper half, since one table serves both halves.
constexpr int kEmuIUpperOffset = 24;
constexpr int kEmuILowerHalfTop = 38;

// Whether key is the low (high 0) or high (high 1) end of an area of the
// layout; the upper half's last area reaches one key further.
bool IsEmuILayoutEnd(CallContext& ctx, int count, int upper, int high, int key) {
  const int offset = upper == 1 ? kEmuIUpperOffset : 0;
  for (int area = 1; area <= count; ++area) {
    int end = GetEmuIKeyArea(ctx, count, area, high == 1 ? kEmuIFieldHighKey : kEmuIFieldLowKey) + offset;
    if (high == 1 && upper == 1 && area == count) ++end;
    if (end == key) return true;
  }
  return false;
}

} // namespace

// Asks the family's checkKeyArea hook and copies its roots to the caller only on success; after a
// failure `keys` holds what it held before.
ResultRecord CheckKeyAreaForTarget(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                                   FamilyKeyAreaRoots& keys) {
  ResultRecord r;
  const SamplerFamily* family = KeyRulesFamilyOf(ctx, samplerType);
  if (family == nullptr || family->checkKeyArea == nullptr) {
    NotAvailableYet(r, "CheckKeyAreaForTarget");
    return r;
  }
  FamilyKeyAreaRoots roots;
  r = family->checkKeyArea(ctx, samplerType, dataSelector, lowKey, highKey, roots);
  if (!r.ok()) return r;
  keys = roots;
  return r;
}

// Cuts the range to the target's keys and then tells whether the cut range is playable. The cut
// keys are written back even when `fits` becomes 0. If a type lookup fails, the keys are unchanged
// and `fits` is 1, so the result record must be looked at first.
ResultRecord FitKeyRangeToTarget(CallContext& ctx, ConstructionFileHeader settings, int, KeyRangeFit& range) {
  range.fits = 1;
  const SamplerType type = settings.targetSamplerType;
  int subtype = -1;
  // Called only for the subtype that belongs to the variant setting; the key limits looked up next
  // depend on it.
  ResultRecord r = GetSamplerTypeName(ctx, type,
                                      {.value = settings.settings[kConstructionVariantSetting], .valueIsMemory = kValueIsMemory, .wantNames = kWithoutNames,
                                       .wording = {.keepPunctuation = kKeepPunctuation}},
                                      &subtype, nullptr, nullptr);
  if (!r.ok()) return r;
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, type, subtype, &info);
  if (!r.ok()) return r;
  int low = range.lowKey, high = range.highKey;
  if (low < info.LowestKey) low = info.LowestKey;
  if (high > info.HighestKey) high = info.HighestKey;
  range.lowKey = low;
  range.highKey = high;
  int ok = 1;
  const TargetTypeRules& rules = TargetTypeRulesOf(type);
  if (rules.limitedKeySpan) {
    // Both ends count: keys 36 to 60 span 25 keys.
    if (high - low + 1 > info.MaxKeySpan) ok = 0;
  } else if (rules.layoutAreas) {
    // Each end is tested by the layout of its own half, so a range may run across several areas,
    // or from the lower half into the upper one, as long as it starts and stops on area borders.
    const int lowUpper = low > kEmuILowerHalfTop ? 1 : 0;
    const int highUpper = high > kEmuILowerHalfTop ? 1 : 0;
    const int lowCount = settings.settings[lowUpper == 1 ? kConstructionUpperAreasSetting : kConstructionLowerAreasSetting];
    const int highCount = settings.settings[highUpper == 1 ? kConstructionUpperAreasSetting : kConstructionLowerAreasSetting];
    if (!IsEmuILayoutEnd(ctx, lowCount, lowUpper, 0, low) || !IsEmuILayoutEnd(ctx, highCount, highUpper, 1, high))
      ok = 0;
  }
  range.fits = ok;
  return r;
}

// Fits each run of equal voicegroup numbers between the target's lowest and highest key. A number
// that returns after another one is a separate area and is fitted again, after any repair made for
// the first. A failure ends the walk, but repairs made to earlier areas stay in the bank and
// preset, and the outcome reports them.
ResultRecord ApplyKeyAreaRules(CallContext& ctx, InternalBank& bank, InternalPreset& preset, SamplerType samplerType,
                               int dataSelector, int repairMode, KeyAreaRulesOutcome& outcome) {
  int result = 1, valid = 1, done = 0;
  auto deliver = [&] { outcome = {.overall = result, .allValid = valid, .changed = done}; };
  deliver();
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  // The limits are also held to the key map's own size, because they index it directly.
  const int first = std::max(info.LowestKey, 0);
  const int last = std::min(info.HighestKey, kPresetKeyCount - 1);
  // Integer division rounds down: keys 21 to 108 give 87 / 2 + 21 = 64.
  const int middle = (info.HighestKey - info.LowestKey) / 2 + info.LowestKey;
  const bool layoutAreas = TargetTypeRulesOf(samplerType).layoutAreas;
  int start = first;
  while (start <= last) {
    const std::int32_t number = preset.keyMap[static_cast<std::size_t>(start)];
    int end = start;
    while (end + 1 <= last && preset.keyMap[static_cast<std::size_t>(end + 1)] == number) ++end;
    const int low = start, high = end;
    start = end + 1;
    int layout = 0, area = 0;
    // The low key alone decides the half, so an area that begins below the middle is matched
    // against the lower half's layouts.
    const int upper = low >= middle ? 1 : 0;
    if (layoutAreas) {
      const int offset = upper == 1 ? kEmuIUpperOffset : 0;
      for (int count : kEmuILayoutCounts) {
        for (int j = 1; j <= count && layout == 0; ++j) {
          const int top = GetEmuIKeyArea(ctx, count, j, kEmuIFieldHighKey) + (upper == 1 && j == count ? 1 : 0);
          // Both ends must agree with the same table area; an area that covers two neighbours
          // matches neither of them.
          if (GetEmuIKeyArea(ctx, count, j, kEmuIFieldLowKey) == low - offset && top == high - offset) {
            layout = count;
            area = j;
          }
        }
        if (layout != 0) break;
      }
      // An area that belongs to no layout clears allValid only. It is neither fitted nor repaired,
      // and `overall` does not show it.
      if (layout == 0) {
        valid = 0;
        continue;
      }
    }
    InternalVoicegroup* g = FindVoicegroup(ctx, preset, number);
    if (g == nullptr) {
      deliver();
      return MakeResult(1246, 'F', Format("Voicegroup %d not found", number));
    }
    int fits = 1, areaChanged = 0;
    if (layoutAreas) {
      r = FitLayoutArea(ctx, samplerType, repairMode, upper, area, layout, bank, *g, &fits, &areaChanged);
    } else {
      KeyAreaFit fit;
      r = FitKeyAreaToTarget(ctx, samplerType, dataSelector, repairMode, bank, low, high, *g, fit);
      fits = fit.valid;
      areaChanged = fit.changed;
    }
    if (!r.ok()) {
      deliver();
      return r;
    }
    if (fits == 0) result = 0;
    if (areaChanged != 0) done = 1;
  }
  deliver();
  return r;
}

// Stores one value for a slot, or for the slot's voice. `slot` is used even if its layer has no
// voice, except for a tuning, which needs a voice to hold it and fails without one.
ResultRecord ChangeKeyAreaTuning(CallContext& ctx, SamplerType samplerType, InternalBank& bank, InternalPreset& preset,
                                 InternalVoicegroup& g, const KeyAreaTuningChange& change, int* changed) {
  const int what = change.what, slot = change.slot, newValue = change.newValue, dataSelector = change.dataSelector;
  if (changed != nullptr) *changed = 0;
  if (what != kChangeOriginalKey && what != kChangeTransposition) {
    const std::int32_t number = SlotVoice(g, slot);
    InternalVoice* v = FindVoice(ctx, bank, number, -1, -1);
    if (v == nullptr)
      return MakeResult(1281, 'F',
                        Format("Voice %d not found in bank. Changing tuning is impossible - internal error", number));
    if (changed != nullptr) *changed = VoiceTuning(*v) != newValue ? 1 : 0;
    // The voice is shared, so other slots that name it change pitch as well. The area rules are
    // not run on this path.
    VoiceTuning(*v) = newValue;
    return InitResultRecord();
  }
  const int word = what == kChangeOriginalKey ? kVoiceSlotOriginalKey : kVoiceSlotTransposition;
  int any = SlotWords(g, slot)[static_cast<std::size_t>(word)] != newValue ? 1 : 0;
  ResultRecord r = InitResultRecord();
  // The repair may replace the new value; a second round stores it again.
  for (int round = 0; round < 2; ++round) {
    // Suppose key 62 is allowed but the voice's tuning is not. The first repair sets the preferred
    // key, say 60, and tuning 0; the second round stores 62 again, which now fits and stays. A key
    // that is itself out of range is replaced in both rounds and ends at the preferred one.
    SlotWords(g, slot)[static_cast<std::size_t>(word)] = newValue;
    KeyAreaRulesOutcome outcome;
    // Mode 2 repairs voiced layers without filling in empty ones. The pass covers the whole
    // preset, so areas other than the one changed may be repaired too, and `changed` includes
    // them.
    r = ApplyKeyAreaRules(ctx, bank, preset, samplerType, dataSelector, 2, outcome);
    if (!r.ok()) break;
    if (outcome.changed == 0) break;
    any = 1;
  }
  if (changed != nullptr) *changed = any;
  return r;
}

// Applies the change to each area that has a key in the range; one key is enough to change the
// whole area. The range is first held to the key map's bounds.
ResultRecord ChangePresetRangeTuning(CallContext& ctx, SamplerType samplerType, InternalBank& bank, std::int32_t presetNumber,
                                     int lowKey, int highKey, const KeyAreaTuningChange& change, int* changed) {
  if (changed != nullptr) *changed = 0;
  PresetNode* node = FindPreset(ctx, bank, presetNumber, -1);
  InternalPreset* preset = node != nullptr ? PresetOf(*node) : nullptr;
  if (preset == nullptr) return MakeResult(1277, 'F', Format("Preset %d not found in emu bank.", presetNumber));
  // No real predecessor yet: starting at -2 means that a -1 on the first key still goes to the
  // lookup instead of being skipped as a repeat.
  std::int32_t previous = -2;
  int any = 0;
  ResultRecord r = InitResultRecord();
  for (int key = std::max(lowKey, 0); key <= std::min(highKey, kPresetKeyCount - 1); ++key) {
    const std::int32_t number = preset->keyMap[static_cast<std::size_t>(key)];
    // Only neighbouring keys are compared. Numbers 5, 5, 7, 5 change voicegroup 5 twice, which
    // does no harm since the new value is absolute.
    if (number == previous) continue;
    previous = number;
    InternalVoicegroup* g = FindVoicegroup(ctx, *preset, number);
    if (g == nullptr)
      return MakeResult(1278, 'F', Format("Voicegroup %d not found in emu preset %d.", number, presetNumber));
    int one = 0;
    r = ChangeKeyAreaTuning(ctx, samplerType, bank, *preset, *g, change, &one);
    // Taken before the failure test, so that a change made just before a failure is still
    // reported.
    if (one != 0) any = 1;
    if (!r.ok()) break;
  }
  if (changed != nullptr) *changed = any;
  return r;
}

// Looks the voice up and rates its tuning against the range the target gives over the whole key
// map. Voice -1 and an unknown number both succeed with mark 0; `mark` must not be null.
ResultRecord IsVoiceTuningHeld(CallContext& ctx, const InternalBank& bank, SamplerType samplerType, std::int32_t voice,
                               int* mark, double stepCents) {
  *mark = 0;
  const InternalVoice* v = nullptr;
  for (const InternalVoice& c : bank.voices)
    if (c.number == voice) {
      v = &c;
      break;
    }
  if (v == nullptr || voice == -1) return InitResultRecord();
  FamilyTuningRange range;
  const ResultRecord r = GetTuningRangeForFamily(ctx, samplerType, -1, 0, kPresetKeyCount - 1, 0, 1, range);
  if (!r.ok()) return r;
  *mark = PlaysOffItsKeys(*v, range, stepCents);
  return r;
}

// True only when the tuning lies at least kHeldTuningCents beyond an end of the range; a smaller
// excess gives false.
bool IsTuningHeldInRange(const InternalVoice& voice, const FamilyTuningRange& range) {
  const std::int32_t tuning = VoiceTuning(voice);
  return tuning <= range.lowest - kHeldTuningCents || tuning >= range.highest + kHeldTuningCents;
}

// Rates how far the wanted pitch lies beyond the range, with stepCents added as a margin. Above
// kKeyOffCents it is off, from half a cent below that up to the limit itself it is near, and
// otherwise 0. A key-scaled pitch is off whatever its tuning.
int PlaysOffItsKeys(const InternalVoice& voice, const FamilyTuningRange& range, double stepCents) {
  if (voice.keyScaledPitch != 0) return kTuningHeldOff;
  const double asked = VoiceTuning(voice) + voice.tuningCentsLeft;
  // Positive only outside the range: for -100 to 100 and 130 asked, the two differences are -230
  // and 30, so 30 cents are beyond.
  const double beyond = std::max(range.lowest - asked, asked - range.highest);
  if (beyond <= 0) return 0;
  if (beyond + stepCents > kKeyOffCents) return kTuningHeldOff;
  return beyond + stepCents >= kKeyOffCents - 0.5 ? kTuningHeldNear : 0;
}

// Turns whole semitones of a tuning beyond the target's range into a shift of the original keys
// and leaves the rest as tuning. A voice moves in all its slots or in none, since they share one
// tuning. `moved` counts voices.
ResultRecord MoveTuningToOriginalKeys(CallContext& ctx, InternalBank& bank, SamplerType samplerType, int* moved) {
  if (moved != nullptr) *moved = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  FamilyTuningRange range;
  r = GetTuningRangeForFamily(ctx, samplerType, -1, 0, kPresetKeyCount - 1, 0, 1, range);
  if (!r.ok()) return r;
  std::unordered_set<std::int32_t> seen;
  for (InternalVoice& v : bank.voices) {
    // The first voice of a number is the one a slot names.
    if (!seen.insert(v.number).second) continue;
    const std::int32_t cents = VoiceTuning(v);
    if (cents >= range.lowest && cents <= range.highest) continue;
    // Rounds to the nearest semitone, halves away from zero: -260 gives -3 with 40 left over, and
    // 250 gives 3 with -50 left over.
    std::int32_t semitones = (std::abs(cents) + 50) / 100 * (cents < 0 ? -1 : 1);
    std::int32_t rest = cents - 100 * semitones;
    // Half a semitone may lie beyond a range that is not even.
    if (rest > range.highest && rest - 100 >= range.lowest) ++semitones, rest -= 100;
    else if (rest < range.lowest && rest + 100 <= range.highest) --semitones, rest += 100;
    // Pointers to the keys are gathered first and written only after the last slot has passed, so
    // a refusal leaves no slot half moved.
    std::vector<std::int32_t*> keys;
    bool movable = true;
    for (PresetNode& node : bank.presets) {
      InternalPreset* preset = PresetOf(node);
      if (preset == nullptr) continue;
      for (InternalVoicegroup& g : preset->voicegroups)
        for (int slot = 0; slot < 2; ++slot) {
          if ((slot == 0 ? g.priVoice : g.secVoice) != v.number) continue;
          auto& words = SlotWords(g, slot);
          const std::int32_t key = words[static_cast<std::size_t>(kVoiceSlotOriginalKey)] - semitones;
          // A key area that plays one pitch on every key has no key to move.
          if (words[static_cast<std::size_t>(kVoiceSlotTransposition)] == 1 || key < info.LowestOriginalKey ||
              key > info.HighestOriginalKey)
            movable = false;
          keys.push_back(&words[static_cast<std::size_t>(kVoiceSlotOriginalKey)]);
        }
    }
    // A voice that no slot names has no key to take up the semitones, so its tuning stays.
    if (!movable || keys.empty()) continue;
    for (std::int32_t* key : keys) *key -= semitones;
    VoiceTuning(v) = rest;
    if (moved != nullptr) ++*moved;
  }
  return r;
}

// Shifts original keys into the target's range and retunes the voice to keep its pitch where one
// shift suits its transposing slots; otherwise it clamps the keys. `moved` counts slots here, not
// voices.
ResultRecord BringOriginalKeysWithinTarget(CallContext& ctx, InternalBank& bank, SamplerType samplerType, int* moved) {
  if (moved != nullptr) *moved = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  const std::int32_t lowest = info.LowestOriginalKey, highest = info.HighestOriginalKey;
  const auto within = [&](std::int32_t key) { return key >= lowest && key <= highest; };
  // The slots that name each voice.
  std::unordered_map<std::int32_t, std::vector<std::array<std::int32_t, kVoiceSlotWords>*>> slotsOf;
  bool any = false;
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr) continue;
    for (InternalVoicegroup& g : preset->voicegroups)
      for (int slot = 0; slot < 2; ++slot) {
        const std::int32_t voice = slot == 0 ? g.priVoice : g.secVoice;
        if (voice == -1) continue;
        auto& words = SlotWords(g, slot);
        slotsOf[voice].push_back(&words);
        any = any || !within(words[static_cast<std::size_t>(kVoiceSlotOriginalKey)]);
      }
  }
  // With all original keys in range there is nothing to do, and no voice is touched.
  if (!any) return r;
  std::unordered_set<std::int32_t> seen;
  for (InternalVoice& v : bank.voices) {
    // The first voice of a number is the one a slot names.
    if (!seen.insert(v.number).second) continue;
    const auto found = slotsOf.find(v.number);
    if (found == slotsOf.end()) continue;
    std::vector<std::array<std::int32_t, kVoiceSlotWords>*>& slots = found->second;
    // The semitones that bring the transposing slots within, when one shift
    // does it for all of them.
    std::int32_t shift = 0;
    bool one = true;
    for (const auto* words : slots) {
      const std::int32_t key = (*words)[static_cast<std::size_t>(kVoiceSlotOriginalKey)];
      if ((*words)[static_cast<std::size_t>(kVoiceSlotTransposition)] == 1 || within(key)) continue;
      // The smallest step to the nearer limit. For a range of 36 to 84, key 90 needs -6 and key 30
      // needs 6.
      const std::int32_t needed = key > highest ? highest - key : lowest - key;
      // Keys beyond opposite ends cannot be helped by one shift, because it would push one of them
      // further out.
      if (shift != 0 && (needed < 0) != (shift < 0)) one = false;
      if (std::abs(needed) > std::abs(shift)) shift = needed;
    }
    // The largest shift must also keep the other slots within. Keys 90 and 88 move by -6 to 84 and
    // 82, but 90 and 40 would become 84 and 34, which is below 36, so that pair is clamped.
    for (const auto* words : slots) {
      if ((*words)[static_cast<std::size_t>(kVoiceSlotTransposition)] == 1) continue;
      one = one && within((*words)[static_cast<std::size_t>(kVoiceSlotOriginalKey)] + shift);
    }
    // Key and tuning move the same way: six semitones down on the keys go with -600 cents on the
    // voice. When the keys are clamped instead, the tuning stays and the pitch of the changed
    // slots shifts.
    if (shift != 0 && one) VoiceTuning(v) += 100 * shift;
    for (auto* words : slots) {
      std::int32_t& key = (*words)[static_cast<std::size_t>(kVoiceSlotOriginalKey)];
      const bool fixed = (*words)[static_cast<std::size_t>(kVoiceSlotTransposition)] == 1;
      // A shift of 0 leaves the transposing slots as they are, so only slots of fixed pitch can
      // change then.
      const std::int32_t now = fixed || !one ? std::clamp(key, lowest, highest) : key + shift;
      if (now == key) continue;
      key = now;
      if (moved != nullptr) ++*moved;
    }
  }
  return r;
}

} // namespace qorv
