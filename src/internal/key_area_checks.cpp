/*
 * Tests key areas against the original keys, tunings and key ranges that a target family allows,
 * and can rewrite what does not fit. The family's own hook gives the limits of an area, and the
 * fit asks it once per mode for each voiced layer. The preset check cuts the key map into runs of
 * equal voicegroup numbers, passes a copy of each voiced one through that fit without repair, and
 * stops at the first problem. Tuning belongs to the voice, original key and transposition to the
 * voicegroup's slot, so a repair may write to the bank as well as to the voicegroup.
 */
#include "internal/key_area_checks.h"

#include <algorithm>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/code_maps.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/family_tuning_ranges.h"
#include "internal/item_lookup.h"
#include "internal/target_type_rules.h"
#include "records/sampler_family.h"
#include "samplers/sp12/sp12_names.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

std::string CheckNoteText(CallContext& ctx, int key) {
  std::string text;
  FormatNoteName(ctx, key, &text);
  return text;
}

// A layer's sample rate and length as the target will hold them.
struct FittedLayer {
  // Both stay 0 for a voice that has no sample, so the stereo test sees such a layer as different
  // from one with a real rate or length.
  std::int32_t rate = 0;
  std::int32_t length = 0;
};

// Finds the voice's sample, fits its rate to the target and rescales its length to match. A voice
// without a sample succeeds with zeros, while a sample number that the bank does not hold is a
// failure.
ResultRecord FitLayerSample(CallContext& ctx, SamplerType samplerType, const InternalBank& bank, const InternalVoice& voice,
                            FittedLayer* out) {
  *out = FittedLayer{};
  const std::int32_t number = VoiceSample(voice);
  if (number == -1) return InitResultRecord();
  const InternalSample* s = FindSample(ctx, bank, number);
  if (s == nullptr) return MakeResult(1355, 'F', Format("Sample %d not found in bank", number));
  std::uint32_t fitted = static_cast<std::uint32_t>(std::max(s->sampleRate, 0));
  const int code = TranslateSamplerCode(ctx, samplerType, 1);
  (void)FitSampleRate(ctx, &fitted, static_cast<std::uint32_t>(std::max(s->sampleRate, 0)),
                      static_cast<std::int8_t>(code), 1, 0); // always succeeds
  out->rate = static_cast<std::int32_t>(fitted);
  // The length must follow the fitted rate, because the stereo test compares the layers as the
  // target will hold them, not as the bank stores them.
  out->length = RescaleBySampleRate(ctx, s->length, s->sampleRate, out->rate);
  return InitResultRecord();
}

} // namespace

// Passes the question to the family's limitOriginalKey hook. A family without key rules or without
// that hook yields the "not available yet" result, and the caller's limit is left untouched.
ResultRecord GetOriginalKeyLimit(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                                 int mode, FamilyOriginalKey& limit) {
  ResultRecord r;
  const SamplerFamily* family = KeyRulesFamilyOf(ctx, samplerType);
  if (family == nullptr || family->limitOriginalKey == nullptr) {
    NotAvailableYet(r, "GetOriginalKeyLimit");
    return r;
  }
  // The hook fills a local, so that a hook failing halfway cannot leave a mixed limit with the
  // caller.
  FamilyOriginalKey key;
  r = family->limitOriginalKey(ctx, samplerType, dataSelector, lowKey, highKey, mode, key);
  if (!r.ok()) return r;
  limit = key;
  return r;
}

