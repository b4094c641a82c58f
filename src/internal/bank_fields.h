// The fields of the internal bank records that the bank services read under
// their working names: a voice's sample and own-sample flag are voice
// parameters, a preset's links are preset parameters, and the bank header
// keeps its current sample, sequence count and sequencer data size in words
// whose meaning the header leaves to the bank under construction.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "records/internal_bank.h"

namespace qorv {

inline constexpr int kPresetLinkCount = 48;
inline constexpr int kPresetFirstLink = 49;
inline constexpr int kPresetMaxLinks = 4;

inline std::int32_t& VoiceSample(InternalVoice& voice) { return voice.parameters[kVoiceSampleNumber]; }
inline std::int32_t VoiceSample(const InternalVoice& voice) { return voice.parameters[kVoiceSampleNumber]; }
inline bool HasOwnSample(const InternalVoice& voice) { return voice.parameters[kVoiceOwnSampleUsed] == 1; }

// A voice's fine tuning in cents, and the word before it that a WAV
// assignment sets to the target's default.
inline constexpr int kVoiceFineTuning = 26;
inline constexpr int kVoiceTargetDefaultWord = 25;
inline std::int32_t& VoiceTuning(InternalVoice& voice) { return voice.parameters[kVoiceFineTuning]; }
inline std::int32_t VoiceTuning(const InternalVoice& voice) { return voice.parameters[kVoiceFineTuning]; }
// Moves a voice's tuning by cents that need not be whole (its sample's
// points declared at another rate): its whole-cent tuning takes the nearest
// to what it should play at, the fraction left carried on with it.
inline void MoveVoiceTuning(InternalVoice& voice, double cents) {
  const double wanted = cents + voice.tuningCentsLeft;
  const auto whole = static_cast<std::int32_t>(std::lround(wanted));
  VoiceTuning(voice) += whole;
  voice.tuningCentsLeft = wanted - whole;
}

// The words of a key-area slot (0 PRI, any other SEC): its transposition
// setting and its original key.
inline constexpr int kVoiceSlotTransposition = 0;
inline constexpr int kVoiceSlotOriginalKey = 1;
inline std::array<std::int32_t, kVoiceSlotWords>& SlotWords(InternalVoicegroup& g, int slot) {
  return slot == 0 ? g.priSlot : g.secSlot;
}
inline const std::array<std::int32_t, kVoiceSlotWords>& SlotWords(const InternalVoicegroup& g, int slot) {
  return slot == 0 ? g.priSlot : g.secSlot;
}
// The slot words of the voicegroup of a preset's key that plays the voice;
// null where none does.
inline const std::array<std::int32_t, kVoiceSlotWords>* KeySlotOf(const InternalPreset& preset, const InternalVoice& v, int key) {
  const std::int32_t group = key >= 0 && key < kPresetKeyCount ? preset.keyMap[static_cast<std::size_t>(key)] : -1;
  for (const InternalVoicegroup& g : preset.voicegroups)
    if (group >= 0 && g.number == group && (g.priVoice == v.number || g.secVoice == v.number))
      return g.priVoice == v.number ? &g.priSlot : &g.secSlot;
  return nullptr;
}

// The cents from its sample's own pitch at which the source plays a key
// (a preset's) through a voice, as its zone's step from key to key gives
// it; false where no voicegroup of the key plays the voice.
inline bool SourceKeyCents(const InternalPreset& preset, const InternalVoice& v, int key, double* cents) {
  const auto* side = KeySlotOf(preset, v, key);
  if (side == nullptr) return false;
  const bool follows = (*side)[kVoiceSlotTransposition] == 0;
  *cents = VoiceTuning(v) + (follows ? 100.0 * (key - (*side)[kVoiceSlotOriginalKey]) : 0.0) + KeyScaleCentsOff(v, key + 21, follows);
  return true;
}

inline std::int32_t& SlotVoice(InternalVoicegroup& g, int slot) { return slot == 0 ? g.priVoice : g.secVoice; }
inline std::int32_t SlotVoice(const InternalVoicegroup& g, int slot) { return slot == 0 ? g.priVoice : g.secVoice; }

// The number of link entries in use, held to the four the preset has.
inline int PresetLinkCount(const InternalPreset& preset) {
  return std::clamp<std::int32_t>(preset.parameters[kPresetLinkCount], 0, kPresetMaxLinks);
}

inline std::int32_t& CurrentSample(InternalBank& bank) { return bank.carriedHeaderWord3; }
inline std::int32_t CurrentSample(const InternalBank& bank) { return bank.carriedHeaderWord3; }
inline std::int32_t& SequencerDataSize(InternalBank& bank) { return bank.carriedHeaderWord1; }
inline std::int32_t SequencerDataSize(const InternalBank& bank) { return bank.carriedHeaderWord1; }
inline std::int32_t SequenceCount(const InternalBank& bank) { return bank.reservedWord; }
inline std::int32_t& TotalSampleWords(InternalBank& bank) { return bank.totalSampleLength; }
inline std::int32_t TotalSampleWords(const InternalBank& bank) { return bank.totalSampleLength; }

// Status filters of the counting services: 1 admits only valid items, any
// other value every item without a reason (in-use marks included).
inline bool StatusAdmitted(int filter, std::int32_t status) {
  return filter == 1 ? status == kItemValid : status >= 0 && status <= 499;
}

// A preset node's preset, nullptr for an empty node.
inline InternalPreset* PresetOf(PresetNode& node) { return node.preset ? &*node.preset : nullptr; }
inline const InternalPreset* PresetOf(const PresetNode& node) { return node.preset ? &*node.preset : nullptr; }

} // namespace qorv

namespace qorv {

// The bank's header alone: every field but the three lists.
inline InternalBank BankHeaderOf(const InternalBank& bank) {
  InternalBank header;
  header.number = bank.number;
  header.name = bank.name;
  header.sourceName = bank.sourceName;
  header.carriedHeaderWord1 = bank.carriedHeaderWord1;
  header.totalSampleLength = bank.totalSampleLength;
  header.currentPreset = bank.currentPreset;
  header.carriedHeaderWord2 = bank.carriedHeaderWord2;
  header.carriedHeaderWord3 = bank.carriedHeaderWord3;
  header.currentVoice = bank.currentVoice;
  header.sampleCount = bank.sampleCount;
  header.presetCount = bank.presetCount;
  header.voiceCount = bank.voiceCount;
  header.reservedWord = bank.reservedWord;
  header.status = bank.status;
  header.backupFlag = bank.backupFlag;
  return header;
}

// The bank's valid presets by source number and voices by source ids, as
// a target's presets and voices name them.
inline std::pair<std::map<std::int32_t, const InternalPreset*>,
                 std::map<std::pair<std::int32_t, std::int32_t>, const InternalVoice*>>
SourceItemsOf(const InternalBank& bank) {
  std::map<std::int32_t, const InternalPreset*> presets;
  for (const PresetNode& node : bank.presets)
    if (node.preset && node.preset->status == kItemValid) presets.emplace(node.preset->sourceNumber, &*node.preset);
  std::map<std::pair<std::int32_t, std::int32_t>, const InternalVoice*> voiceOf;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) voiceOf.emplace(std::pair{v.sourcePresetNumber, v.sourceVoiceNumber}, &v);
  return {std::move(presets), std::move(voiceOf)};
}

} // namespace qorv
