/*
 * Puts a WAV file on a range of preset keys and reports what such a range holds.
 * AssignWavToPresetKeys walks the key map and hands each key area to AssignWavToVoicegroupSlot,
 * which chooses or adds a voice and sample and has RefillSampleFromWav rewrite the sample. The
 * voice chosen for the first area is carried to the later ones, and renumbering waits until the
 * walk is over. IsSampleUsedOutsideRange answers from a prepared index whether a sample must be
 * kept for others. FindKeyRangeItems and CollectKeyRangeVoicegroups only read the bank.
 */
#include "internal/wav_key_assignment.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "internal/key_area_rules.h"
#include "internal/preset_copy.h"
#include "prefs/working_folders.h"
#include "wav/wav_loops.h"

namespace qorv {

namespace {

// The samples of a construction remember their WAV file in the second path.
constexpr int kSourceWavPath = 2;

std::string UpperWavLabel(CallContext& ctx) {
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &name, &ok);
  return ok == 1 && !name.empty() ? name : "WAV";
}

// A failed name lookup does not stop an assignment; the name only serves the message, so plain
// "WAV" stands in.
std::string AssignmentWavName(CallContext& ctx) {
  std::string name;
  if (!GetSamplerTypeName(ctx, kSamplerWav, {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                          nullptr, &name, nullptr).ok() || name.empty())
    return "WAV";
  return name;
}

// Decides what a refill reports as a change. Paths are compared without regard to case, so a file
// respelled from A.WAV to a.wav counts as the same.
bool SameSampleContents(CallContext& ctx, const SampleInfo& a, const SampleInfo& b) {
  return a.sourceNumber == b.sourceNumber && a.name == b.name && a.channels == b.channels && a.length == b.length &&
         a.sampleRate == b.sampleRate && CompareNamesNoCase(ctx, a.wavPath, b.wavPath) == 0 &&
         a.loopStart == b.loopStart && a.loopLength == b.loopLength && a.loopOn == b.loopOn &&
         a.releaseLoopOn == b.releaseLoopOn && a.forwardBackwardLoop == b.forwardBackwardLoop &&
         a.backwardPlay == b.backwardPlay;
}

} // namespace

ResultRecord RefillSampleFromWav(CallContext& ctx, SamplerType, int, InternalBank& bank, WavFileRecord wav,
                                 InternalSample& sample, int, int, int* changed) {
  if (changed != nullptr) *changed = 0;
  // Without a read format there is no size to divide by: refused, the
  // sample untouched.
  if (wav.bitsPerSample < 8)
    return MakeResult(2286, 'E', Format("%s file %s has no readable format and can not be processed by QORV.",
                                        UpperWavLabel(ctx).c_str(), wav.path.c_str()));
  // dataEnd is the last data byte itself, hence the + 1: data from 44 to 1043 is 1000 bytes, or
  // 500 words at 16 bits.
  const std::uint32_t bytes = wav.dataEnd - wav.dataStart + 1U;
  const std::uint32_t words = bytes / static_cast<std::uint32_t>(wav.bitsPerSample / 8);
  if (words > 2147483646U)
    return MakeResult(2277, 'E', Format("%s file %s is too large and can not be processed by QORV.",
                                        UpperWavLabel(ctx).c_str(), wav.path.c_str()));
  // The new settings are built in a copy, so a failure of MakeSampleInfoFromWav leaves the sample
  // as it was.
  const SampleInfo before = sample;
  SampleInfo rebuilt = sample;
  ResultRecord r = MakeSampleInfoFromWav(ctx, 0, 0, 1, 0, wav, &rebuilt);
  if (!r.ok()) return r;
  sample = rebuilt;
  TotalSampleWords(bank) += static_cast<std::int32_t>(words);
  if (changed != nullptr) *changed = SameSampleContents(ctx, before, rebuilt) ? 0 : 1;
  return r;
}

ResultRecord AssignWavToVoicegroupSlot(CallContext& ctx, InternalBank& bank, const WavKeyAssignment& how,
                                       InternalPreset& preset, InternalVoicegroup& g, WavFileRecord wav, int newSample,
                                       std::int32_t* voiceNumber, WavAssignmentCounts* counts) {
  WavAssignmentCounts local;
  WavAssignmentCounts& c = counts != nullptr ? *counts : local;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, how.samplerType, -1, &info);
  if (!r.ok()) return r;
  const std::string wavName = AssignmentWavName(ctx);
  // A reference into the voicegroup: writing slotVoice below changes the key area itself.
  std::int32_t& slotVoice = SlotVoice(g, how.slot == 1 ? 1 : 0);
  const std::int32_t passedVoice = voiceNumber != nullptr ? *voiceNumber : -1;
  if (wav.id == -1) {
    if (slotVoice == -1) return r;
    int usage = kUsageNone;
    r = GetVoiceUsage(ctx, bank, slotVoice, preset.number, g.number, &usage);
    if (!r.ok()) return r;
    const std::int32_t old = slotVoice;
    // A voice that others use is only let go by this slot, unless it is the voice passed in. The
    // FindVoice test covers a voice already removed from the bank, where only the slot is left to
    // clear.
    if ((usage != kUsageOther || old == passedVoice) && FindVoice(ctx, bank, old, -1, -1) != nullptr) {
      std::int32_t voices = 0, samples = 0;
      r = RemoveVoice(ctx, &bank, old, how.renumberMode, how.passed1, how.passed2, &voices, &samples);
      // Counted before the result is looked at, so what a failing removal reports is not lost.
      c.voicesAdded -= voices;
      c.samplesAdded -= samples;
      if (!r.ok()) return r;
    }
    slotVoice = -1;
    c.changed = 1;
    return r;
  }
  // From the second key area on, the voice already plays the file, so pointing the slot at it is
  // enough and no sample is touched.
  if (passedVoice != -1) {
    if (slotVoice != passedVoice) {
      slotVoice = passedVoice;
      c.changed = 1;
    }
    return r;
  }
  std::int32_t reused = -1;
  if (how.reuse == 1) {
    std::vector<SampleInfo> found;
    int n = 0;
    r = FindSamplesByWavPath(ctx, kSourceWavPath, wav.path, &bank, &found, &n);
    if (!r.ok()) return r;
    // With several samples of one file there is no single one to reuse. The check comes before a
    // voice is appended, so this failure leaves the bank unchanged.
    if (n > 1)
      return MakeResult(2559, 'F',
                        Format("Internal error. %s file %s is being used by multiple samples. Reasoncode is %d. QORV "
                               "can not continue",
                               wavName.c_str(), wav.path.c_str(), n));
    if (n == 1) reused = found.front().number;
  }
  if (slotVoice == -1) {
    std::int32_t fresh = -1;
    r = AppendNewVoice(ctx, bank, &fresh);
    if (!r.ok()) return r;
    slotVoice = fresh;
    ++c.voicesAdded;
    c.changed = 1;
  }
  // Handed back before the sample is dealt with, so the next key areas take this same voice
  // instead of adding one each.
  if (voiceNumber != nullptr) *voiceNumber = slotVoice;
  InternalVoice* v = FindVoice(ctx, bank, slotVoice, -1, -1);
  if (v == nullptr) return MakeResult(1273, 'F', Format("Voice %d not found in emu bank.", slotVoice));
  if (reused != -1) {
    // The voice plays the sample that already holds the file; nothing is
    // added or refilled.
    if (VoiceSample(*v) != reused) c.changed = 1;
    VoiceSample(*v) = reused;
    v->parameters[kVoiceTargetDefaultWord] = 0;
    return r;
  }
  std::int32_t sampleNumber = VoiceSample(*v);
  // A new sample leaves the old one as it is for its other users; otherwise the voice's own sample
  // is rewritten in place.
  if (sampleNumber == -1 || newSample == 1) {
    r = AppendNewSample(ctx, bank, &sampleNumber);
    if (!r.ok()) return r;
    ++c.samplesAdded;
    c.changed = 1;
    // Looked up afresh, so that no pointer from before the append is used after the bank has
    // grown.
    v = FindVoice(ctx, bank, slotVoice, -1, -1);
    VoiceSample(*v) = sampleNumber;
    v->parameters[kVoiceTargetDefaultWord] = 0; // the target's default for this word is 0 on every family
  }
  InternalSample* s = FindSample(ctx, bank, sampleNumber);
  if (s == nullptr) return MakeResult(1274, 'F', Format("Sample %d not found in emu bank.", sampleNumber));
  // Set before the refill, whose comparison therefore starts from this number.
  s->sourceNumber = sampleNumber;
  int refilled = 0;
  r = RefillSampleFromWav(ctx, how.samplerType, how.unused, bank, wav, *s, 0, 0, &refilled);
  if (refilled != 0) c.changed = 1;
  return r;
}

