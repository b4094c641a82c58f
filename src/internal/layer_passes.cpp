/*
 * Fits the voices of a bank to the way its layers play them, and tells whether a voice's sample is
 * stereo. SplitVoicesByLayerSettings gives each distinct set of slot settings its own copy of a
 * voice; AddChorusCompanionVoices fills the free layer beside certain voices with a second one.
 * Both number new voices from one above the highest number, write those numbers into the
 * voicegroups first, and bring the voice list and voiceCount into line at the end.
 */
#include "internal/layer_passes.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/format.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"
#include "internal/preset_controls.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Longest companion name; the "C-" in front counts, leaving at most 28 characters of the voice's
// own name.
constexpr std::size_t kNameCut = 30;

// One distinct way a voice is played, with the voice number that stands for it.
struct VoiceUseRecord {
  std::int32_t newVoice = -1;
  std::int32_t sourceVoice = -1;
  std::array<std::int32_t, kVoiceSlotWords> settings{-1, -1, -1, -1, -1};
  std::int32_t output = -1;
};

// The first four slot words always count. With strict 0, slots that differ only in the fifth word
// or the output share a voice.
bool SameUse(const VoiceUseRecord& a, const std::array<std::int32_t, kVoiceSlotWords>& slot, std::int32_t output,
             int strict) {
  for (std::size_t i = 0; i < 4; ++i)
    if (a.settings[i] != slot[i]) return false;
  return strict == 0 || (a.settings[4] == slot[4] && a.output == output);
}

} // namespace

// An error leaves *kind at 0, the same value as a valid sample that does not have two channels, so
// the result must be checked first.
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

// If slots play voice 3 with settings A, B and A and the highest number is 9, the first keeps 3,
// the second gets 10 and the third shares 3 again. The two voices then differ only in number.
ResultRecord SplitVoicesByLayerSettings(CallContext&, InternalBank& bank, int strict) {
  if (bank.voices.empty()) return InitResultRecord();
  std::int32_t next = 0;
  for (const InternalVoice& v : bank.voices) next = std::max(next, v.number + 1);
  // The slots of the valid voicegroups by the voice they play, in preset,
  // voicegroup and layer order. A slot takes its voice's number or a new
  // one, which no voice of the list has: a slot is met under its first
  // number alone, and a second voice of that number changes nothing.
  struct Slot {
    // Points into the voicegroup, so writing through it renumbers the layer; no voicegroup list
    // may change size while slots are held.
    std::int32_t* number;
    const std::array<std::int32_t, kVoiceSlotWords>* settings;
    std::int32_t output;
  };
  std::unordered_map<std::int32_t, std::vector<Slot>> slotsOf;
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr) continue;
    for (InternalVoicegroup& g : preset->voicegroups) {
      if (g.status != kItemValid) continue;
      slotsOf[g.priVoice].push_back({&g.priVoice, &g.priSlot, g.priSubmix});
      slotsOf[g.secVoice].push_back({&g.secVoice, &g.secSlot, g.secSubmix});
    }
  }
  std::vector<VoiceUseRecord> uses;
  std::unordered_map<std::int32_t, std::vector<std::size_t>> usesOf; // by source voice, in order
  std::unordered_set<std::int32_t> done;
  for (const InternalVoice& voice : bank.voices) {
    if (!done.insert(voice.number).second) continue;
    const auto slots = slotsOf.find(voice.number);
    if (slots == slotsOf.end()) continue;
    // The entry is made only once a slot plays the voice, because the rebuild takes a number
    // missing here as unplayed.
    std::vector<std::size_t>& own = usesOf[voice.number];
    for (const Slot& slot : slots->second) {
      const VoiceUseRecord* equal = nullptr;
      for (const std::size_t u : own)
        if (SameUse(uses[u], *slot.settings, slot.output, strict)) {
          equal = &uses[u];
          break;
        }
      if (equal != nullptr) {
        *slot.number = equal->newVoice;
        continue;
      }
      VoiceUseRecord use;
      use.sourceVoice = voice.number;
      use.settings = *slot.settings;
      use.output = slot.output;
      // The first use keeps the number, so a voice played in just one way is not renumbered.
      use.newVoice = !own.empty() ? next++ : voice.number;
      *slot.number = use.newVoice;
      own.push_back(uses.size());
      uses.push_back(use);
    }
  }
  // The first voice of each number, and the numbers that uses name.
  std::unordered_map<std::int32_t, const InternalVoice*> firstOf;
  for (const InternalVoice& v : bank.voices) firstOf.emplace(v.number, &v);
  std::vector<InternalVoice> rebuilt;
  for (const VoiceUseRecord& use : uses) {
    const auto first = firstOf.find(use.sourceVoice);
    if (first == firstOf.end()) continue;
    rebuilt.push_back(*first->second);
    rebuilt.back().number = use.newVoice;
  }
  // Unplayed voices follow the played ones, numbers unchanged. A further voice with a played
  // number is not carried over, as the first stands for it.
  for (const InternalVoice& v : bank.voices)
    if (usesOf.count(v.number) == 0 || usesOf.at(v.number).empty()) rebuilt.push_back(v);
  // The added voices count with the others.
  bank.voiceCount += static_cast<std::int32_t>(rebuilt.size()) - static_cast<std::int32_t>(bank.voices.size());
  // firstOf points into the old list, so it is replaced only after the last copy.
  bank.voices = std::move(rebuilt);
  return InitResultRecord();
}

