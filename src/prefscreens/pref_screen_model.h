// What the preference screens ask or show differently per sampler type:
// the stereo and rate choices of a target, its memory sizes, the sounds of
// its layers, its sample items and its bank names. The screens look a type up
// once and ask its fields.
#pragma once

#include <algorithm>
#include <iterator>
#include <span>

#include "catalogue/sampler_type_names.h"

namespace qorv {

// How the target's sample-rate limit is chosen.
enum class RateLimitChoice {
  kNone,     // not asked
  kLadder,   // from the type's ladder of rates
  kFixed,    // the type's one rate, as a maximum or minimum
  kOriginal, // the original sample's rate
};

inline constexpr int kEmaxIIRateDisplayOrder[] = {0, 1, 2, 3, 4, 5, 8, 6, 7};

struct PrefScreenModel {
  SamplerType samplerType = kSamplerNone;
  // Stereo samples may become primary and secondary voices.
  bool stereoToVoices = false;
  // A copy may go between the models of its family.
  bool copiesBetweenModels = false;
  RateLimitChoice rateLimits = RateLimitChoice::kNone;
  // The rate table's indexes in the order shown; empty: the table's order.
  std::span<const int> rateDisplayOrder{};
  // Its one memory size is given in KB and asked only on request.
  bool oneMemorySizeInKb = false;
  // Its memory size is chosen among its models' sizes.
  bool choosesMemorySize = false;
  // Its presets are sounds of layered samples: layer preferences of their
  // own, amplification across a sound, sound names.
  bool soundsOfLayers = false;
  // Its effects settings may differ between the instruments of one preset.
  bool effectsPerInstrument = false;
  // The 16th character of its bank names is an 'X'.
  bool bankNameEndsInX = false;
  // The naming rules say what the 16th character of its bank names may be.
  bool bankNamePosition16Rule = false;
  // Its loops may be switched off in replaced samples (not so where WAV files
  // become sound files of their own).
  bool replacesLoopedSamples = true;
  // The item that holds sample settings, on a title and in short; none: the
  // type has none of its own.
  const char* sampleItemTitle = nullptr;
  const char* sampleItemWord = nullptr;
};

// A type not in the table answers with these.
inline constexpr PrefScreenModel kDefaultPrefScreenModel{};

inline constexpr PrefScreenModel kPrefScreenModels[] = {
    {.samplerType = kSamplerEmaxI,
     .stereoToVoices = true,
     .copiesBetweenModels = true,
     .rateLimits = RateLimitChoice::kLadder,
     .oneMemorySizeInKb = true},
    {.samplerType = kSamplerEmaxII,
     .stereoToVoices = true,
     .copiesBetweenModels = true,
     .rateLimits = RateLimitChoice::kLadder,
     .rateDisplayOrder = kEmaxIIRateDisplayOrder},
    {.samplerType = kSamplerEmulatorII,
     .rateLimits = RateLimitChoice::kFixed,
     .sampleItemTitle = "VOICE",
     .sampleItemWord = "Voice"},
    {.samplerType = kSamplerEmulatorIII,
     .rateLimits = RateLimitChoice::kLadder,
     .choosesMemorySize = true,
     .bankNamePosition16Rule = true},
    {.samplerType = kSamplerEmulatorIIIX,
     .rateLimits = RateLimitChoice::kLadder,
     .choosesMemorySize = true,
     .bankNameEndsInX = true,
     .bankNamePosition16Rule = true},
    {.samplerType = kSamplerEsi,
     .rateLimits = RateLimitChoice::kLadder,
     .choosesMemorySize = true,
     .bankNamePosition16Rule = true},
    {.samplerType = kSamplerSoundFont,
     .rateLimits = RateLimitChoice::kOriginal,
     .effectsPerInstrument = true,
     .sampleItemTitle = "INSTRUMENT ZONE",
     .sampleItemWord = "Zone"},
    {.samplerType = kSamplerEmulatorI, .rateLimits = RateLimitChoice::kFixed, .soundsOfLayers = true},
    {.samplerType = kSamplerSp12,
     .rateLimits = RateLimitChoice::kFixed,
     .replacesLoopedSamples = false,
     .sampleItemTitle = "SOUND",
     .sampleItemWord = "Sound"},
};

constexpr const PrefScreenModel& PrefScreenModelOf(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kPrefScreenModels), std::end(kPrefScreenModels),
                                   [samplerType](const PrefScreenModel& m) { return m.samplerType == samplerType; });
  return found != std::end(kPrefScreenModels) ? *found : kDefaultPrefScreenModel;
}

} // namespace qorv