ResultRecord SetRangeOriginalKeyFromWav(CallContext& ctx, InternalBank& bank, const WavKeyAssignment& how,
                                        int dataSelector, const WavFileRecord& wav, int* changed) {
  if (changed != nullptr) *changed = 0;
  if (wav.id == -1 || wav.unityNote < 0 || wav.unityNote > 127) return InitResultRecord();
  FamilyKeyAreaRoots roots;
  ResultRecord r = CheckKeyAreaForTarget(ctx, how.samplerType, dataSelector, how.lowKey, how.highKey, roots);
  // Without allowed roots the original key stays and the result is still ok. The order test also
  // protects std::clamp, which needs its lower bound not above its upper one.
  if (!r.ok() || roots.found == 0 || roots.lowestRoot > roots.highestRoot) return r;
  // Key 0 of the keyboard is MIDI note 21.
  const int key = std::clamp(wav.unityNote - 21, roots.lowestRoot, roots.highestRoot);
  // Example: unity note 60 is key 39; if the range allows roots 40 to 50, the key passed on is 40.
  return ChangePresetRangeTuning(ctx, how.samplerType, bank, how.presetNumber, how.lowKey, how.highKey,
                                 {kChangeOriginalKey, how.slot, key, dataSelector}, changed);
}

ResultRecord AssignWavToPresetKeys(CallContext& ctx, InternalBank& bank, const WavKeyAssignment& how,
                                   WavFileRecord wav, WavAssignmentCounts* counts) {
  WavAssignmentCounts total;
  auto deliver = [&] {
    if (counts != nullptr) *counts = total;
  };
  // Clears the caller's counts first, so a preset that is not found hands back zeros.
  deliver();
  PresetNode* node = FindPreset(ctx, bank, how.presetNumber, -1);
  if (node == nullptr || !node->preset)
    return MakeResult(1267, 'F', Format("Preset %d not found in emu bank.", how.presetNumber));
  BankIndex index = NewBankIndex(ctx);
  ResultRecord r = InitResultRecord();
  // The index shows the bank as it stood before the first assignment and is not rebuilt during the
  // walk.
  if (how.reuse == 1) r = BuildBankIndex(ctx, &bank, &index);
  WavKeyAssignment inner = how;
  // Renumbering between key areas could change the numbers that the index, the key map and the
  // carried voice rely on, so it is held back until all areas are done.
  inner.renumberMode = kRenumberNone;
  std::int32_t voice = -1;
  // -2 instead of -1, so that a first key mapped to -1 is not passed over as a repeat.
  std::int32_t previous = -2;
  for (int key = std::max(how.lowKey, 0); r.ok() && key <= std::min(how.highKey, kPresetKeyCount - 1); ++key) {
    InternalPreset& preset = *FindPreset(ctx, bank, how.presetNumber, -1)->preset;
    const std::int32_t number = preset.keyMap[static_cast<std::size_t>(key)];
    // Only neighbouring repeats are skipped. With keys mapped 3, 3, 5, 3, area 3 is visited twice;
    // the second visit finds its slot already set and changes nothing.
    if (number == previous) continue;
    previous = number;
    InternalVoicegroup* g = FindVoicegroup(ctx, preset, number);
    if (g == nullptr) {
      r = MakeResult(1268, 'F', Format("Voicegroup %d not found in emu preset %d.", number, how.presetNumber));
      break;
    }
    int newSample = 0;
    const std::int32_t present = SlotVoice(*g, how.slot == 1 ? 1 : 0);
    // Voice numbers outside the index's map are not looked up; newSample then stays 0.
    if (how.reuse == 1 && present != -1 && present >= 0 && present < index.voiceMapSize) {
      const std::int32_t slot = index.voiceSlotByNumber[static_cast<std::size_t>(present)];
      if (slot >= 0) {
        int used = 0;
        r = IsSampleUsedOutsideRange(ctx, &index, VoiceSample(index.voices[static_cast<std::size_t>(slot)]),
                                     how.presetNumber, how.slot, how.lowKey, how.highKey, &used);
        if (!r.ok()) break;
        newSample = used;
      }
    }
    WavAssignmentCounts one;
    r = AssignWavToVoicegroupSlot(ctx, bank, inner, preset, *g, wav, newSample, &voice, &one);
    // Added up before the loop tests the result, so the counts include what a failing key area
    // did.
    total.voicesAdded += one.voicesAdded;
    total.samplesAdded += one.samplesAdded;
    if (one.changed != 0) total.changed = 1;
  }
  if (r.ok() && how.renumberMode != kRenumberNone) r = RenumberBank(ctx, bank, how.renumberMode);
  FreeBankIndex(ctx, &index);
  deliver();
  return r;
}