// Tests the area's range first, then each layer, then the stereo pair. The verdict describes the
// area as it was found: after a successful repair `valid` is still 0 and `changed` is 1. Running
// it again shows whether the repaired area fits.
ResultRecord FitKeyAreaToTarget(CallContext& ctx, SamplerType samplerType, int dataSelector, int repairMode,
                                InternalBank& bank, int lowKey, int highKey, InternalVoicegroup& g, KeyAreaFit& fit) {
  int good = 1, done = 0;
  KeyAreaIssues found;
  auto deliver = [&] { fit = {.valid = good, .issues = found, .changed = done}; };
  // Delivered once before any work, so that each early return leaves a defined result: valid, no
  // issues, nothing changed.
  deliver();
  std::string targetName;
  ResultRecord r = GetSamplerTypeName(ctx, samplerType,
                                      {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                      &targetName, nullptr);
  if (!r.ok()) return r;
  // An area with no voice in either slot makes no sound, so its key range is not held against the
  // target.
  if (g.priVoice != -1 || g.secVoice != -1) {
    int allowed = 0;
    r = CheckKeyAreaRange(ctx, samplerType, lowKey, highKey, &allowed);
    if (!r.ok()) return r;
    if (allowed == 0)
      return MakeResult(1354, 'E', Format("Key area %s --> %s is not allowed in the %s",
                                          CheckNoteText(ctx, lowKey).c_str(), CheckNoteText(ctx, highKey).c_str(),
                                          targetName.c_str()));
  }
  std::array<FittedLayer, 2> layers{};
  for (int slot = 0; slot < 2; ++slot) {
    auto& words = SlotWords(g, slot);
    const std::int32_t voiceNumber = SlotVoice(g, slot);
    if (voiceNumber == -1) {
      // Only mode 1 fills in empty layers; mode 2 repairs the voiced ones and leaves these words
      // alone. Neither the verdict nor the issues are touched here.
      if (repairMode == 1) {
        FamilyOriginalKey preferred;
        r = GetOriginalKeyLimit(ctx, samplerType, dataSelector, lowKey, highKey, 0, preferred);
        if (!r.ok()) return r;
        words[kVoiceSlotOriginalKey] = preferred.originalKey;
        words[kVoiceSlotTransposition] = 0;
        done = 1;
      }
      continue;
    }
    InternalVoice* v = FindVoice(ctx, bank, voiceNumber, -1, -1);
    if (v == nullptr) return MakeResult(1353, 'F', Format("Voice %d not found in bank", voiceNumber));
    r = FitLayerSample(ctx, samplerType, bank, *v, &layers[static_cast<std::size_t>(slot)]);
    if (!r.ok()) return r;
    // A selector given by the caller overrides the layer's own fitted rate for all the limits
    // asked below.
    const int rate = dataSelector != -1 ? dataSelector : layers[static_cast<std::size_t>(slot)].rate;
    int lowest = 0, highest = 0, preferred = 0;
    int lowTuning = 0, highTuning = 0;
    // Mode 1 must come first: it sets the tuning range that the other two modes then widen. With
    // -200 to 0 at the lowest key, 0 to 200 at the highest and -100 to 100 at the preferred one,
    // the range becomes -200 to 200.
    for (int mode : {1, 2, 0}) {
      FamilyOriginalKey limit;
      r = GetOriginalKeyLimit(ctx, samplerType, rate, lowKey, highKey, mode, limit);
      if (!r.ok()) return r;
      const int key = limit.originalKey, lo = limit.lowestTuning, hi = limit.highestTuning;
      if (mode == 1) {
        lowest = key;
        lowTuning = lo;
        highTuning = hi;
      } else {
        lowTuning = std::min(lowTuning, lo);
        highTuning = std::max(highTuning, hi);
        (mode == 2 ? highest : preferred) = key;
      }
    }
    const int transposition = words[kVoiceSlotTransposition];
    // A slot with transposition word 1 is not tied to an original key range, so the widened range
    // is replaced by the one the family gives for that setting.
    if (transposition == 1) {
      FamilyTuningRange range;
      r = GetTuningRangeForFamily(ctx, samplerType, rate, lowKey, highKey, preferred, 1, range);
      if (!r.ok()) return r;
      lowTuning = range.lowest;
      highTuning = range.highest;
    }
    const int originalKey = words[kVoiceSlotOriginalKey];
    const int tuning = VoiceTuning(*v);
    auto& issue = found.slot[static_cast<std::size_t>(slot)];
    // This test does not look at `good`, so the second layer can get issue 1 even when the first
    // has already failed.
    if ((originalKey < lowest || originalKey > highest) && transposition == 0) {
      good = 0;
      issue = 1;
    }
    // `good` is shared by both layers. Once it is 0 the tuning tests are skipped, so a layer with
    // issue 1 keeps that code, and a second layer after a bad first one gets no tuning code.
    if (good == 1 && (tuning < lowTuning || tuning > highTuning)) {
      good = 0;
      issue = 2;
    }
    // For these samplers the widened range is not enough, since a tuning allowed at one original
    // key may be refused at another. The range is asked again for the slot's actual key.
    if (good == 1 && IsOneOf(samplerType, {kSamplerEmulatorIII, kSamplerEmulatorI, kSamplerSp12})) {
      FamilyTuningRange range;
      r = GetTuningRangeForFamily(ctx, samplerType, rate, lowKey, highKey, originalKey, transposition, range);
      if (!r.ok()) return r;
      const int lo = range.lowest, hi = range.highest;
      if ((tuning < lo || tuning > hi) && transposition == 0) {
        good = 0;
        issue = 3;
      }
    }
    // Because `good` carries over, a bad first layer makes the repair reset the second one too.
    // The voice itself is retuned to 0, which is heard in other areas that use the same voice.
    if (good == 0 && repairMode != 0) {
      words[kVoiceSlotOriginalKey] = preferred;
      VoiceTuning(*v) = 0;
      words[kVoiceSlotTransposition] = 0;
      done = 1;
    }
  }
  // Runs after both layers, so it compares the original keys as a repair has left them.
  if (g.voiceMode == 1) {
    if (g.priVoice == -1 || g.secVoice == -1) {
      found.stereo = 1;
    } else if (g.priSlot[kVoiceSlotOriginalKey] != g.secSlot[kVoiceSlotOriginalKey] ||
               layers[0].rate != layers[1].rate || layers[0].length != layers[1].length) {
      found.stereo = 2;
    }
    if (found.stereo != 0) good = 0;
    // A repair turns stereo off for an area that failed for whatever reason, even when the layers
    // themselves match.
    if (good == 0 && repairMode != 0) {
      g.voiceMode = 0;
      done = 1;
    }
  }
  deliver();
  return r;
}

// Walks the key map from key 0 and reports the first area that fails. The text pointers and
// `issue` may be null; on a failure `issue` stays 0, and without a problem the texts are not
// written.
ResultRecord CheckVoicegroupLimits(CallContext& ctx, const VoicegroupLimitCheck& check, const InternalBank& bank,
                                   const InternalPreset& preset, int* issue, std::string* t1, std::string* t2,
                                   std::string* t3, std::string* t4) {
  const SamplerType samplerType = check.samplerType;
  const std::int32_t dataSelector = check.dataSelector;
  int code = 0;
  // The fourth text is optional: with a null `d` the caller's t4 keeps its old content.
  auto setIssue = [&](int c, const std::string& a, const std::string& b, const std::string& c3, const std::string* d) {
    code = c;
    if (t1 != nullptr) *t1 = a;
    if (t2 != nullptr) *t2 = b;
    if (t3 != nullptr) *t3 = c3;
    if (t4 != nullptr && d != nullptr) *t4 = *d;
  };
  if (issue != nullptr) *issue = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, check.subtype, &info);
  if (!r.ok()) return r;
  const std::string presetName = Format("P%s", FormatZeroPaddedNumber(ctx, preset.number, 2).c_str());
  const int keyOffset = std::max(check.sp12KeyOffset, 0);
  // A key's note name, on the SP-12 followed by the sound on that key.
  auto keyText = [&](int key, std::string* out) -> ResultRecord {
    *out = CheckNoteText(ctx, key);
    if (!TargetTypeRulesOf(samplerType).keysNameSounds) return InitResultRecord();
    std::string sound;
    GetSp12KeySoundName(ctx, key, keyOffset, 0, &sound, 0);
    *out += Format(" (%s)", sound.c_str());
    return InitResultRecord();
  };
  // A voiceless check of a preset changes nothing; the fit takes the bank as
  // it would for a repair.
  InternalBank& work = const_cast<InternalBank&>(bank);
  int start = 0;
  // Each pass takes one run of equal numbers. A map starting 5, 5, 5, 7 gives the area 0 to 2 and
  // then one that begins at key 3.
  while (start < kPresetKeyCount && code == 0) {
    const std::int32_t number = preset.keyMap[static_cast<std::size_t>(start)];
    int end = start;
    while (end + 1 < kPresetKeyCount && preset.keyMap[static_cast<std::size_t>(end + 1)] == number) ++end;
    const int low = start, high = end;
    start = end + 1;
    const InternalVoicegroup* g = FindVoicegroup(ctx, preset, number);
    if (g == nullptr)
      return MakeResult(1352, 'F', Format("Voicegroup %d not found in preset %d", number, preset.number));
    const bool voiced = g->priVoice != -1 || g->secVoice != -1;
    std::string lowText, highText;
    if (low < info.LowestKey || high > info.HighestKey || voiced) {
      r = keyText(low, &lowText);
      if (r.ok()) r = keyText(high, &highText);
      if (!r.ok()) return r;
    }
    if ((low < info.LowestKey || high > info.HighestKey) && voiced) {
      setIssue(50006, "1", lowText, highText, nullptr);
      break;
    }
    // Voiceless areas are passed over, even outside the target's keys, but only after their
    // voicegroup was found.
    if (!voiced) continue;
    int allowed = 0;
    r = CheckKeyAreaRange(ctx, samplerType, low, high, &allowed);
    if (!r.ok()) return r;
    if (allowed == 0) {
      setIssue(50006, "2", lowText, highText, nullptr);
      break;
    }
    // The fit wants a voicegroup it may write to, while the preset here is const.
    InternalVoicegroup copy = *g;
    KeyAreaFit fit;
    r = FitKeyAreaToTarget(ctx, samplerType, dataSelector, 0, work, low, high, copy, fit);
    if (!r.ok()) return r;
    if (fit.valid == 1) continue;
    const KeyAreaIssues& found = fit.issues;
    // Layer issues go before the stereo issue, and the first layer before the second.
    int slot = -1;
    if (found.slot[0] != 0) slot = 0;
    else if (found.slot[1] != 0) slot = 1;
    if (slot == -1 && found.stereo == 0)
      return MakeResult(1356, 'F', Format("Voice group %s --> %s in %s is invalid but reason is unknown",
                                          CheckNoteText(ctx, low).c_str(), CheckNoteText(ctx, high).c_str(),
                                          presetName.c_str()));
    if (slot == -1) {
      const std::string d = Format("%s", presetName.c_str());
      setIssue(50014, Format("%d", found.stereo), Format("%s", lowText.c_str()), Format("%s", highText.c_str()), &d);
      break;
    }
    const std::int32_t voiceNumber = SlotVoice(*g, slot);
    const InternalVoice* v = FindVoice(ctx, bank, voiceNumber, -1, -1);
    if (v == nullptr) return MakeResult(1357, 'F', Format("Voice %d not found in emu bank", voiceNumber));
    FamilyOriginalKey lowestLimit, highestLimit;
    r = GetOriginalKeyLimit(ctx, samplerType, dataSelector, low, high, 1, lowestLimit);
    if (r.ok()) r = GetOriginalKeyLimit(ctx, samplerType, dataSelector, low, high, 2, highestLimit);
    const int lowest = lowestLimit.originalKey, highest = highestLimit.originalKey;
    // The tuning range shown is the one at the highest original key.
    const int lowTuning = highestLimit.lowestTuning, highTuning = highestLimit.highestTuning;
    const int originalKey = SlotWords(*g, slot)[kVoiceSlotOriginalKey];
    // Only the step of this range is used, to choose the unit of the texts.
    FamilyTuningRange range;
    if (r.ok()) r = GetTuningRangeForFamily(ctx, samplerType, dataSelector, low, high, originalKey, 1, range);
    if (!r.ok()) return r;
    const int step = range.step;
    // A step of 100 or a multiple of it shows semitones: a tuning of -1200 cents reads "-12
    // Semitones". With a step of 25 the same tuning reads "-1200 Cents". Division drops the
    // remainder, so -250 reads -2.
    const bool semitones = step % 100 == 0;
    const char* unit = semitones ? "Semitones" : "Cents";
    const int divisor = semitones ? 100 : 1;
    const int tuning = VoiceTuning(*v);
    std::string keyName, lowestText, highestText;
    r = keyText(originalKey, &keyName);
    if (r.ok()) r = keyText(lowest, &lowestText);
    if (r.ok()) r = keyText(highest, &highestText);
    if (!r.ok()) return r;
    const std::string area = Format("%s --> %s", lowText.c_str(), highText.c_str());
    // The chosen slot has a nonzero issue, so the default case stands for issue 3, a key and
    // tuning that do not go together.
    switch (found.slot[static_cast<std::size_t>(slot)]) {
    case 1: {
      const std::string d = Format("%s --> %s", lowestText.c_str(), highestText.c_str());
      setIssue(50009, presetName, keyName, area, &d);
      break;
    }
    case 2: {
      const std::string d = Format("%d --> %d", lowTuning / divisor, highTuning / divisor);
      setIssue(50010, presetName, Format("%d %s", tuning / divisor, unit), Format("(s) on %s", area.c_str()), &d);
      break;
    }
    default: setIssue(50011, presetName, keyName, Format("%d %s", tuning / divisor, unit), &area); break;
    }
  }
  if (issue != nullptr) *issue = code;
  return r;
}

} // namespace qorv
