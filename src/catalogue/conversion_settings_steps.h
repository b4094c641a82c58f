// The series of settings a conversion into each sampler type asks for, in
// order: which screen each step shows and what it waits for. A type without
// a row asks nothing (the SoundFont, the Mirage and the others).
#pragma once

#include <algorithm>
#include <iterator>
#include <span>

#include "catalogue/sampler_types.h"

namespace qorv {

enum class SettingsStepScreen {
  kEmaxMemory,    // the Emax's memory size
  kSamplerMemory, // a sampler's memory size
  kSp12Model,
  kMaximumRate,
  kMinimumRate,
  kStereo,
  kChorus,
  kEffects,       // the effect conversion of the step's selector
  kImageType,
  kLayers,
  kAmplification,
};

// What a step waits for besides its type.
enum class SettingsStepCondition {
  kAlways,
  kStereoAsked,
  kEffectsAsked,
  kImageTypeChosenHere, // the image type is not given by the caller
  kChorusAsked,
  kLayersOfABank,       // layers asked, of a bank as the source
  kAmplificationAsked,
};

struct SettingsStepRow {
  SettingsStepScreen screen = SettingsStepScreen::kStereo;
  SettingsStepCondition condition = SettingsStepCondition::kAlways;
  int effectsSelector = 0;
};

inline constexpr SettingsStepRow kEmaxISettingsSteps[] = {
    {.screen = SettingsStepScreen::kEmaxMemory},
    {.screen = SettingsStepScreen::kMaximumRate},
    {.screen = SettingsStepScreen::kMinimumRate},
    {.screen = SettingsStepScreen::kStereo, .condition = SettingsStepCondition::kStereoAsked},
};
inline constexpr SettingsStepRow kEmaxIISettingsSteps[] = {
    {.screen = SettingsStepScreen::kEmaxMemory},
    {.screen = SettingsStepScreen::kMaximumRate},
    {.screen = SettingsStepScreen::kMinimumRate},
    {.screen = SettingsStepScreen::kStereo, .condition = SettingsStepCondition::kStereoAsked},
    {.screen = SettingsStepScreen::kEffects, .condition = SettingsStepCondition::kEffectsAsked, .effectsSelector = 0},
};
inline constexpr SettingsStepRow kEmuIIISettingsSteps[] = {
    {.screen = SettingsStepScreen::kSamplerMemory},
    {.screen = SettingsStepScreen::kMaximumRate},
    {.screen = SettingsStepScreen::kMinimumRate},
    {.screen = SettingsStepScreen::kStereo, .condition = SettingsStepCondition::kStereoAsked},
};
inline constexpr SettingsStepRow kEsiSettingsSteps[] = {
    {.screen = SettingsStepScreen::kSamplerMemory},
    {.screen = SettingsStepScreen::kMaximumRate},
    {.screen = SettingsStepScreen::kMinimumRate},
    {.screen = SettingsStepScreen::kEffects, .condition = SettingsStepCondition::kEffectsAsked, .effectsSelector = 7},
    {.screen = SettingsStepScreen::kEffects, .condition = SettingsStepCondition::kEffectsAsked, .effectsSelector = 8},
    {.screen = SettingsStepScreen::kStereo, .condition = SettingsStepCondition::kStereoAsked},
};
inline constexpr SettingsStepRow kEmuIISettingsSteps[] = {
    {.screen = SettingsStepScreen::kImageType, .condition = SettingsStepCondition::kImageTypeChosenHere},
    {.screen = SettingsStepScreen::kChorus, .condition = SettingsStepCondition::kChorusAsked},
};
inline constexpr SettingsStepRow kEmuISettingsSteps[] = {
    {.screen = SettingsStepScreen::kImageType},
    {.screen = SettingsStepScreen::kLayers, .condition = SettingsStepCondition::kLayersOfABank},
    {.screen = SettingsStepScreen::kAmplification, .condition = SettingsStepCondition::kAmplificationAsked},
};
inline constexpr SettingsStepRow kAkaiSettingsSteps[] = {{.screen = SettingsStepScreen::kChorus}};
inline constexpr SettingsStepRow kSp12SettingsSteps[] = {{.screen = SettingsStepScreen::kSp12Model}};

struct ConversionSettingsSteps {
  SamplerType samplerType = kSamplerNone;
  std::span<const SettingsStepRow> steps{};
  // The Emax's memory screen shows (the Emax I's does not).
  bool memoryScreenShown = false;
  // Walking in from the end starts at this step unless the amplification
  // ends with its summary; -1 at the last.
  int entryWithoutAmplificationSummary = -1;
  // The rate range comes from the stored preferences even where the caller
  // passes values.
  bool ratesAlwaysStored = false;
  // The type keeps no rate range (both ends -1).
  bool noRateRange = false;
};

inline constexpr ConversionSettingsSteps kNoConversionSettingsSteps{};

inline constexpr ConversionSettingsSteps kConversionSettingsSteps[] = {
    {.samplerType = kSamplerEmaxI, .steps = kEmaxISettingsSteps},
    {.samplerType = kSamplerEmaxII, .steps = kEmaxIISettingsSteps, .memoryScreenShown = true},
    {.samplerType = kSamplerEmulatorII, .steps = kEmuIISettingsSteps, .ratesAlwaysStored = true},
    {.samplerType = kSamplerEmulatorIII, .steps = kEmuIIISettingsSteps},
    {.samplerType = kSamplerEmulatorIIIX, .steps = kEmuIIISettingsSteps},
    {.samplerType = kSamplerEmulatorI,
     .steps = kEmuISettingsSteps,
     .entryWithoutAmplificationSummary = 1,
     .ratesAlwaysStored = true},
    {.samplerType = kSamplerAkai, .steps = kAkaiSettingsSteps, .ratesAlwaysStored = true},
    {.samplerType = kSamplerSp12, .steps = kSp12SettingsSteps, .ratesAlwaysStored = true},
    {.samplerType = kSamplerEsi, .steps = kEsiSettingsSteps},
    {.samplerType = kSamplerSoundFont, .noRateRange = true},
};

constexpr const ConversionSettingsSteps& ConversionSettingsStepsOf(SamplerType samplerType) {
  const auto* found =
      std::find_if(std::begin(kConversionSettingsSteps), std::end(kConversionSettingsSteps),
                   [samplerType](const ConversionSettingsSteps& t) { return t.samplerType == samplerType; });
  return found != std::end(kConversionSettingsSteps) ? *found : kNoConversionSettingsSteps;
}

} // namespace qorv
