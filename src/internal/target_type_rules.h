// What the internal bank's shared passes (key areas, limits, names, the
// merge of sample flags) do differently by the sampler type a bank is made
// for: one record per type with a rule of its own, found by one lookup, so
// that the passes keep no list of types. Every other type answers as the
// empty row.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/sampler_types.h"

namespace qorv {

// The mark that the generated name of a bank on the sampler takes at its
// last position, by the position rule of the naming preferences.
enum class BankNameMark {
  kNone,
  kByName,  // the mark follows whether the name ends in X
  kX,       // the mark is an X
};

struct TargetTypeRules {
  SamplerType samplerType = kSamplerNone;
  // Key areas are the areas of the fixed layouts of the type's two sounds,
  // counted per sound as well as per preset.
  bool layoutAreas = false;
  // A key area spans at most the type's widest key span.
  bool limitedKeySpan = false;
  // A key is named with the sound that lies on it.
  bool keysNameSounds = false;
  // The samples fill several sample memories one after another, and a bank
  // fits only into one.
  bool severalSampleMemories = false;
  BankNameMark bankNameMark = BankNameMark::kNone;
  // Where two samples' flags merge, the loop and channel flags are the
  // second's (by the first mode only where it sets them); otherwise the
  // second only clears them.
  bool loopAndChannelsOfSecond = false;
  // Where two samples' flags merge, the release loop, forward-backward loop
  // and backward play that differ are the second's where it sets them.
  bool playModesOfSecond = false;
  // The construction's count setting holds a value that the type's limit
  // check reads; for other types it stays 0 or -1.
  bool readsCountSetting = false;
  // The halves of a split stereo sample are samples of their own, with the
  // extra samples and voices they take.
  bool stereoHalvesAsSamples = false;
};

inline constexpr TargetTypeRules kNoTargetTypeRules{};

inline constexpr TargetTypeRules kTargetTypeRules[] = {
    {.samplerType = kSamplerEmaxI, .stereoHalvesAsSamples = true},
    {.samplerType = kSamplerEmaxII, .stereoHalvesAsSamples = true},
    {.samplerType = kSamplerEmulatorII, .limitedKeySpan = true},
    {.samplerType = kSamplerEmulatorIII, .bankNameMark = BankNameMark::kByName, .loopAndChannelsOfSecond = true},
    {.samplerType = kSamplerEmulatorIIIX, .bankNameMark = BankNameMark::kX},
    {.samplerType = kSamplerEmulatorI, .layoutAreas = true},
    {.samplerType = kSamplerSp12,
     .limitedKeySpan = true,
     .keysNameSounds = true,
     .severalSampleMemories = true,
     .playModesOfSecond = true,
     .readsCountSetting = true},
    {.samplerType = kSamplerEsi, .bankNameMark = BankNameMark::kByName},
};

constexpr const TargetTypeRules& TargetTypeRulesOf(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kTargetTypeRules), std::end(kTargetTypeRules),
                                   [samplerType](const TargetTypeRules& t) { return t.samplerType == samplerType; });
  return found != std::end(kTargetTypeRules) ? *found : kNoTargetTypeRules;
}

} // namespace qorv
