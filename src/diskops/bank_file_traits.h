// What the copies, renames and image writes of whole banks do differently by
// family: how long a bank is, where its name stands, how its images are
// written. One row per type with a rule of its own; every other type's banks
// are copied and written as they are.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "catalogue/sampler_types.h"

namespace qorv {

struct BankFileTraits {
  SamplerType samplerType = kSamplerNone;
  // A bank takes the file system's bank area, whatever its size, and the
  // room beyond its bytes is filled with padByte.
  bool bankAreaLength = false;
  std::uint8_t padByte = 0;
  // The bank's name stands also in name fields of its header, which a copy
  // and a rename write (with its number).
  bool headerNameFields = false;
  // A bank is a file whose name a rename writes into the file itself.
  bool renamedInFile = false;
  // Its images are written whole, onto a file system generated for them.
  bool imagesWrittenWhole = false;
  // An image of the bank parameters alone can be written.
  bool parameterImages = false;
  // A floppy image's file system follows the banks written onto it.
  bool floppyFileSystem = false;
};

inline constexpr BankFileTraits kDefaultBankFileTraits{};

inline constexpr BankFileTraits kBankFileTraits[] = {
    {.samplerType = kSamplerEmaxI, .parameterImages = true},
    {.samplerType = kSamplerEmaxII, .parameterImages = true},
    {.samplerType = kSamplerEmulatorII, .bankAreaLength = true, .padByte = 0x80, .floppyFileSystem = true},
    {.samplerType = kSamplerEmulatorIII, .headerNameFields = true},
    {.samplerType = kSamplerEmulatorIIIX, .headerNameFields = true},
    {.samplerType = kSamplerSoundFont, .renamedInFile = true},
    {.samplerType = kSamplerAkai, .imagesWrittenWhole = true},
    {.samplerType = kSamplerEsi, .headerNameFields = true},
};

constexpr const BankFileTraits& BankFileTraitsOf(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kBankFileTraits), std::end(kBankFileTraits),
                                   [samplerType](const BankFileTraits& t) { return t.samplerType == samplerType; });
  return found != std::end(kBankFileTraits) ? *found : kDefaultBankFileTraits;
}

} // namespace qorv
