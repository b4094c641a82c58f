#include "internal/emu1/emu1_limits.h"

#include <algorithm>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/emu1/emu1_fitting.h"
#include "internal/emu1/emu1_voice_words.h"
#include "internal/emu1/emu1_sample_size.h"
#include "internal/item_lookup.h"
#include "internal/target_limits.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_tuning.h"

namespace qorv {

namespace {

std::string Note(CallContext& ctx, int key) {
  std::string text;
  FormatNoteName(ctx, key, &text);
  return text;
}

std::string Range(CallContext& ctx, int low, int high) {
  return Format("%s --> %s", Note(ctx, low).c_str(), Note(ctx, high).c_str());
}

// Keys are original keys in keyboard numbering, the upper sound's shift included; the other values
// are cents. key1 to key2 bounds the original key, low0 to high0 is the tuning range at key0, and
// lo to hi is the widest range over the three.
struct AreaTuning {
  int key0 = 0, key1 = 0, key2 = 0;
  int low0 = 0, high0 = 0;
  int lo = 0, hi = 0;
};

ResultRecord ReadAreaTuning(CallContext& ctx, int upper, int area, int count, int nonTranspose, AreaTuning* t) {
  EmuIKeyAreaTuning down, up, original;
  ResultRecord r = GetEmuIKeyAreaTuning(ctx, area, count, 1, down);
  if (r.ok()) r = GetEmuIKeyAreaTuning(ctx, area, count, 2, up);
  if (r.ok()) r = GetEmuIKeyAreaTuning(ctx, area, count, 0, original);
  if (!r.ok()) return r;
  t->key1 = down.key;
  t->key2 = up.key;
  t->key0 = original.key;
  t->low0 = original.lowest;
  t->high0 = original.highest;
  // The envelope of the three ranges: -300..0, -50..50 and 0..200 would give -300..200. It is
  // looser than the range at key0, so a tuning inside it can still fail the combined test of key
  // and tuning.
  t->lo = std::min({down.lowest, up.lowest, t->low0});
  t->hi = std::max({down.highest, up.highest, t->high0});
  const int shift = upper == 1 ? kEmuIUpperShift : 0;
  // Without transposition the envelope does not apply; the range follows from the keys the area
  // covers and replaces it.
  if (nonTranspose == 1) {
    const int low = GetEmuIKeyArea(ctx, count, area, kEmuIFieldLowKey) + shift;
    const int high = GetEmuIKeyArea(ctx, count, area, kEmuIFieldHighKey) + shift + (upper == 1 && area == count ? 1 : 0);
    FamilyTuningRange range;
    r = GetEmuITuningRange(ctx, 1, low, high, t->key0 + shift, range);
    if (!r.ok()) return r;
    t->lo = range.lowest;
    t->hi = range.highest;
  }
  // Must follow the range query, which adds the shift to key0 itself. With the shift of 24, key 30
  // becomes 54; shifting earlier would pass 78.
  t->key0 += shift;
  t->key1 += shift;
  t->key2 += shift;
  return r;
}

} // namespace

// Judges one voicegroup on one area by its primary voice. ok and kind describe the state found,
// even after a repair, which shows only in changed. A repair writes to both the voicegroup's slot
// and the voice in the bank, so other voicegroups on that voice are affected too.
ResultRecord CheckEmuIAreaTuning(CallContext& ctx, int fix, int upper, int area, int count, InternalBank& bank,
                                 InternalVoicegroup& g, LayoutAreaFit& fit) {
  int good = 1, k = 0, done = 0;
  // Delivered once before any lookup, so that an early error return leaves fit at ok 1, kind 0,
  // changed 0 and not at a caller's old values.
  auto deliver = [&] { fit = {.ok = good, .kind = k, .changed = done}; };
  deliver();
  ResultRecord r;
  if (g.priVoice != -1) {
    InternalVoice* v = FindVoice(ctx, bank, g.priVoice, -1, -1);
    if (v == nullptr) return MakeResult(1249, 'F', Format("Voice %d not found in bank", g.priVoice));
    const int nonTranspose = g.priSlot[kSlotNonTranspose];
    AreaTuning t;
    r = ReadAreaTuning(ctx, upper, area, count, nonTranspose, &t);
    if (!r.ok()) return r;
    const int key = g.priSlot[kSlotOriginalKey];
    const int tuning = v->parameters[kVoiceTuning];
    // The first failing test decides the kind. The third compares the sounding pitch in cents:
    // with key0 40 and a range of -50..50, key 41 at -60 gives 4040 and passes, while key 41 at
    // -20 gives 4080, above 4050, and is kind 3.
    if (nonTranspose == 0 && (key < t.key1 || key > t.key2)) k = 1;
    else if (tuning < t.lo || tuning > t.hi) k = 2;
    else if (nonTranspose == 0 && (100 * key + tuning < 100 * t.key0 + t.low0 || 100 * key + tuning > 100 * t.key0 + t.high0))
      k = 3;
    good = k == 0 ? 1 : 0;
    if (good == 0 && fix != 0) {
      g.priSlot[kSlotOriginalKey] = t.key0;
      g.priSlot[kSlotNonTranspose] = 0;
      v->parameters[kVoiceTuning] = 0;
      done = 1;
    }
  } else if (fix == 1) {
    // Without a primary voice there is nothing to judge, so ok stays 1; the slot is still set to
    // the area's original key and reported as changed.
    EmuIKeyAreaTuning original;
    r = GetEmuIKeyAreaTuning(ctx, area, count, 0, original);
    if (!r.ok()) return r;
    g.priSlot[kSlotOriginalKey] = original.key + (upper == 1 ? kEmuIUpperShift : 0);
    g.priSlot[kSlotNonTranspose] = 0;
    done = 1;
  }
  deliver();
  return r;
}

// Stops at the first issue and leaves t1 to t4 untouched when there is none. All five output
// pointers are written without a null test.
ResultRecord CheckEmuIPresetKeyAreas(CallContext& ctx, int skipSilent, const InternalBank& bank,
                                     const InternalPreset& preset, std::int32_t* issue, std::string* t1,
                                     std::string* t2, std::string* t3, std::string* t4) {
  *issue = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kEmuISamplerType, 0, &info);
  if (!r.ok()) return r;
  const std::string label = Format("P%s", FormatZeroPaddedNumber(ctx, preset.number, 2).c_str());
  auto set = [&](std::int32_t code, std::string a, std::string b, std::string c, std::string d) {
    *issue = code;
    *t1 = std::move(a);
    *t2 = std::move(b);
    *t3 = std::move(c);
    *t4 = std::move(d);
  };
  // The area check takes a bank it could repair; here it only looks, on a copy.
  InternalBank work = bank;
  int start = 0;
  // A run is closed by the first key that differs from it, or by the end of the map; the bound is
  // tested first so that the map is not read past its last key.
  for (int key = 1; key <= kPresetKeyCount && *issue == 0; ++key) {
    const std::int32_t number = preset.keyMap[static_cast<std::size_t>(start)];
    if (key < kPresetKeyCount && preset.keyMap[static_cast<std::size_t>(key)] == number) continue;
    const int low = start, high = key - 1;
    // Advanced before any of the continues below, so the next run begins right behind this one
    // whatever becomes of it.
    start = key;
    // Unmapped keys play nothing: a run without voices.
    const InternalVoicegroup* g = nullptr;
    if (number != -1) {
      g = FindVoicegroup(ctx, preset, number);
      if (g == nullptr)
        return MakeResult(1282, 'F', Format("Voicegroup %d not found in preset %d", number, preset.number));
    }
    const bool voiced = g != nullptr && (g->priVoice != -1 || g->secVoice != -1);
    // Runs off the sampler's keyboard matter only if they have a voice.
    if (low < info.LowestKey || high > info.HighestKey) {
      if (voiced) set(kIssueKeyAreaNotAllowed, "1", Note(ctx, low), Note(ctx, high), "");
      continue;
    }
    EmuIKeyAreaSplit split;
    r = FindEmuIKeyAreaSplit(ctx, low, high, split);
    if (!r.ok()) return r;
    // The upper sound's last area reaches key 63.
    if (split.found == 1 && split.upper == 1 && split.area == split.count && high != 63) split.found = 0;
    // A silent run on the keyboard must match an area as well, unless skipSilent is 1.
    if (split.found == 0) {
      if (!(skipSilent == 1 && !voiced)) set(kIssueKeyAreaNotAllowed, "2", Note(ctx, low), Note(ctx, high), "");
      continue;
    }
    if (g == nullptr || !voiced) continue;
    if (g->secVoice != -1) {
      set(kIssueSecondaryLayer, label, "SEC", "PRI", "");
      continue;
    }
    InternalVoicegroup copy = *g;
    LayoutAreaFit fit;
    r = CheckEmuIAreaTuning(ctx, 0, split.upper, split.area, split.count, work, copy, fit);
    if (!r.ok()) return r;
    if (fit.ok == 1) continue;
    const InternalVoice* v = FindVoice(ctx, bank, g->priVoice, -1, -1);
    if (v == nullptr) return MakeResult(1284, 'F', Format("Voice %d not found in emu bank", g->priVoice));
    // The fit tells only which test failed; the limits are read again for the message.
    AreaTuning t;
    r = ReadAreaTuning(ctx, split.upper, split.area, split.count, g->priSlot[kSlotNonTranspose], &t);
    if (!r.ok()) return r;
    const int key0 = g->priSlot[kSlotOriginalKey];
    const int tuning = v->parameters[kVoiceTuning];
    if (fit.kind == 1)
      set(kIssueOriginalKey, label, Note(ctx, key0), Range(ctx, low, high), Range(ctx, t.key1, t.key2));
    else if (fit.kind == 2)
      set(kIssueTuning, label, Format("%d Cents", tuning), Format("(s) on %s", Range(ctx, low, high).c_str()),
          Format("%d --> %d", t.lo, t.hi));
    else
      set(kIssueOriginalKeyAndTuning, label, Note(ctx, key0), Format("%d Cents", tuning), Range(ctx, low, high));
  }
  // Sizes are added up only for a preset whose key areas all passed.
  if (*issue != 0) return r;
  // What the assembly reserves for each sample: its sound with the margins.
  for (int sound = 0; sound < 2 && *issue == 0; ++sound) {
    // 24 keys for each sound, the upper ones lying 24 above the lower.
    const int first = sound == 0 ? 15 : 39, last = sound == 0 ? 38 : 62;
    std::int64_t sum = 0;
    std::int32_t previous = -2;
    for (int key = first; key <= last; ++key) {
      const std::int32_t number = preset.keyMap[static_cast<std::size_t>(key)];
      // Counts once per run, not once per sample: a sample played by two separate runs is added
      // twice.
      if (number == previous) continue;
      previous = number;
      if (number == -1) continue;
      const InternalVoicegroup* g = FindVoicegroup(ctx, preset, number);
      if (g == nullptr) return MakeResult(1285, 'F', Format("Voicegroup %d not found in preset %d", number, preset.number));
      if (g->priVoice == -1) continue;
      const InternalVoice* v = FindVoice(ctx, bank, g->priVoice, -1, -1);
      if (v == nullptr) return MakeResult(1286, 'F', Format("Voice %d not found in emu bank", g->priVoice));
      const SampleInfo* settings = nullptr;
      if (HasOwnSample(*v)) {
        settings = &v->ownSample;
      } else if (VoiceSample(*v) != -1) {
        settings = FindSample(ctx, bank, VoiceSample(*v));
        if (settings == nullptr) return MakeResult(1287, 'F', Format("Sample %d not found in emu bank", VoiceSample(*v)));
      }
      // A voice without a sample takes no room.
      if (settings == nullptr) continue;
      std::int64_t size = 0;
      (void)ComputeEmuISampleSize(ctx, *settings, 0, kEmuISampleRate, 1, 0, &size); // never fails
      sum += size;
    }
    // Each sound has half of the sampler's points; a sum equal to the limit still fits.
    const std::int32_t limit = info.MaxSamplePoints / 2;
    if (sum > limit)
      set(kIssueSoundSampleSize, label, sound == 0 ? "the lower sound" : "the upper sound",
          Format("%d", static_cast<int>(sum)), Format("%d", limit));
  }
  return r;
}

