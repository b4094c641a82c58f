/*
 * Removes presets from a bank held in memory and answers questions about what its presets play.
 * Removal is the one operation here that changes the bank: it erases the preset, cuts the links
 * other presets had to it, and only then passes the voices nobody plays to RemoveVoice. The
 * queries start from a preset's keyMap, where a key's entry is a voicegroup number or -1. From the
 * voicegroup the path leads to its PRI and SEC voice, and from a voice's kVoiceSampleNumber
 * parameter to the sample. The two counts share one key range and one list of areas, while the WAV
 * name list is built on GetKeyLayerItems.
 */
#include "internal/preset_operations.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "prefs/working_folders.h"

namespace qorv {

namespace {

// Removes every link to `number`, closing the gaps in link order.
void DropPresetLinks(InternalPreset& preset, std::int32_t number) {
  auto& p = preset.parameters;
  // The count is followed by four link slots, so a stored value outside 0..4 must not steer the
  // loop past them.
  const int count = std::clamp(p[kPresetLinkCount], 0, 4);
  int removed = 0;
  // Only slots within the count are compared. An unused slot holds 0 and would otherwise pass for
  // a link to preset 0.
  for (int i = 0; i < count; ++i)
    if (p[static_cast<std::size_t>(kPresetLinkCount + 1 + i)] == number) {
      p[static_cast<std::size_t>(kPresetLinkCount + 1 + i)] = -1;
      ++removed;
    }
  if (removed == 0) return;
  // Each freed slot takes the next later one that is not -1. With count 3, removing 7 from 5, 7,
  // 9, 0 gives 5, -1, 9, 0, then 5, 9, -1, 0, then 5, 9, 0, -1. The final loop makes that 5, 9, 0,
  // 0, and the count becomes 2.
  for (int i = 0; i < 4; ++i) {
    auto& slot = p[static_cast<std::size_t>(kPresetLinkCount + 1 + i)];
    if (slot != -1) continue;
    for (int j = i + 1; j < 4; ++j) {
      auto& later = p[static_cast<std::size_t>(kPresetLinkCount + 1 + j)];
      if (later != -1) {
        slot = later;
        later = -1;
        break;
      }
    }
  }
  // The filler 0 may be written only after the move, because a 0 set earlier would look occupied
  // and its gap would stay open.
  for (int i = 0; i < 4; ++i) {
    auto& slot = p[static_cast<std::size_t>(kPresetLinkCount + 1 + i)];
    if (slot == -1) slot = 0;
  }
  p[kPresetLinkCount] = count - removed;
}

// Anything not kItemEmpty counts as a user, so a voicegroup that is not valid, or that no key
// names, still keeps its voice in the bank.
bool VoicePlayed(const InternalBank& bank, std::int32_t voice) {
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status == kItemEmpty) continue;
    for (const InternalVoicegroup& g : node.preset->voicegroups)
      if (g.status != kItemEmpty && (g.priVoice == voice || g.secVoice == voice)) return true;
  }
  return false;
}

// A WAV target takes the whole keyboard without a lookup. For other types the looked-up keys are
// clamped, so callers can index keyMap with the results directly.
ResultRecord KeyRangeOf(CallContext& ctx, SamplerType targetSamplerType, int* low, int* high) {
  *low = 0;
  *high = kPresetKeyCount - 1;
  if (targetSamplerType == kSamplerWav) return InitResultRecord();
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, targetSamplerType, -1, &info);
  if (!r.ok()) return r;
  *low = std::clamp(info.LowestKey, 0, kPresetKeyCount - 1);
  *high = std::clamp(info.HighestKey, 0, kPresetKeyCount - 1);
  return r;
}