ResultRecord IsSampleUsedOutsideRange(CallContext&, const BankIndex* index, std::int32_t sampleNumber,
                                      std::int32_t presetNumber, int slot, int lowKey, int highKey, int* used) {
  if (used != nullptr) *used = 0;
  // A sample the index does not know has no users there, so the answer is 0 with an ok result.
  if (index == nullptr || sampleNumber < 0 || sampleNumber >= index->sampleMapSize) return InitResultRecord();
  const std::int32_t sampleSlot = index->sampleSlotByNumber[static_cast<std::size_t>(sampleNumber)];
  if (sampleSlot < 0) return InitResultRecord();
  const int given = slot == 1 ? 1 : 0;
  bool yes = false;
  for (std::int32_t voiceSlot : index->sampleUsers[static_cast<std::size_t>(sampleSlot)]) {
    if (yes) break;
    const std::int32_t voice = index->voices[static_cast<std::size_t>(voiceSlot)].number;
    bool other = false, self = false;
    const InternalPreset* own = nullptr;
    for (std::int32_t presetSlot : index->voiceUsers[static_cast<std::size_t>(voiceSlot)]) {
      const InternalPreset& p = index->presets[static_cast<std::size_t>(presetSlot)];
      // Use by any other preset settles the question at once; the keys matter only for voices that
      // this preset alone uses.
      if (p.number != presetNumber) other = true;
      else {
        self = true;
        own = &p;
      }
      if (other && self) break;
    }
    if (other) {
      yes = true;
      break;
    }
    if (!self || own == nullptr) continue;
    for (const InternalVoicegroup& g : own->voicegroups) {
      if (g.status != kItemValid) continue;
      // The opposite slot counts as outside use whichever keys the key area covers, even those
      // within the range.
      if (SlotVoice(g, 1 - given) == voice) {
        yes = true;
        break;
      }
      if (SlotVoice(g, given) != voice) continue;
      // In the given slot only keys beyond the range count. For a range of 10 to 20, a key area
      // mapped to 15 to 25 is needed outside, because of key 21.
      for (int k = 0; k < kPresetKeyCount && !yes; ++k)
        if (own->keyMap[static_cast<std::size_t>(k)] == g.number && (k < lowKey || k > highKey)) yes = true;
      if (yes) break;
    }
  }
  if (used != nullptr) *used = yes ? 1 : 0;
  return InitResultRecord();
}

