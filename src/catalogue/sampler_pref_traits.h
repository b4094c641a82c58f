// What the preferences hold per sampler type: which naming capabilities it
// has, how its names are made safe, its name character set, the limits and
// defaults of its rate and memory choices, its naming source rule and the
// choices its sampler formats take. One row per type; a type without a row
// answers as the empty row.
#pragma once

#include <array>

#include "catalogue/sampler_types.h"

namespace qorv {

// The naming source values a type accepts.
enum class NamingSourceValues { kNone, kZeroOrOne, kOnlyOne };

// Which pair of layer preferences a sampler format of the type takes.
enum class FormatLayerChoice { kNone, kPairA, kPairB };

struct SamplerPrefTraits {
  SamplerType samplerType = kSamplerNone;
  int namingCapabilities = 0;      // has the naming capabilities 0..namingCapabilities-1
  bool safeNamesKeepText = false;  // a safe name only loses what is not printable
  int nameCharsetId = 5;
  int maxRateIndex = 0;            // both rate indexes lie in 0..maxRateIndex
  int defaultRateIndex = 0;
  int minMemoryOption = 0;
  int maxMemoryOption = 0;
  int defaultMemoryOption = 0;
  bool samplerFormat = false;      // a sampler format can be built for the type
  bool memoryOptionByType = false; // the format's memory option is EsiSubtypeOf(type, option - 1)
  FormatLayerChoice formatLayers = FormatLayerChoice::kNone;
  int namingSourceKind = 0;
  NamingSourceValues namingSourceValues = NamingSourceValues::kNone;
  bool digitlessNames = false;     // the naming rules give the type's names no tens or units digits
  bool ratesOutOfOrder = false;    // the rate ladder is not in rate order: a rate pair compares the rates
  bool unloadsTruncatedSamples = false; // samples cut short by the link are unloaded unless the user says not
  bool extractsLinkedAsStereo = false;  // linked samples are extracted as stereo WAV files unless the user says not
  bool bankListWithSequences = false;   // its bank list may be shown with the banks' sequences
};

inline constexpr SamplerPrefTraits kNoSamplerPrefTraits{};

inline constexpr std::array<SamplerPrefTraits, 13> kSamplerPrefTraits = {{
    {.samplerType = kSamplerWav,
     .namingCapabilities = 1,
     .namingSourceKind = 1,
     .namingSourceValues = NamingSourceValues::kZeroOrOne},
    {.samplerType = kSamplerEmaxI,
     .namingCapabilities = 3,
     .safeNamesKeepText = true,
     .nameCharsetId = 8,
     .maxRateIndex = 7,
     .defaultRateIndex = 7,
     .samplerFormat = true,
     .namingSourceKind = 1,
     .namingSourceValues = NamingSourceValues::kZeroOrOne,
     .bankListWithSequences = true},
    {.samplerType = kSamplerEmaxII,
     .namingCapabilities = 3,
     .safeNamesKeepText = true,
     .nameCharsetId = 8,
     .maxRateIndex = 8,
     .defaultRateIndex = 7,
     .minMemoryOption = 1,
     .maxMemoryOption = 8,
     .defaultMemoryOption = 8,
     .samplerFormat = true,
     .namingSourceKind = 1,
     .namingSourceValues = NamingSourceValues::kZeroOrOne,
     .ratesOutOfOrder = true,
     .bankListWithSequences = true},
    {.samplerType = kSamplerEmulatorII,
     .namingCapabilities = 3,
     .nameCharsetId = 7,
     .samplerFormat = true,
     .namingSourceKind = 2,
     .namingSourceValues = NamingSourceValues::kZeroOrOne,
     .unloadsTruncatedSamples = true,
     .bankListWithSequences = true},
    {.samplerType = kSamplerEmulatorIII,
     .namingCapabilities = 3,
     .safeNamesKeepText = true,
     .nameCharsetId = 8,
     .maxRateIndex = 13,
     .defaultRateIndex = 13,
     .minMemoryOption = 1,
     .maxMemoryOption = 2,
     .defaultMemoryOption = 2,
     .samplerFormat = true,
     .memoryOptionByType = true,
     .namingSourceKind = 2,
     .namingSourceValues = NamingSourceValues::kZeroOrOne},
    {.samplerType = kSamplerEmulatorIIIX,
     .namingCapabilities = 3,
     .safeNamesKeepText = true,
     .nameCharsetId = 8,
     .maxRateIndex = 13,
     .defaultRateIndex = 13,
     .minMemoryOption = 1,
     .maxMemoryOption = 11,
     .defaultMemoryOption = 4,
     .samplerFormat = true,
     .memoryOptionByType = true,
     .namingSourceKind = 2,
     .namingSourceValues = NamingSourceValues::kZeroOrOne},
    {.samplerType = kSamplerSoundFont,
     .namingCapabilities = 3,
     .safeNamesKeepText = true,
     .nameCharsetId = 6,
     .samplerFormat = true,
     .namingSourceValues = NamingSourceValues::kZeroOrOne,
     .extractsLinkedAsStereo = true},
    {.samplerType = kSamplerEmulatorI,
     .namingCapabilities = 3,
     .safeNamesKeepText = true,
     .samplerFormat = true,
     .formatLayers = FormatLayerChoice::kPairB,
     .namingSourceValues = NamingSourceValues::kOnlyOne,
     .digitlessNames = true},
    {.samplerType = kSamplerAkai, .namingCapabilities = 2, .nameCharsetId = 9, .maxRateIndex = 1, .defaultRateIndex = 1},
    {.samplerType = kSamplerMirage},
    {.samplerType = kSamplerSp12,
     .namingCapabilities = 3,
     .safeNamesKeepText = true,
     .minMemoryOption = 1,
     .maxMemoryOption = 2,
     .defaultMemoryOption = 2,
     .samplerFormat = true,
     .formatLayers = FormatLayerChoice::kPairA,
     .namingSourceValues = NamingSourceValues::kOnlyOne,
     .digitlessNames = true},
    {.samplerType = kSamplerEsi,
     .namingCapabilities = 3,
     .safeNamesKeepText = true,
     .nameCharsetId = 8,
     .maxRateIndex = 13,
     .defaultRateIndex = 13,
     .minMemoryOption = 1,
     .maxMemoryOption = 11,
     .defaultMemoryOption = 4,
     .samplerFormat = true,
     .memoryOptionByType = true,
     .namingSourceKind = 2,
     .namingSourceValues = NamingSourceValues::kZeroOrOne},
    {.samplerType = kSamplerConstruction, .namingCapabilities = 1},
}};

// The type's row; the empty row for a type without one.
constexpr const SamplerPrefTraits& SamplerPrefTraitsOf(SamplerType samplerType) {
  for (const SamplerPrefTraits& row : kSamplerPrefTraits)
    if (row.samplerType == samplerType) return row;
  return kNoSamplerPrefTraits;
}

} // namespace qorv
