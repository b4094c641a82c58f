/*
 * Reads a preset's key map as runs of neighbouring keys and reshapes key areas and voices from
 * that view. GetKeyAreaRuns builds the table of runs, which MergeKeyAreas and
 * SplitDiscontiguousVoices take afresh for each valid preset; the first rebuilds the voicegroups,
 * the second gives separated stretches of a voice their own copies through DuplicateVoice. A run
 * holds copies of voicegroup words, so a pass that changes voicegroups must keep its table in
 * step. GetCommonOriginalKey walks the key map itself.
 */
#include "internal/key_area_runs.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/format.h"
#include "internal/bank_fields.h"
#include "internal/construction_settings.h"
#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "internal/key_area_rules.h"

namespace qorv {

// The table has an entry per key, enough even when every key starts a run. It is handed out only
// at the end, so an error leaves `runs` and `count` as they were. A voicegroup on two separated
// stretches gives two runs.
ResultRecord GetKeyAreaRuns(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                            KeyAreaRunTable* runs, std::int32_t* count) {
  const PresetNode* node = FindPreset(ctx, bank, presetNumber, -1);
  const InternalPreset* preset = node != nullptr ? PresetOf(*node) : nullptr;
  if (preset == nullptr) return MakeResult(1360, 'E', Format("Preset %d can not be found in the bank.", presetNumber));
  if (preset->status != kItemValid)
    return MakeResult(1361, 'E',
                      Format("Preset %d is invalid. It's impossible to retrieve voice groups within preset.", presetNumber));
  KeyAreaRunTable table{};
  std::int32_t n = 0;
  std::int32_t current = preset->keyMap[0];
  int start = 0;
  // Goes one step past the last key so that the final run is closed too. A map starting 4, 4, 7
  // closes voicegroup 4 over keys 0 to 1 at k = 2.
  for (int k = 1; k <= kPresetKeyCount; ++k) {
    if (k < kPresetKeyCount && preset->keyMap[static_cast<std::size_t>(k)] == current) continue;
    KeyAreaRun run;
    run.voicegroup = current;
    run.lowKey = start;
    run.highKey = k - 1;
    if (current != -1) {
      const InternalVoicegroup* g = FindVoicegroup(ctx, *preset, current);
      if (g == nullptr)
        return MakeResult(1358, 'F', Format("Voicegroup %d not found in preset %d.", current, presetNumber));
      run.priVoice = g->priVoice;
      run.secVoice = g->secVoice;
      run.priOriginalKey = g->priSlot[1];
      run.secOriginalKey = g->secSlot[1];
    }
    table[static_cast<std::size_t>(n++)] = run;
    if (k < kPresetKeyCount) {
      start = k;
      current = preset->keyMap[static_cast<std::size_t>(k)];
    }
  }
  if (runs != nullptr) *runs = table;
  if (count != nullptr) *count = n;
  return InitResultRecord();
}

namespace {

// The words of a key area from its stereo flag to the end of its slots.
void CopyKeyAreaWords(const InternalVoicegroup& from, InternalVoicegroup* to) {
  to->voiceMode = from.voiceMode;
  to->crossfadeDirection = from.crossfadeDirection;
  to->crossfadeType = from.crossfadeType;
  to->priVoice = from.priVoice;
  to->secVoice = from.secVoice;
  to->priSlot = from.priSlot;
  to->secSlot = from.secSlot;
  to->priSubmix = from.priSubmix;
  to->secSubmix = from.secSubmix;
}

// A run without a voicegroup matches no voice, not even -1, and so counts as a gap in
// SplitDiscontiguousVoices.
bool RunUsesVoice(const KeyAreaRun& run, std::int32_t voice) {
  return run.voicegroup != -1 && (run.priVoice == voice || run.secVoice == voice);
}

} // namespace

// Only the two voices are compared; where slots, submixes or crossfade words differ, those of the
// highest run are kept. Rebuilding a preset drops the voicegroups that no key names. A preset with
// nothing to merge keeps its old numbers.
ResultRecord MergeKeyAreas(CallContext& ctx, InternalBank& bank, int* changed) {
  if (changed != nullptr) *changed = 0;
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    KeyAreaRunTable runs{};
    std::int32_t count = 0;
    ResultRecord r = GetKeyAreaRuns(ctx, bank, preset->number, &runs, &count);
    if (!r.ok()) return r;
    bool merged = false;
    for (std::int32_t i = 1; i < count; ++i) {
      KeyAreaRun& run = runs[static_cast<std::size_t>(i)];
      KeyAreaRun& before = runs[static_cast<std::size_t>(i - 1)];
      if (run.priVoice == before.priVoice && run.secVoice == before.secVoice) {
        // Handing the low key upwards folds a chain in one pass: 0-11, 12-23 and 24-35 become
        // 0-23, then 0-35, held by the third run. The -2 marks a run that was taken over.
        run.lowKey = before.lowKey;
        before.lowKey = -2;
        merged = true;
      }
    }
    if (!merged) continue;
    std::vector<InternalVoicegroup> fresh;
    // Map and voicegroups are built aside: the lookups below still go by the old numbers, and an
    // error leaves this preset unchanged.
    auto keyMap = preset->keyMap;
    std::int32_t next = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const KeyAreaRun& run = runs[static_cast<std::size_t>(i)];
      if (run.lowKey == -2) continue;
      for (int k = run.lowKey; k <= run.highKey; ++k) keyMap[static_cast<std::size_t>(k)] = next;
      InternalVoicegroup g = NewInternalVoicegroup(ctx);
      (void)InitVoicegroup(ctx, next, &g); // cannot fail
      const InternalVoicegroup* old = FindVoicegroup(ctx, *preset, run.voicegroup);
      if (old == nullptr)
        return MakeResult(1362, 'F', Format("Voicegroup %d could not be found in preset %d. QORV can not continue.",
                                            run.voicegroup, preset->number));
      CopyKeyAreaWords(*old, &g);
      fresh.push_back(g);
      ++next;
    }
    preset->keyMap = keyMap;
    preset->voicegroups = std::move(fresh);
    if (changed != nullptr) *changed = 1;
  }
  return InitResultRecord();
}

