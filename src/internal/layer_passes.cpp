#include "internal/layer_passes.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"
#include "internal/preset_controls.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::size_t kNameCut = 30;

struct VoiceUseRecord {
  std::int32_t newVoice = -1;
  std::int32_t sourceVoice = -1;
  std::array<std::int32_t, kVoiceSlotWords> settings{-1, -1, -1, -1, -1};
  std::int32_t output = -1;
};

bool SameUse(const VoiceUseRecord& a, const std::array<std::int32_t, kVoiceSlotWords>& slot, std::int32_t output,
             int strict) {
  for (std::size_t i = 0; i < 4; ++i)
    if (a.settings[i] != slot[i]) return false;
  return strict == 0 || (a.settings[4] == slot[4] && a.output == output);
}

} // namespace

ResultRecord GetVoiceSampleChannels(CallContext& ctx, const InternalBank& bank, std::int32_t voiceNumber,
                                    int* kind) {
  if (kind != nullptr) *kind = 0;
  const InternalVoice* voice = FindVoice(ctx, bank, voiceNumber, -1, -1);
  if (voice == nullptr) return MakeResult(927, 'E', Format("Voice %d not found in Emu voice list.", voiceNumber));
  if (voice->status != kItemValid)
    return MakeResult(928, 'E',
                      Format("Sample of voice %d can not be verified because voice is invalid.", voiceNumber));
  const InternalSample* sample = FindSample(ctx, bank, VoiceSample(*voice));
  if (sample == nullptr)
    return MakeResult(929, 'E', Format("Sample %d not found in Emu sample list.", VoiceSample(*voice)));
  if (sample->status != kItemValid)
    return MakeResult(930, 'E', "Sample can not be verified because it is invalid.");
  if (kind != nullptr) *kind = sample->channels == 2 ? 2 : 0;
  return InitResultRecord();
}

ResultRecord SplitVoicesByLayerSettings(CallContext&, InternalBank& bank, int strict) {
  if (bank.voices.empty()) return InitResultRecord();
  std::int32_t next = 0;
  for (const InternalVoice& v : bank.voices) next = std::max(next, v.number + 1);
  std::vector<VoiceUseRecord> uses;
  for (const InternalVoice& voice : bank.voices) {
    for (PresetNode& node : bank.presets) {
      InternalPreset* preset = PresetOf(node);
      if (preset == nullptr) continue;
      for (InternalVoicegroup& g : preset->voicegroups) {
        if (g.status != kItemValid) continue;
        for (int layer = 0; layer < 2; ++layer) {
          std::int32_t& number = layer == 0 ? g.priVoice : g.secVoice;
          if (number != voice.number) continue;
          const auto& slot = layer == 0 ? g.priSlot : g.secSlot;
          const std::int32_t output = layer == 0 ? g.priSubmix : g.secSubmix;
          bool any = false;
          const VoiceUseRecord* equal = nullptr;
          for (const VoiceUseRecord& u : uses) {
            if (u.sourceVoice != voice.number) continue;
            any = true;
            if (equal == nullptr && SameUse(u, slot, output, strict)) equal = &u;
          }
          if (equal != nullptr) {
            number = equal->newVoice;
            continue;
          }
          VoiceUseRecord use;
          use.sourceVoice = voice.number;
          use.settings = slot;
          use.output = output;
          use.newVoice = any ? next++ : voice.number;
          number = use.newVoice;
          uses.push_back(use);
        }
      }
    }
  }
  std::vector<InternalVoice> rebuilt;
  for (const VoiceUseRecord& use : uses) {
    for (const InternalVoice& v : bank.voices)
      if (v.number == use.sourceVoice) {
        rebuilt.push_back(v);
        rebuilt.back().number = use.newVoice;
        break;
      }
  }
  for (const InternalVoice& v : bank.voices) {
    const bool named = std::any_of(uses.begin(), uses.end(),
                                   [&](const VoiceUseRecord& u) { return u.sourceVoice == v.number; });
    if (!named) rebuilt.push_back(v);
  }
  // The added voices count with the others.
  bank.voiceCount += static_cast<std::int32_t>(rebuilt.size()) - static_cast<std::int32_t>(bank.voices.size());
  bank.voices = std::move(rebuilt);
  return InitResultRecord();
}

ResultRecord AddChorusCompanionVoices(CallContext& ctx, InternalBank& bank, int* allTranslated) {
  int all = 1;
  std::int32_t next = 0;
  for (const InternalVoice& v : bank.voices) next = std::max(next, v.number + 1);
  std::vector<InternalVoice> companions;
  for (const InternalVoice& voice : bank.voices) {
    if (voice.status == kItemEmpty) continue;
    int kind = 0;
    if (voice.parameters[29] == 1 && voice.parameters[30] != 0) {
      kind = 1;
    } else if (Prefs().FxToVoiceConversion == 1) {
      bool every = true, anyUser = false;
      for (const PresetNode& node : bank.presets) {
        const InternalPreset* preset = PresetOf(node);
        if (preset == nullptr || preset->status == kItemEmpty) continue;
        const bool plays = std::any_of(preset->voicegroups.begin(), preset->voicegroups.end(),
                                       [&](const InternalVoicegroup& g) {
                                         return g.status != kItemEmpty &&
                                                (g.priVoice == voice.number || g.secVoice == voice.number);
                                       });
        if (!plays) continue;
        anyUser = true;
        std::int32_t amount = 0;
        if (GetPresetControlAmount(ctx, 0, -1, 100, *preset, &amount) == 0 || amount == 0) every = false;
      }
      if (anyUser && every) kind = 2;
    }
    if (kind == 0) continue;
    bool given = false;
    for (PresetNode& node : bank.presets) {
      InternalPreset* preset = PresetOf(node);
      if (preset == nullptr || preset->status == kItemEmpty) continue;
      for (InternalVoicegroup& g : preset->voicegroups) {
        if (g.status == kItemEmpty) continue;
        if (g.priVoice == voice.number && g.secVoice == -1) {
          g.secVoice = next;
          g.secSlot = g.priSlot;
        } else if (g.secVoice == voice.number && g.priVoice == -1) {
          g.priVoice = next;
          g.priSlot = g.secSlot;
        } else {
          if (g.priVoice == voice.number || g.secVoice == voice.number) all = 0;
          continue;
        }
        g.voiceMode = 1;
        g.crossfadeDirection = 0;
        g.crossfadeType = 0;
        given = true;
      }
    }
    if (!given) continue;
    InternalVoice companion = voice;
    companion.number = next++;
    companion.parameters[29] = -2;
    if (kind == 2) companion.parameters[30] = 20;
    companion.name = ("C-" + voice.name).substr(0, kNameCut);
    companions.push_back(companion);
  }
  for (InternalVoice& c : companions) bank.voices.push_back(std::move(c));
  bank.voiceCount += static_cast<std::int32_t>(companions.size());
  if (allTranslated != nullptr) *allTranslated = all;
  return InitResultRecord();
}

} // namespace qorv
