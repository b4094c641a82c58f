// The presets of a SoundFont 2 bank's translation: per key at most two
// instrument zones (two layers), one voice per distinct zone under a preset
// zone, runs of keys with equal layers as voicegroups, the voicegroup
// settings the zones give, and the preset parameters their modulators give.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_bank_pass.h"

namespace qorv {

class Sf2VoiceModulatorMemo;

// Per key 0..127 and layer (0, 1): the instrument, its zone and the preset
// zone through which the key plays it; -1 when the layer is empty. A key
// that plays more zones than the two layers hold keeps the first two of
// them, unless a zone left out carries the note further: then its layers
// go to the zones that carry the note (looped first, then the longest, each
// sample once where it can be). The samples of the zones left out are
// listed for the key, in ascending order.
struct Sf2KeyLayerMaps {
  std::int32_t preset = -1;
  std::array<std::array<std::int32_t, 2>, 128> instrument{};
  std::array<std::array<std::int32_t, 2>, 128> zone{};
  std::array<std::array<std::int32_t, 2>, 128> presetZone{};
  std::array<std::vector<std::int32_t>, 128> leftOut{};
  // The zones whose sample a layer of the key plays at their velocities
  // with another envelope: their samples and velocities.
  struct Folded {
    std::int32_t sample = -1, velocityLow = 0, velocityHigh = 127;
  };
  std::array<std::vector<Folded>, 128> folded{};
};

// Layer voice statuses: a voice playing one channel of a pair alone, and any other.
inline constexpr std::int32_t kSf2VoiceAlone = 98;
inline constexpr std::int32_t kSf2VoicePaired = 99;

ResultRecord BuildSf2KeyLayerMaps(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& preset, Sf2KeyLayerMaps* maps);

// Presets per worker below which more workers cost more than they save.
inline constexpr std::size_t kSf2PresetsPerWorker = 8;

// One preset per SoundFont preset into `presets`, their voices into `voices`;
// a large bank's on several workers. `counted`, when given, keeps the
// modulators each zone's voice counts (SetSf2PresetParameters); the pass's
// generator memo is the bank's (none: a memo of the call's own).
ResultRecord TranslateSf2Presets(CallContext& ctx, Sf2BankPass pass, std::vector<PresetNode>& presets,
                                 std::vector<InternalVoice>& voices, int* presetCount, int* voiceCount,
                                 const ProgressPart& progress, Sf2VoiceModulatorMemo* counted = nullptr);
ResultRecord TranslateSf2Preset(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& sf2Preset, int position,
                                std::int32_t firstVoice, InternalPreset* preset, std::vector<InternalVoice>& voices,
                                int* voiceCount, Sf2VoiceModulatorMemo* counted = nullptr);
// The velocity layer pairs (FindSf2VelocityLayerPairs) of a preset's keys
// that play two zones, by the instrument and zone of each layer: the preset
// parameters find them for every such key, the voicegroups read them again.
struct Sf2LayerPairs {
  struct Entry {
    std::array<std::int32_t, 4> id{}; // instrument and zone of layer 0, then of layer 1
    Sf2ZoneInfoList list;
  };
  std::vector<Entry> entries;
  // The pairs of the two zones, or nullptr where they were not found.
  const Sf2ZoneInfoList* Find(const std::array<std::int32_t, 4>& id) const;
};

// `pairs`, when given, are those the preset parameters found.
ResultRecord CompleteSf2Voicegroups(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& sf2Preset,
                                    const std::vector<InternalVoice>* voices, const Sf2KeyLayerMaps& maps,
                                    InternalPreset* preset, const Sf2LayerPairs* pairs = nullptr);

// The 72 preset parameters from the zones' modulators and generators;
// `pairs`, when given, receives the layer pairs found on the way, and
// `counted`, when given, the modulators each zone's voice counts.
ResultRecord SetSf2PresetParameters(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& sf2Preset, int position,
                                    const Sf2KeyLayerMaps& maps, InternalPreset* preset, Sf2LayerPairs* pairs = nullptr,
                                    Sf2VoiceModulatorMemo* counted = nullptr);

// Whether the conversion preferences take a modulator into account.
int IsModulatorConverted(CallContext& ctx, const Sf2Modulator& modulator);

// A zone's root key (MIDI key; 255 none) as a voicegroup's root on the 88
// keys, moved by whole octaves onto them; the cents those octaves move the
// pitch back by go to octaveCents, which the voice's tuning carries.
std::int32_t Sf2RootOnKeyboard(std::int32_t midiRoot, std::int32_t* octaveCents);

} // namespace qorv