// The source voice and its sample are checked before anything is appended, so a missing one leaves
// the bank unchanged. A voice without a sample gets a copy without one, whatever the settings.
ResultRecord DuplicateVoice(CallContext& ctx, int namingMode, ConstructionFileHeader settings, InternalBank& bank,
                            std::int32_t voice, VoiceDuplicate& copy) {
  const InternalVoice* found = FindVoice(ctx, bank, voice, -1, -1);
  if (found == nullptr) return MakeResult(1348, 'E', Format("Voice %d not found in bank", voice));
  // Taken by value, since appending a voice can move the list and leave `found` dangling.
  const InternalVoice old = *found;
  const std::int32_t oldSampleNumber = VoiceSample(old);
  std::optional<InternalSample> oldSample;
  if (oldSampleNumber != -1) {
    const InternalSample* s = FindSample(ctx, bank, oldSampleNumber);
    if (s == nullptr) return MakeResult(1349, 'F', Format("Sample %d not found in bank", oldSampleNumber));
    oldSample = *s;
  }
  std::int32_t voiceNumber = -1;
  ResultRecord r = AppendNewVoice(ctx, bank, &voiceNumber);
  if (!r.ok()) return r;
  std::int32_t sampleNumber = -1;
  int copied = 0;
  if (oldSample) {
    if (IsStatusValid(ctx, settings) == 1) {
      sampleNumber = oldSampleNumber;
    } else {
      r = AppendNewSample(ctx, bank, &sampleNumber);
      if (!r.ok()) return r;
      copied = 1;
    }
  }
  InternalVoice* v = FindVoice(ctx, bank, voiceNumber, -1, -1);
  if (v == nullptr) return MakeResult(1350, 'F', Format("Voice %d not found in bank", voiceNumber));
  *v = old;
  // The copy above also brought the old number and sample, so both are set again.
  v->number = voiceNumber;
  if (namingMode > 0) v->name = Format("VOICE %d", voiceNumber);
  VoiceSample(*v) = sampleNumber;
  if (copied == 1) {
    InternalSample* s = FindSample(ctx, bank, sampleNumber);
    if (s == nullptr) return MakeResult(1351, 'F', Format("Sample %d not found in bank", sampleNumber));
    *s = *oldSample;
    s->number = sampleNumber;
    if (namingMode > 1) s->name = Format("SAMPLE %d", sampleNumber);
  }
  copy = {.newVoice = voiceNumber, .newSample = sampleNumber, .sampleCopied = copied};
  return r;
}

