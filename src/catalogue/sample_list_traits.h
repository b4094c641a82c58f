// The list that the samples of each sampler type come in when they are
// extracted or played, and what a list of bank samples says of its samples
// beyond their data. One row per type with a list or a rule of its own;
// every other type lists bank samples.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/sampler_types.h"

namespace qorv {

enum class SampleListRecord {
  kBankSamples, // the samples of a bank record
  kEiiiSamples, // an Emulator III family bank's samples
  kSf2Samples,  // a SoundFont's samples
  kAkaiSamples, // the Akai's sample files
};

struct SampleListTraits {
  SamplerType samplerType = kSamplerNone;
  SampleListRecord list = SampleListRecord::kBankSamples;
  // Of a list of bank samples only those it flags are converted.
  bool flaggedSamplesOnly = false;
  // The bank samples' names are shown with them, and their ROM samples marked.
  bool showsBankSampleNames = false;
  bool marksRomSamples = false;
};

inline constexpr SampleListTraits kDefaultSampleListTraits{};

inline constexpr SampleListTraits kSampleListTraits[] = {
    {.samplerType = kSamplerEmulatorIII, .list = SampleListRecord::kEiiiSamples},
    {.samplerType = kSamplerEmulatorIIIX, .list = SampleListRecord::kEiiiSamples},
    {.samplerType = kSamplerSoundFont, .list = SampleListRecord::kSf2Samples},
    {.samplerType = kSamplerAkai, .list = SampleListRecord::kAkaiSamples},
    {.samplerType = kSamplerSp12, .flaggedSamplesOnly = true, .showsBankSampleNames = true, .marksRomSamples = true},
    {.samplerType = kSamplerEsi, .list = SampleListRecord::kEiiiSamples},
};

constexpr const SampleListTraits& SampleListTraitsOf(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kSampleListTraits), std::end(kSampleListTraits),
                                   [samplerType](const SampleListTraits& t) { return t.samplerType == samplerType; });
  return found != std::end(kSampleListTraits) ? *found : kDefaultSampleListTraits;
}

} // namespace qorv