// The valid key areas a key of the range names, in key-area order.
std::vector<const InternalVoicegroup*> KeyRangeAreas(const InternalPreset& preset, int low, int high) {
  // The pointers lead into preset.voicegroups and hold only while that vector is left unchanged.
  std::vector<const InternalVoicegroup*> areas;
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (g.status != kItemValid) continue;
    for (int k = low; k <= high; ++k)
      if (preset.keyMap[static_cast<std::size_t>(k)] == g.number) {
        areas.push_back(&g);
        // One matching key is enough; without the break an area spanning twelve keys would be
        // listed twelve times.
        break;
      }
  }
  return areas;
}

} // namespace

// The steps are not rolled back. If RemoveVoice or RenumberBank fails, the preset is already gone
// and its links are cut, while both reported counts stay 0.
ResultRecord RemoveConstructionPreset(CallContext& ctx, InternalBank* bank, std::int32_t number,
                                      const PresetRemoval& how, std::int32_t* voicesRemoved,
                                      std::int32_t* samplesRemoved) {
  if (voicesRemoved != nullptr) *voicesRemoved = 0;
  if (samplesRemoved != nullptr) *samplesRemoved = 0;
  if (bank == nullptr) return MakeResult(1224, 'F', "Bank is empty, does not exist. Preset can not be removed");
  auto at = std::find_if(bank->presets.begin(), bank->presets.end(),
                         [number](const PresetNode& n) { return n.preset && n.preset->number == number; });
  if (at == bank->presets.end())
    return MakeResult(1225, 'F', Format("Preset %d not found - preset can not be removed", number));
  // The erase must come before the search for unplayed voices, or the removed preset would still
  // count as their user.
  bank->presets.erase(at);
  if (bank->currentPreset == number) bank->currentPreset = -1;
  for (PresetNode& node : bank->presets)
    if (node.preset && node.preset->status != kItemEmpty) DropPresetLinks(*node.preset, number);

  std::int32_t voices = 0, samples = 0;
  std::vector<std::int32_t> unused;
  // Numbers are gathered before anything is removed, since RemoveVoice receives the bank and may
  // change the list being walked. A voice that was already unplayed before this call is gathered
  // too.
  for (const InternalVoice& v : bank->voices)
    if (!VoicePlayed(*bank, v.number)) unused.push_back(v.number);
  for (std::int32_t v : unused) {
    std::int32_t vr = 0, sr = 0;
    ResultRecord r = RemoveVoice(ctx, bank, v, 2, how.passed1, how.passed2, &vr, &sr);
    if (!r.ok()) return r;
    voices += vr;
    samples += sr;
  }
  bank->presetCount = std::max(bank->presetCount - 1, 0);
  // Runs before renumbering, so the number stored here is the front preset's old one. An empty
  // list leaves -1.
  if (bank->currentPreset == -1 && !bank->presets.empty() && bank->presets.front().preset)
    bank->currentPreset = bank->presets.front().preset->number;
  if (how.renumberMode != 2) {
    ResultRecord r = RenumberBank(ctx, *bank, how.renumberMode);
    if (!r.ok()) return r;
  }
  if (voicesRemoved != nullptr) *voicesRemoved = voices;
  if (samplesRemoved != nullptr) *samplesRemoved = samples;
  return InitResultRecord();
}

// The free number is the smallest one from 0 that no preset holds, whatever its status; the source
// number is one past the highest. Presets 0, 1 and 3 with sources 4, 9 and 6 give 2 and 10, and a
// bank without presets gives 0 and 0.
ResultRecord GetFreePresetNumbers(CallContext&, const InternalBank& bank, std::int32_t* freeNumber,
                                  std::int32_t* nextSourceNumber) {
  std::vector<std::int32_t> numbers;
  std::int32_t highestSource = -1;
  for (const PresetNode& node : bank.presets)
    if (node.preset) {
      numbers.push_back(node.preset->number);
      highestSource = std::max(highestSource, node.preset->sourceNumber);
    }
  std::int32_t free = 0;
  while (std::find(numbers.begin(), numbers.end(), free) != numbers.end()) ++free;
  if (freeNumber != nullptr) *freeNumber = free;
  if (nextSourceNumber != nullptr) *nextSourceNumber = highestSource + 1;
  return InitResultRecord();
}