// A voice gets a companion through its own parameters (kind 1) or, with the preference at 1, when
// every preset playing it has a control amount other than 0 (kind 2). *allTranslated becomes 0
// when a voicegroup playing such a voice has no free layer.
ResultRecord AddChorusCompanionVoices(CallContext& ctx, InternalBank& bank, int* allTranslated) {
  int all = 1;
  std::int32_t next = 0;
  for (const InternalVoice& v : bank.voices) next = std::max(next, v.number + 1);
  std::vector<InternalVoice> companions;
  // The presets that play each voice number, in bank order: the groups are
  // given companions only in slots that held -1, so only -1 is looked up
  // among the groups as they are.
  std::unordered_map<std::int32_t, std::vector<const InternalPreset*>> playersOf;
  if (Prefs().FxToVoiceConversion == 1)
    for (const PresetNode& node : bank.presets) {
      const InternalPreset* preset = PresetOf(node);
      if (preset == nullptr || preset->status == kItemEmpty) continue;
      for (const InternalVoicegroup& g : preset->voicegroups) {
        if (g.status == kItemEmpty) continue;
        for (const std::int32_t number : {g.priVoice, g.secVoice}) {
          std::vector<const InternalPreset*>& players = playersOf[number];
          // Presets come one after another, so a look at the last entry is enough to list each
          // once.
          if (players.empty() || players.back() != preset) players.push_back(preset);
        }
      }
    }
  for (const InternalVoice& voice : bank.voices) {
    if (voice.status == kItemEmpty) continue;
    int kind = 0;
    if (voice.parameters[29] == 1 && voice.parameters[30] != 0) {
      kind = 1;
    } else if (Prefs().FxToVoiceConversion == 1) {
      // `every` starts true, so `anyUser` keeps a voice that no preset plays from becoming kind 2.
      bool every = true, anyUser = false;
      std::vector<const InternalPreset*> players;
      if (voice.number != -1) {
        const auto known = playersOf.find(voice.number);
        if (known != playersOf.end()) players = known->second;
      } else {
        for (const PresetNode& node : bank.presets) {
          const InternalPreset* preset = PresetOf(node);
          if (preset != nullptr && preset->status != kItemEmpty &&
              std::any_of(preset->voicegroups.begin(), preset->voicegroups.end(), [](const InternalVoicegroup& g) {
                return g.status != kItemEmpty && (g.priVoice == -1 || g.secVoice == -1);
              }))
            players.push_back(preset);
        }
      }
      for (const InternalPreset* preset : players) {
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
          // With `next` at 10, layers 3 and -1 become 3 and 10. All voicegroups filled for this
          // voice share the number, which the companion takes below.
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
    // No layer took the number, so `next` stays free for the following voice.
    if (!given) continue;
    InternalVoice companion = voice;
    companion.number = next++;
    companion.parameters[kVoiceChorusLayer] = kChorusCompanion;
    // Kind 1 keeps the voice's own value, which is not 0; kind 2 did not rest on that value and
    // gets a fixed one.
    if (kind == 2) companion.parameters[30] = 20;
    companion.name = ("C-" + voice.name).substr(0, kNameCut);
    companions.push_back(companion);
  }
  // Appended after the walk, since growing bank.voices inside the loop over it would invalidate
  // the loop.
  for (InternalVoice& c : companions) bank.voices.push_back(std::move(c));
  bank.voiceCount += static_cast<std::int32_t>(companions.size());
  if (allTranslated != nullptr) *allTranslated = all;
  return InitResultRecord();
}

} // namespace qorv
