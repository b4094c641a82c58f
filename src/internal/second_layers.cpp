/*
 * Reduces two-voice voicegroups of a preset to their first voice, after noting for each key that
 * played the second one which source sample is lost. The bank itself is only read.
 */
#include "internal/second_layers.h"

#include "internal/bank_fields.h"
#include "internal/item_lookup.h"

namespace qorv {

bool LeaveOutSecondLayers(const InternalBank& bank, const ItemsByNumber& items, InternalPreset& preset, bool stereo) {
  bool left = false;
  for (InternalVoicegroup& g : preset.voicegroups) {
    if (g.status >= kItemUnused || g.priVoice == -1 || g.secVoice == -1 || g.secVoice == g.priVoice) continue;
    if (g.voiceMode == 1 && !stereo) continue;
    // Stays -1 when the voice or its sample is not found. A voice's own sample settings win over
    // the sample it names.
    std::int32_t source = -1;
    // The first voice and sample of their numbers, in list order.
    if (const std::span<const std::size_t> v = items.Voices(g.secVoice); !v.empty()) {
      const InternalVoice& voice = bank.voices[v.front()];
      if (HasOwnSample(voice)) source = voice.ownSample.sourceNumber;
      else if (const InternalSample* s = items.Sample(bank, VoiceSample(voice)); s != nullptr) source = s->sourceNumber;
    }
    // If keys 60 and 61 map to this voicegroup, two entries are added.
    for (std::size_t key = 0; key < preset.keyMap.size(); ++key)
      if (preset.keyMap[key] == g.number)
        preset.leftOutLayers.push_back({.key = static_cast<std::int32_t>(key), .sampleSource = source});
    g.secVoice = -1;
    g.voiceMode = 0;
    g.crossfadeType = 0;
    left = true;
  }
  return left;
}

} // namespace qorv