// The count is of sounding keys, not of the distance between the ends: keys 10 to 12 and key 20
// give count 4, first 10, last 20.
ResultRecord GetPresetKeySpan(CallContext& ctx, const InternalPreset& preset, PresetKeySpan* span) {
  PresetKeySpan s;
  bool active = false;
  // Starting at -1 lets leading keys without a voicegroup pass with no lookup, as inactive.
  std::int32_t previous = -1;
  const InternalVoicegroup* area = nullptr;
  for (int k = 0; k < kPresetKeyCount; ++k) {
    const std::int32_t entry = preset.keyMap[static_cast<std::size_t>(k)];
    if (entry != previous) {
      const InternalVoicegroup* g = FindVoicegroup(ctx, preset, entry);
      if (g != nullptr) {
        // A valid voicegroup whose two voices are both -1 is silent, so its keys are not counted.
        active = g->status == kItemValid && (g->priVoice != -1 || g->secVoice != -1);
        area = g;
      } else if (entry == -1) {
        // A key that names no key area plays nothing.
        active = false;
      }
      previous = entry;
    }
    // Active becomes true only where area is set as well, so area is not null below.
    if (!active) continue;
    ++s.count;
    if (s.first == -1) s.first = k;
    s.last = k;
    if (area->priVoice != -1) s.hasPri = 1;
    if (area->secVoice != -1) s.hasSec = 1;
  }
  if (span != nullptr) *span = s;
  return InitResultRecord();
}

ResultRecord CountKeyRangeVoicegroups(CallContext& ctx, const InternalPreset& preset, SamplerType targetSamplerType,
                                      int* count) {
  int low = 0, high = 0;
  ResultRecord r = KeyRangeOf(ctx, targetSamplerType, &low, &high);
  if (!r.ok()) return r;
  if (count != nullptr) *count = static_cast<int>(KeyRangeAreas(preset, low, high).size());
  return r;
}

ResultRecord CountKeyRangeSamples(CallContext& ctx, const InternalPreset& preset, const InternalBank& bank,
                                  SamplerType targetSamplerType, int* count) {
  int low = 0, high = 0;
  ResultRecord r = KeyRangeOf(ctx, targetSamplerType, &low, &high);
  if (!r.ok()) return r;
  // One mark per position in bank.samples makes shared samples count once: voices 3 and 4 both
  // playing sample 7 add 1.
  std::vector<bool> marked(bank.samples.size(), false);
  for (const InternalVoicegroup* g : KeyRangeAreas(preset, low, high))
    for (std::int32_t v : {g->priVoice, g->secVoice}) {
      if (v == -1) continue;
      const InternalVoice* voice = FindVoice(ctx, bank, v, -1, -1);
      // A missing voice ends the count with an error, whereas a sample number that matches nothing
      // simply marks nothing.
      if (voice == nullptr) return MakeResult(1212, 'F', Format("Voice %d not found in voicelist.", v));
      if (voice->status != kItemValid) continue;
      const std::int32_t sample = voice->parameters[kVoiceSampleNumber];
      for (std::size_t i = 0; i < bank.samples.size(); ++i)
        if (bank.samples[i].number == sample) {
          marked[i] = true;
          break;
        }
    }
  if (count != nullptr) *count = static_cast<int>(std::count(marked.begin(), marked.end(), true));
  return r;
}