// Runs playing 5, 7, 5, 8, 5 become 5, 7, 9, 8, 9 if the first copy is 9; when i reaches the third
// run, voice 9 is split in turn. Use of the voice in another preset causes no split.
ResultRecord SplitDiscontiguousVoices(CallContext& ctx, int namingMode, ConstructionFileHeader settings,
                                      InternalBank& bank, int, int* changed) {
  if (changed != nullptr) *changed = 0;
  for (std::size_t p = 0; p < bank.presets.size(); ++p) {
    InternalPreset* preset = PresetOf(bank.presets[p]);
    if (preset == nullptr || preset->status != kItemValid) continue;
    const std::int32_t presetNumber = preset->number;
    KeyAreaRunTable runs{};
    std::int32_t count = 0;
    ResultRecord r = GetKeyAreaRuns(ctx, bank, presetNumber, &runs, &count);
    if (!r.ok()) return r;
    for (std::int32_t i = 0; i < count; ++i) {
      for (int slot = 0; slot < 2; ++slot) {
        const KeyAreaRun& run = runs[static_cast<std::size_t>(i)];
        const std::int32_t v = slot == 0 ? run.priVoice : run.secVoice;
        if (run.voicegroup == -1 || v == -1) continue;
        bool gap = false;
        std::int32_t second = -1;
        // `second` is the first use after an interruption; uses that adjoin the first stretch need
        // no copy.
        for (std::int32_t j = i + 1; j < count && second == -1; ++j) {
          if (!RunUsesVoice(runs[static_cast<std::size_t>(j)], v)) gap = true;
          else if (gap) second = j;
        }
        if (second == -1) continue;
        VoiceDuplicate duplicate;
        r = DuplicateVoice(ctx, namingMode, settings, bank, v, duplicate);
        if (!r.ok()) return r;
        const std::int32_t copy = duplicate.newVoice;
        preset = PresetOf(bank.presets[p]);
        // All later uses move to the copy, not just the next stretch; what is still separated is
        // split from the copy in a later round.
        for (std::int32_t j = second; j < count; ++j) {
          KeyAreaRun& later = runs[static_cast<std::size_t>(j)];
          if (!RunUsesVoice(later, v)) continue;
          InternalVoicegroup* g = FindVoicegroup(ctx, *preset, later.voicegroup);
          if (g == nullptr)
            return MakeResult(1359, 'F',
                              Format("Voicegroup %d not found in preset %d of constructor bank. QORV can not continue.",
                                     later.voicegroup, presetNumber));
          if (g->priVoice == v) g->priVoice = copy;
          if (g->secVoice == v) g->secVoice = copy;
          // The table has to follow the voicegroups, because the outer loops read the voices from
          // it and would otherwise split the old number again.
          if (later.priVoice == v) later.priVoice = copy;
          if (later.secVoice == v) later.secVoice = copy;
        }
        if (changed != nullptr) *changed = 1;
      }
    }
  }
  return InitResultRecord();
}

// The outputs are set on success only, and either pointer may be null. The preset has to exist,
// but its status is not asked.
ResultRecord GetCommonOriginalKey(CallContext& ctx, SamplerType samplerType, int dataSelector, const InternalBank& bank,
                                  std::int32_t presetNumber, int slot, int lowKey, int highKey,
                                  std::int32_t* originalKey, int* same) {
  const PresetNode* node = FindPreset(ctx, bank, presetNumber, -1);
  const InternalPreset* preset = node != nullptr ? PresetOf(*node) : nullptr;
  if (preset == nullptr) return MakeResult(1365, 'E', Format("Preset %d could not be found.", presetNumber));
  std::int32_t common = -2;
  bool first = true, mismatch = false;
  std::int32_t previous = -2;
  // Keys outside the map are cut off. Original keys 60 and 60 in two voicegroups give *same 1 and
  // 60; 60 and 62 stop the walk and give *same 0 with the family's middle key.
  for (int key = std::max(lowKey, 0); key <= std::min(highKey, kPresetKeyCount - 1) && !mismatch; ++key) {
    const std::int32_t number = preset->keyMap[static_cast<std::size_t>(key)];
    // Neighbouring keys of one voicegroup share its slots, so one lookup per run is enough.
    if (!first && number == previous) continue;
    previous = number;
    const InternalVoicegroup* g = FindVoicegroup(ctx, *preset, number);
    if (g == nullptr)
      return MakeResult(1364, 'F', Format("Voicegroup %d not found in emu preset %d.", number, presetNumber));
    const std::int32_t value = SlotWords(*g, slot)[kVoiceSlotOriginalKey];
    if (first) common = value;
    else if (value != common) mismatch = true;
    first = false;
  }
  if (!mismatch) {
    if (same != nullptr) *same = 1;
    if (originalKey != nullptr) *originalKey = common;
    return InitResultRecord();
  }
  FamilyKeyAreaRoots keys;
  // The family is asked about the range as the caller gave it, not as clamped for the walk.
  ResultRecord r = CheckKeyAreaForTarget(ctx, samplerType, dataSelector, lowKey, highKey, keys);
  if (!r.ok()) return r;
  if (same != nullptr) *same = 0;
  if (originalKey != nullptr) *originalKey = keys.middleRoot;
  return r;
}

} // namespace qorv
