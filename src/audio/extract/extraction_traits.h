// What the extraction of samples as WAV files says and does differently by
// family: the word for the item the samples come from, where its name is
// found, how its samples are known and read. One row per type with a rule of
// its own; every other type extracts like an Emax bank.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/sampler_types.h"

namespace qorv {

// Where the proposal for the files' names finds the item's name.
enum class ExtractItemName {
  kBankRecord, // the bank record's name
  kFileHeader, // the name in the bank file's own header (a SoundFont's)
  kVolume,     // the volume's name (the item passes no name of its own)
  kNone,       // no name: the family's name and the item word
};

struct ExtractionTraits {
  SamplerType samplerType = kSamplerNone;
  // The item the samples come from, in the naming texts ("bank", "sounds",
  // "volume"); upper case in the proposed name.
  const char* itemWord = "bank";
  ExtractItemName itemName = ExtractItemName::kBankRecord;
  // The item is a named bank; else a disk or file whose name is told.
  bool itemIsBank = true;
  // The samples are files of their own, copied one by one for reading, and
  // never loaded as one bank file.
  bool sampleFiles = false;
  // A bank's samples may lie on several of its disks.
  bool samplesAcrossDisks = false;
  // Linked stereo pairs may be joined into one file (the user is asked).
  bool joinsStereoLinks = false;
  // A bank sample's end holds its length, not an end address.
  bool endHoldsLength = false;
  // The samples carry numbers of their own ("S001", shown in the report);
  // else they are counted in brackets ("[001]") and listed without numbers.
  bool ownSampleNumbers = true;
  // The samples hold their own settings, which the options may take.
  bool settingsFromSamples = false;
};

inline constexpr ExtractionTraits kDefaultExtractionTraits{};

inline constexpr ExtractionTraits kExtractionTraits[] = {
    {.samplerType = kSamplerEmaxII, .samplesAcrossDisks = true},
    {.samplerType = kSamplerEmulatorII, .settingsFromSamples = true},
    {.samplerType = kSamplerSoundFont,
     .itemName = ExtractItemName::kFileHeader,
     .joinsStereoLinks = true,
     .settingsFromSamples = true},
    {.samplerType = kSamplerEmulatorI, .itemWord = "sounds", .itemName = ExtractItemName::kNone},
    {.samplerType = kSamplerAkai,
     .itemWord = "volume",
     .itemName = ExtractItemName::kVolume,
     .itemIsBank = false,
     .sampleFiles = true,
     .ownSampleNumbers = false},
    {.samplerType = kSamplerSp12,
     .itemWord = "sounds",
     .itemName = ExtractItemName::kNone,
     .itemIsBank = false,
     .endHoldsLength = true,
     .settingsFromSamples = true},
};

constexpr const ExtractionTraits& ExtractionTraitsOf(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kExtractionTraits), std::end(kExtractionTraits),
                                   [samplerType](const ExtractionTraits& t) { return t.samplerType == samplerType; });
  return found != std::end(kExtractionTraits) ? *found : kDefaultExtractionTraits;
}

} // namespace qorv