ResultRecord CollectPresetWavNames(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                                   std::vector<DisplayNameNode>* names, int* count) {
  std::vector<DisplayNameNode> list;
  // Looked up here because the loop reads keyMap itself, before GetKeyLayerItems makes its own
  // check.
  const PresetNode* node = FindPreset(ctx, bank, presetNumber, -1);
  if (node == nullptr || !node->preset)
    return MakeResult(kPresetNotInBank, Format(kPresetNotInBankText, presetNumber, bank.name.c_str()));
  for (int k = 0; k < kPresetKeyCount; ++k)
    for (int layer = 0; layer < 2; ++layer) {
      // A key that names no key area plays no file; it is no failure here.
      if (node->preset->keyMap[static_cast<std::size_t>(k)] == -1) continue;
      KeyLayerItems items;
      ResultRecord r = GetKeyLayerItems(ctx, bank, presetNumber, layer, k, &items);
      // Results are built in a local list, so a failure leaves both outs as the caller had them.
      if (!r.ok()) return r;
      if (items.sampleFound != 1) continue;
      const std::size_t slash = items.sample.wavPath.find_last_of('\\');
      const std::string name = slash == std::string::npos ? items.sample.wavPath : items.sample.wavPath.substr(slash + 1);
      // The first sample to reach a name keeps the entry; a later one whose name differs only in
      // case or folder is passed over.
      if (std::any_of(list.begin(), list.end(),
                      [&](const DisplayNameNode& n) { return CompareNamesNoCase(ctx, n.name, name) == 0; }))
        continue;
      DisplayNameNode node;
      r = InitNameNode(ctx, name, node);
      if (!r.ok()) return r;
      node.ownerValue1 = static_cast<std::int32_t>(list.size());
      node.ownerValue2 = items.sample.number;
      list.push_back(std::move(node));
    }
  if (count != nullptr) *count = static_cast<int>(list.size());
  if (names != nullptr) *names = std::move(list);
  return InitResultRecord();
}

// Follows key, voicegroup, voice and sample in turn, copying each item out. A voice or sample
// number of -1 ends the walk with success and its flag at 0, while a number that finds nothing is
// an error.
ResultRecord GetKeyLayerItems(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber, int layer,
                              int key, KeyLayerItems* items) {
  // What was found before a failure stays in the outs.
  KeyLayerItems local;
  KeyLayerItems& got = items != nullptr ? *items : local;
  // Only the flags are reset. With a reused struct the items may still hold an earlier call's
  // data, so read an item only when its flag is 1.
  got.voicegroupFound = got.voiceFound = got.sampleFound = 0;
  const PresetNode* node = FindPreset(ctx, bank, presetNumber, -1);
  if (node == nullptr || !node->preset)
    return MakeResult(kPresetNotInBank, Format(kPresetNotInBankText, presetNumber, bank.name.c_str()));
  const InternalPreset& preset = *node->preset;
  // A key outside 0..87 is treated as one without a voicegroup and ends in error 1218 with entry
  // -1.
  const std::int32_t entry =
      key >= 0 && key < kPresetKeyCount ? preset.keyMap[static_cast<std::size_t>(key)] : -1;
  const InternalVoicegroup* g = entry == -1 ? nullptr : FindVoicegroup(ctx, preset, entry);
  if (g == nullptr)
    return MakeResult(1218, 'E', Format("Voicegroup %d not found in preset %d of emu bank %s", entry, presetNumber,
                                        bank.name.c_str()));
  got.voicegroup = *g;
  got.voicegroupFound = 1;
  // Any layer other than 0 selects the SEC voice.
  const std::int32_t v = layer == 0 ? g->priVoice : g->secVoice;
  if (v != -1) {
    const InternalVoice* voice = FindVoice(ctx, bank, v, -1, -1);
    if (voice == nullptr)
      return MakeResult(1219, 'E', Format("Voice %d of voicegroup %d in preset %d not found in emu bank %s", v, entry,
                                          presetNumber, bank.name.c_str()));
    got.voice = *voice;
    got.voiceFound = 1;
    const std::int32_t s = voice->parameters[kVoiceSampleNumber];
    if (s != -1) {
      const InternalSample* sample = FindSample(ctx, bank, s);
      if (sample == nullptr)
        return MakeResult(1220, 'E',
                          Format("Sample %d of voice %d of voicegroup %d in preset %d not found in emu bank %s", s, v,
                                 entry, presetNumber, bank.name.c_str()));
      got.sample = *sample;
      got.sampleFound = 1;
    }
  }
  return InitResultRecord();
}

} // namespace qorv