ResultRecord FindKeyRangeItems(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber, int slot,
                               int lowKey, int highKey, int merge, int itemIndex, int* itemCount,
                               KeyLayerItems* items) {
  if (itemCount != nullptr) *itemCount = 0;
  // Cleared up front, so an index past the last item returns ok with nothing found.
  if (items != nullptr) items->voicegroupFound = items->voiceFound = items->sampleFound = 0;
  const PresetNode* node = FindPreset(ctx, bank, presetNumber, -1);
  if (node == nullptr || !node->preset)
    return MakeResult(1260, 'E', Format("Preset %d not found in emu bank %s", presetNumber, bank.name.c_str()));
  const InternalPreset& preset = *node->preset;
  const int layer = slot == 1 ? 1 : 0;
  int count = 0, wantedKey = -1;
  std::int32_t previous = -2, previousVoice = -2;
  for (int key = std::max(lowKey, 0); key <= std::min(highKey, kPresetKeyCount - 1); ++key) {
    const std::int32_t number = preset.keyMap[static_cast<std::size_t>(key)];
    if (number == previous) continue;
    previous = number;
    bool starts = true;
    if (merge == 1) {
      KeyLayerItems here;
      ResultRecord r = GetKeyLayerItems(ctx, bank, presetNumber, layer, key, &here);
      if (!r.ok()) return r;
      // An empty slot counts as voice -1, so neighbouring empty key areas merge as well. Slots
      // playing 9, 9 and nothing make three items without merging and two with it.
      const std::int32_t voice = here.voiceFound == 1 ? here.voice.number : -1;
      if (count > 0 && voice == previousVoice) starts = false;
      previousVoice = voice;
    }
    if (!starts) continue;
    // The first key of a run stands for the item, so with merging the key area returned is the
    // first of those joined.
    if (itemIndex == count) wantedKey = key;
    ++count;
  }
  if (itemCount != nullptr) *itemCount = count;
  if (itemIndex == -1 || wantedKey == -1) return InitResultRecord();
  return GetKeyLayerItems(ctx, bank, presetNumber, layer, wantedKey, items);
}

