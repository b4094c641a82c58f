/*
 * Settles for each valid voicegroup of a valid preset whether its PRI voice, its SEC voice or both
 * stay, and clears the number of a layer that goes. While the presets are walked, kept voices,
 * their samples, the voicegroups and the presets carry the in-use mark on top of the valid status.
 * Whatever is still plainly valid afterwards was not chosen, and the closing reset of the marks
 * tells the two apart. A layer left out is noted in its preset for each key that played it.
 */
#include "internal/layout_voice_choice.h"

#include "internal/bank_fields.h"
#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "internal/marking_passes.h"
#include "internal/voice_layers.h"

namespace qorv {

namespace {

constexpr std::int32_t kVoiceChosen = kItemValid + kItemInUseMark;

bool IsUsableVoice(CallContext& ctx, const InternalBank& bank, std::int32_t voiceNumber) {
  if (voiceNumber == -1) return false;
  const InternalVoice* v = FindVoice(ctx, bank, voiceNumber, -1, -1);
  // A voice or sample shared with an earlier voicegroup already carries the mark, so both statuses
  // count as usable.
  if (v == nullptr || (v->status != kItemValid && v->status != kVoiceChosen)) return false;
  const InternalSample* s = FindSample(ctx, bank, VoiceSample(*v));
  return s != nullptr && (s->status == kItemValid || s->status == kVoiceChosen);
}

// The keys of the preset that play the voicegroup lose the voice left out
// (or whose sample is too large for the target): noted with its sample, for
// the report.
void NoteLeftOutVoice(CallContext& ctx, const InternalBank& bank, InternalPreset& preset, const InternalVoicegroup& g,
                      std::int32_t voiceNumber) {
  const InternalVoice* v = voiceNumber == -1 ? nullptr : FindVoice(ctx, bank, voiceNumber, -1, -1);
  if (!IsUsableVoice(ctx, bank, voiceNumber) && (v == nullptr || v->status != kItemSampleTooLarge)) return;
  const InternalSample* s = v != nullptr ? FindSample(ctx, bank, VoiceSample(*v)) : nullptr;
  if (s == nullptr) return;
  for (std::size_t key = 0; key < preset.keyMap.size(); ++key)
    if (preset.keyMap[key] == g.number)
      preset.leftOutLayers.push_back({.key = static_cast<std::int32_t>(key), .sampleSource = s->sourceNumber});
}

} // namespace

ResultRecord ChooseEmuIVoices(CallContext& ctx, InternalBank& bank, int layerMode, int stereoMode) {
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    bool anyChoice = false;
    for (InternalVoicegroup& g : preset->voicegroups) {
      if (g.status != kItemValid) continue;
      bool pri = false, sec = false;
      // A stereo pair skips layerMode only when the check succeeds and finds it possible;
      // otherwise the voicegroup is treated like the rest.
      if (stereoMode == 1 && g.voiceMode == 1 && g.priVoice != -1 && g.secVoice != -1) {
        int possible = 0;
        if (CheckVoicegroupVoices(ctx, bank, g, &possible).ok() && possible == 1) pri = sec = true;
      }
      if (!pri && !sec) {
        // Modes 1 and 3 prefer PRI or SEC and fall back to the other layer, which need only be
        // named, not usable; mode 2 takes SEC alone and other values PRI alone.
        switch (layerMode) {
        case 1:
          if (IsUsableVoice(ctx, bank, g.priVoice)) pri = true;
          else sec = g.secVoice != -1;
          break;
        case 2: sec = g.secVoice != -1; break;
        case 3:
          if (IsUsableVoice(ctx, bank, g.secVoice)) sec = true;
          else pri = g.priVoice != -1;
          break;
        default: pri = g.priVoice != -1; break;
        }
      }
      // The notes need the voice numbers, so they come before the left-out layers are set to -1
      // below.
      if (!pri && sec) NoteLeftOutVoice(ctx, bank, *preset, g, g.priVoice);
      if (pri && !sec) NoteLeftOutVoice(ctx, bank, *preset, g, g.secVoice);
      for (InternalVoice& v : bank.voices) {
        if (v.status != kItemValid || !((pri && v.number == g.priVoice) || (sec && v.number == g.secVoice))) continue;
        v.status = kVoiceChosen;
        for (InternalSample& s : bank.samples)
          if (s.status == kItemValid && s.number == VoiceSample(v)) s.status = kVoiceChosen;
      }
      g.status = kVoiceChosen;
      if (!pri) g.priVoice = -1;
      if (!sec) g.secVoice = -1;
      anyChoice = anyChoice || pri || sec;
    }
    if (anyChoice) preset->status += kItemInUseMark;
  }
  return ResetStatusMarks(ctx, bank, kItemNotChosenByRequest);
}

} // namespace qorv
