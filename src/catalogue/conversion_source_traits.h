// How a conversion meets a bank of each sampler type as its source: the
// record the bank is read into, what the generation of its internal bank
// weighs in the progress of a step, and how its samples and presets are
// counted for the progress plan. One row per type a conversion reads; every
// other type answers as the empty row.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/sampler_types.h"

namespace qorv {

// The record that holds a source bank of the type.
enum class SourceBankRecord {
  kNone,         // a conversion reads no banks of the type
  kBankRecord,   // a bank record of a disk or file
  kEiiiBank,     // an Emulator III family bank with its header
  kSf2Bank,      // a SoundFont
  kInternalBank, // a bank under construction, already internal
};

struct ConversionSourceTraits {
  SamplerType samplerType = kSamplerNone;
  SourceBankRecord record = SourceBankRecord::kNone;
  // The generation's weight in thousandths of the step; 0 when it goes by
  // the size of the source.
  int generationWeight = 0;
  // The bank record's sample bytes count its sample words as they stand.
  bool sampleBytesAreWords = false;
  // A bank of the type makes one preset of a target, whatever it holds.
  bool bankIsOnePreset = false;
};

inline constexpr ConversionSourceTraits kNoConversionSourceTraits{};

inline constexpr ConversionSourceTraits kConversionSourceTraits[] = {
    {.samplerType = kSamplerEmaxI, .record = SourceBankRecord::kBankRecord, .generationWeight = 400},
    {.samplerType = kSamplerEmaxII, .record = SourceBankRecord::kBankRecord},
    {.samplerType = kSamplerEmulatorII, .record = SourceBankRecord::kBankRecord, .generationWeight = 400},
    {.samplerType = kSamplerEmulatorIII, .record = SourceBankRecord::kEiiiBank},
    {.samplerType = kSamplerEmulatorIIIX, .record = SourceBankRecord::kEiiiBank},
    {.samplerType = kSamplerSoundFont, .record = SourceBankRecord::kSf2Bank},
    {.samplerType = kSamplerEmulatorI,
     .record = SourceBankRecord::kBankRecord,
     .generationWeight = 400,
     .bankIsOnePreset = true},
    {.samplerType = kSamplerSp12,
     .record = SourceBankRecord::kBankRecord,
     .generationWeight = 400,
     .sampleBytesAreWords = true},
    {.samplerType = kSamplerEsi, .record = SourceBankRecord::kEiiiBank},
    {.samplerType = kSamplerConstruction, .record = SourceBankRecord::kInternalBank, .generationWeight = 100},
};

constexpr const ConversionSourceTraits& ConversionSourceTraitsOf(SamplerType samplerType) {
  const auto* found =
      std::find_if(std::begin(kConversionSourceTraits), std::end(kConversionSourceTraits),
                   [samplerType](const ConversionSourceTraits& t) { return t.samplerType == samplerType; });
  return found != std::end(kConversionSourceTraits) ? *found : kNoConversionSourceTraits;
}

} // namespace qorv