ResultRecord CollectKeyRangeVoicegroups(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                                        int slot, int lowKey, int highKey, int merge, KeyRangeSummary* summary) {
  KeyRangeSummary s;
  int count = 0;
  // This first pass only counts. Each item is then fetched by its index with the same arguments,
  // so both passes split the range alike.
  ResultRecord r = FindKeyRangeItems(ctx, bank, presetNumber, slot, lowKey, highKey, merge, -1, &count, nullptr);
  if (!r.ok()) return r;
  s.itemCount = count;
  for (int i = 0; i < count; ++i) {
    KeyLayerItems item;
    int n = 0;
    r = FindKeyRangeItems(ctx, bank, presetNumber, slot, lowKey, highKey, merge, i, &n, &item);
    if (!r.ok()) return r;
    if (item.voicegroupFound != 1)
      return MakeResult(1262, 'F', "Voicegroup not found in internal bank - this is impossible.");
    if (item.voiceFound != 1) ++s.emptyCount;
    else if (s.firstWithVoice == -1) s.firstWithVoice = i;
  }
  // A range without items has 0 empty of 0, so it counts as all empty.
  s.allEmpty = s.emptyCount == s.itemCount ? 1 : 0;
  s.mixed = s.emptyCount > 0 && s.emptyCount < s.itemCount ? 1 : 0;
  // One filled item among two or more is enough: three items with one empty give mixed 1,
  // severalVoices 1 and allEmpty 0.
  s.severalVoices = s.itemCount >= 2 && s.emptyCount < s.itemCount ? 1 : 0;
  // Written only at the end, so a failure leaves the caller's summary as it was.
  if (summary != nullptr) *summary = s;
  return r;
}

} // namespace qorv
