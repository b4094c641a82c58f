#include "internal/second_layers.h"

#include <unordered_map>

#include "internal/bank_fields.h"

namespace qorv {

bool LeaveOutSecondLayers(const InternalBank& bank, InternalPreset& preset, bool stereo) {
  std::unordered_map<std::int32_t, const InternalVoice*> voices;
  for (const InternalVoice& v : bank.voices) voices.emplace(v.number, &v);
  std::unordered_map<std::int32_t, std::int32_t> sourceOf;
  for (const InternalSample& s : bank.samples) sourceOf.emplace(s.number, s.sourceNumber);
  bool left = false;
  for (InternalVoicegroup& g : preset.voicegroups) {
    if (g.status >= kItemUnused || g.priVoice == -1 || g.secVoice == -1 || g.secVoice == g.priVoice) continue;
    if (g.voiceMode == 1 && !stereo) continue;
    std::int32_t source = -1;
    if (const auto v = voices.find(g.secVoice); v != voices.end()) {
      if (HasOwnSample(*v->second)) source = v->second->ownSample.sourceNumber;
      else if (const auto s = sourceOf.find(VoiceSample(*v->second)); s != sourceOf.end()) source = s->second;
    }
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
