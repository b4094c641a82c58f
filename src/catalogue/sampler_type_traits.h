// What the processes, the format runs and the reports ask of a sampler type
// beyond its limits (catalogue/sampler_types.h): one record per type, found
// by one lookup, so that no caller keeps its own list of types.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <cstddef>

#include "catalogue/copy_functions.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"

namespace qorv {

// A copy within a family that depends on the image type of the source: the
// copy function, and the one onto an Emulator II hard disk.
struct ImageCopyFunction {
  ImageType imageType = kImageTypeNone;
  CopyFunction function = CopyFunction::kEmuIIBankCopy;
  CopyFunction functionOntoEmuIIHardDisk = CopyFunction::kEmuIIBankCopy;
};

inline constexpr ImageCopyFunction kEmuIIImageCopies[] = {
    {kImageTypeEmuIIBank, CopyFunction::kEmuIIBankCopy, CopyFunction::kOntoHardDisk},
    {kImageTypeEmuIIFloppyImage, CopyFunction::kEmuIIBankCopy, CopyFunction::kEmuIIBankCopy},
    {kImageTypeEmuIIHxcImage, CopyFunction::kEmuIIBankCopy, CopyFunction::kEmuIIBankCopy},
    {kImageTypeEmuIIHardDisk, CopyFunction::kFromHardDisk, CopyFunction::kFromHardDisk},
    {kImageTypeEmuIIHardDiskImage, CopyFunction::kFromHardDisk, CopyFunction::kFromHardDisk},
};

inline constexpr ImageCopyFunction kEmuIIIImageCopies[] = {
    {kImageTypeEmuIIIHardDisk, CopyFunction::kFromHardDisk, CopyFunction::kFromHardDisk},
    {kImageTypeEmuIIIHardDiskImage, CopyFunction::kFromHardDisk, CopyFunction::kFromHardDisk},
    {kImageTypeEmuIIIBank, CopyFunction::kOntoHardDisk, CopyFunction::kOntoHardDisk},
    {kImageTypeEmuIIIXBank, CopyFunction::kOntoHardDisk, CopyFunction::kOntoHardDisk},
    {kImageTypeEsiBank, CopyFunction::kOntoHardDisk, CopyFunction::kOntoHardDisk},
};

struct SamplerTypeTraits {
  SamplerType samplerType = kSamplerNone;
  // A conversion can make banks of the type.
  bool makesTargetBanks = false;
  // A medium formatted for the type can take its operating system.
  bool takesOs = false;
  // The words of the item status texts: the preset with a blank after it
  // ("" where the word is left out), the preset and its voice.
  const char* presetWordWithBlank = "preset ";
  const char* presetWord = "preset";
  const char* voiceWord = "voice";
  // Bytes of the identification areas an operating system's details read,
  // whole and with the first area skipped.
  std::size_t identificationBytes = 1024;
  std::size_t identificationBytesSkipped = 1024;
  // The class of the settings of the type's link to the sampler, plain and
  // in variant 1 (the Emulator II's second port); -1 the type has none.
  int portClass = -1;
  int portClassVariant1 = -1;
  // The copy function that converts a bank of the type through the
  // internal bank; none where no conversion reads banks of the type.
  std::optional<CopyFunction> conversionCopyFunction{};
  // The copy function of a bank copied within the family; none where it
  // depends on the source's image type (familyImageCopies; none found: no
  // such copy).
  std::optional<CopyFunction> familyCopyFunction{};
  std::span<const ImageCopyFunction> familyImageCopies{};
  // The type's operating systems are read as images are (a family's own
  // reader, where it has one, comes first).
  bool readsOsAsImage = false;
};

// A type not in the table answers with these.
inline constexpr SamplerTypeTraits kDefaultSamplerTypeTraits{};

inline constexpr SamplerTypeTraits kSamplerTypeTraits[] = {
    {.samplerType = kSamplerEmaxI,
     .makesTargetBanks = true,
     .takesOs = true,
     .identificationBytes = 1024,
     .identificationBytesSkipped = 512,
     .portClass = 1,
     .portClassVariant1 = 1,
     .conversionCopyFunction = CopyFunction::kEmaxConversion,
     .familyCopyFunction = CopyFunction::kEmaxFamilyCopy,
     .readsOsAsImage = true},
    {.samplerType = kSamplerEmaxII,
     .makesTargetBanks = true,
     .takesOs = true,
     .identificationBytes = 1024,
     .identificationBytesSkipped = 512,
     .portClass = 2,
     .portClassVariant1 = 2,
     .conversionCopyFunction = CopyFunction::kEmaxConversion,
     .familyCopyFunction = CopyFunction::kEmaxFamilyCopy,
     .readsOsAsImage = true},
    {.samplerType = kSamplerEmulatorII,
     .makesTargetBanks = true,
     .takesOs = true,
     .identificationBytes = 3072,
     .identificationBytesSkipped = 3072,
     .portClass = 0,
     .portClassVariant1 = 4,
     .conversionCopyFunction = CopyFunction::kEmuIIConversion,
     .familyImageCopies = kEmuIIImageCopies},
    {.samplerType = kSamplerEmulatorIII,
     .makesTargetBanks = true,
     .takesOs = true,
     .identificationBytes = 32768,
     .identificationBytesSkipped = 512,
     .conversionCopyFunction = CopyFunction::kEmuIIIConversion,
     .familyImageCopies = kEmuIIIImageCopies,
     .readsOsAsImage = true},
    {.samplerType = kSamplerEmulatorIIIX,
     .makesTargetBanks = true,
     .takesOs = true,
     .identificationBytes = 32768,
     .identificationBytesSkipped = 512,
     .conversionCopyFunction = CopyFunction::kEmuIIIConversion,
     .familyImageCopies = kEmuIIIImageCopies,
     .readsOsAsImage = true},
    {.samplerType = kSamplerSoundFont,
     .makesTargetBanks = true,
     .conversionCopyFunction = CopyFunction::kSoundFontConversion},
    {.samplerType = kSamplerEmulatorI,
     .makesTargetBanks = true,
     .presetWordWithBlank = "sound ",
     .presetWord = "sound",
     .voiceWord = "sample",
     .identificationBytes = 7168,
     .identificationBytesSkipped = 7168,
     .conversionCopyFunction = CopyFunction::kEmuIConversion,
     .familyCopyFunction = CopyFunction::kEmuICopy},
    {.samplerType = kSamplerAkai, .takesOs = true, .readsOsAsImage = true},
    {.samplerType = kSamplerSp12,
     .makesTargetBanks = true,
     .presetWordWithBlank = "",
     .presetWord = "sound bank",
     .voiceWord = "sample",
     .portClass = 3,
     .portClassVariant1 = 3,
     .conversionCopyFunction = CopyFunction::kSp12Conversion},
    {.samplerType = kSamplerEsi,
     .makesTargetBanks = true,
     .identificationBytes = 32768,
     .identificationBytesSkipped = 512,
     .conversionCopyFunction = CopyFunction::kEmuIIIConversion,
     .familyImageCopies = kEmuIIIImageCopies,
     .readsOsAsImage = true},
    {.samplerType = kSamplerConstruction, .conversionCopyFunction = CopyFunction::kConstructionGeneration},
};

constexpr const SamplerTypeTraits& GetSamplerTypeTraits(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kSamplerTypeTraits), std::end(kSamplerTypeTraits),
                                   [samplerType](const SamplerTypeTraits& t) { return t.samplerType == samplerType; });
  return found != std::end(kSamplerTypeTraits) ? *found : kDefaultSamplerTypeTraits;
}

} // namespace qorv
