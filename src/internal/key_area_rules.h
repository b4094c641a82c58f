// The key-area rules of the target families asked through family-neutral
// calls: the original keys a key area allows, whether a key range fits the
// target of a construction, the rules applied to every key area of a
// preset, and changes of an original key, transposition or tuning that the
// rules then repair.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/tuning_ranges.h"
#include "records/construction_record.h"
#include "records/internal_bank.h"

namespace qorv {

// What ChangeKeyAreaTuning changes: the slot's original key, its
// transposition setting, or (any other value) its voice's fine tuning.
inline constexpr int kChangeOriginalKey = 0;
inline constexpr int kChangeTransposition = 2;
inline constexpr int kChangeFineTuning = 1;

// The lowest, highest and preferred (middle) original key the family allows
// for a key area. Sets `keys` whole on success only.
ResultRecord CheckKeyAreaForTarget(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                                   FamilyKeyAreaRoots& keys);

// A key range fitted to a target: it comes in as the range to fit and goes
// out clamped to the target's keyboard, fits 0 when the family does not
// allow it as a key area.
struct KeyRangeFit {
  int lowKey = 0;
  int highKey = 0;
  int fits = 1;
};

// Sets fits to 1 first; a failure leaves the keys as they came.
ResultRecord FitKeyRangeToTarget(CallContext& ctx, ConstructionFileHeader settings, int unused, KeyRangeFit& range);

// What the key-area rules found over a preset: overall 0 when an area does
// not fit, allValid 0 when an Emulator I run is no key area of a layout,
// changed 1 when a repair changed one.
struct KeyAreaRulesOutcome {
  int overall = 1;
  int allValid = 1;
  int changed = 0;
};

// Walks the preset's key areas over the target's keyboard and fits each
// (repair 0 checks only). `outcome` is set whole first; after a failure it
// holds what the walk had found.
ResultRecord ApplyKeyAreaRules(CallContext& ctx, InternalBank& bank, InternalPreset& preset, SamplerType samplerType,
                               int dataSelector, int repairMode, KeyAreaRulesOutcome& outcome);

// Which word of which key-area slot is set (see kChange...), to what, and
// the data selector the rules read.
struct KeyAreaTuningChange {
  int what = kChangeOriginalKey;
  int slot = 0;
  int newValue = 0;
  int dataSelector = 0;
};

// Sets one word of a key-area slot and lets the rules repair the preset.
ResultRecord ChangeKeyAreaTuning(CallContext& ctx, SamplerType samplerType, InternalBank& bank, InternalPreset& preset,
                                 InternalVoicegroup& voicegroup, const KeyAreaTuningChange& change, int* changed);

// A voice tuned further than the target's fine tuning reaches plays by
// whole semitones through the original keys of the slots that name it and
// keeps the rest as fine tuning. A voice is left as it is when a slot that
// names it does not transpose or its original key would leave the
// target's range; moved counts the voices changed.
ResultRecord MoveTuningToOriginalKeys(CallContext& ctx, InternalBank& bank, SamplerType samplerType, int* moved);

// A slot whose original key lies beyond the keys the target's voices take
// (a zone rooted above the keyboard) gets the nearest key they take; the
// voice's tuning carries the semitones moved, so that every key keeps its
// pitch, where all the slots that name the voice move alike. A slot that
// plays one pitch on every key only moves its key. moved counts the slots.
ResultRecord BringOriginalKeysWithinTarget(CallContext& ctx, InternalBank& bank, SamplerType samplerType, int* moved);

// PlaysOffItsKeys for the first voice of the number against the family's
// range (dataSelector -1 over all keys, transposing): what MoveTuningToOriginalKeys
// could not move. A voice not found is not held (0).
ResultRecord IsVoiceTuningHeld(CallContext& ctx, const InternalBank& bank, SamplerType samplerType, std::int32_t voice,
                               int* mark, double stepCents = 0);
// The same for the first voice of the number, found by the caller, against
// the family's range (dataSelector -1 over all keys, transposing).
bool IsTuningHeldInRange(const InternalVoice& voice, const FamilyTuningRange& range);
// Whether the voice's keys play off: kTuningHeldOff where its tuning, held
// at a bound of the range, plays more than kKeyOffCents from what it asks
// (`stepCents`: what the family's steps may add at the bound), or its pitch
// follows its keys by another step than the targets' semitone
// (InternalVoice::keyScaledPitch); kTuningHeldNear within half a cent of
// the line (its keys are named, its bank not noted: it may play a fraction
// beyond it); else 0. A tuning held 19 cents plays in tune by the line.
inline constexpr int kTuningHeldOff = 1;
inline constexpr int kTuningHeldNear = 2;
int PlaysOffItsKeys(const InternalVoice& voice, const FamilyTuningRange& range, double stepCents = 0);

// ChangeKeyAreaTuning for every key area met in the key range.
ResultRecord ChangePresetRangeTuning(CallContext& ctx, SamplerType samplerType, InternalBank& bank, std::int32_t presetNumber,
                                     int lowKey, int highKey, const KeyAreaTuningChange& change, int* changed);

} // namespace qorv
