// What the bank under construction does differently per target sampler type:
// how its presets divide their keys and how its keys are named. The editor
// and its dialogs look the target up once and ask its fields.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/sampler_type_names.h"

namespace qorv {

struct ConstructionTargetModel {
  SamplerType samplerType = kSamplerNone;
  // Its presets hold a lower and an upper sound, each with its own number of
  // key areas (the preset lines, the key areas' attributes, the WAV lines
  // that keep their areas).
  bool twoSoundPresets = false;
  // Its keys play named sounds: keyboard layouts, key names with the sound,
  // preset lines counting sounds.
  bool keysNameSounds = false;
  // Its key areas have one list of voices, not a primary and a secondary
  // layer.
  bool oneVoiceList = false;
  // Its bank index is built from the bank's parts.
  bool indexedBankParts = false;
};

// A type not in the table answers with these.
inline constexpr ConstructionTargetModel kDefaultConstructionTargetModel{};

inline constexpr ConstructionTargetModel kConstructionTargetModels[] = {
    {.samplerType = kSamplerEmaxI, .indexedBankParts = true},
    {.samplerType = kSamplerEmaxII, .indexedBankParts = true},
    {.samplerType = kSamplerEmulatorI, .twoSoundPresets = true, .oneVoiceList = true},
    {.samplerType = kSamplerSp12, .keysNameSounds = true, .oneVoiceList = true},
};

constexpr const ConstructionTargetModel& ConstructionTargetModelOf(SamplerType samplerType) {
  const auto* found =
      std::find_if(std::begin(kConstructionTargetModels), std::end(kConstructionTargetModels),
                   [samplerType](const ConstructionTargetModel& m) { return m.samplerType == samplerType; });
  return found != std::end(kConstructionTargetModels) ? *found : kDefaultConstructionTargetModel;
}

} // namespace qorv