// Both ok and issue may be null. tense only shapes the wording of the message.
ResultRecord ValidateEmuILimits(CallContext& ctx, int tense, int skipSilent, const InternalBank& bank, int* ok,
                                ValidationIssue* issue) {
  std::string t1, t2, t3, t4;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kEmuISamplerType, 0, &info);
  if (!r.ok()) return r;
  ValidationIssue found;
  if (ok != nullptr) *ok = 1;
  int code = 0;
  BankCountIssue counted;
  r = CheckBankCountLimits(ctx, kEmuISamplerType, 0, 0, bank, nullptr, counted);
  code = counted.issue;
  t1 = counted.limitText;
  if (!r.ok()) return r;
  if (code == 0) {
    std::size_t index = 0;
    for (const PresetNode& node : bank.presets) {
      const InternalPreset* preset = PresetOf(node);
      if (preset == nullptr) continue;
      // Counts only nodes that hold a preset. The second one ends the loop before its own keys are
      // looked at, and is reached only if the first raised no issue.
      if (++index == 2) {
        code = kIssueTooManyPresetsInBank;
        t1 = Format("%d", info.MaxPresets);
        t2 = t3 = t4 = "";
        break;
      }
      std::int32_t c = 0;
      r = CheckEmuIPresetKeyAreas(ctx, skipSilent, bank, *preset, &c, &t1, &t2, &t3, &t4);
      if (!r.ok()) return r;
      code = c;
      if (code != 0) break;
    }
  }
  found.code = code;
  if (issue != nullptr) *issue = found;
  if (code == 0) return r;
  if (ok != nullptr) *ok = 0;
  // Fills in the description, so the issue is handed out a second time afterwards; the earlier
  // copy carried only the code.
  r = DescribeValidationIssue(ctx, kEmuISamplerType, 0, tense, t1, t2, t3, t4, &found);
  if (issue != nullptr) *issue = found;
  return r;
}

} // namespace qorv
