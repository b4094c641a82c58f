// Where the data areas of a sampler type's floppies and images are laid down:
// the family tables that give, by kind of data, the byte ranges read from a
// disk or file and the chunks they are read in. One row per sampler type that
// has any; every other type has no areas.
#pragma once

#include <cstdint>

#include "catalogue/sampler_types.h"

namespace qorv {

enum class ImageAreaSource : std::uint8_t {
  kNone,         // no areas
  kEmaxLayout,   // the Emax buffers by image type and kind (several areas)
  kEmuIIParts,   // one part of an Emulator II image
  kEmuIIIFloppy, // the Emulator III floppy by kind
  kEmuIParts,    // one part of an Emulator I image
  kAkaiVolume,   // the whole Akai volume of the density
};

struct SamplerImageAreas {
  SamplerType samplerType = kSamplerNone;
  ImageAreaSource source = ImageAreaSource::kNone;
};

inline constexpr SamplerImageAreas kSamplerImageAreas[] = {
    {.samplerType = kSamplerEmaxI, .source = ImageAreaSource::kEmaxLayout},
    {.samplerType = kSamplerEmaxII, .source = ImageAreaSource::kEmaxLayout},
    {.samplerType = kSamplerEmulatorII, .source = ImageAreaSource::kEmuIIParts},
    {.samplerType = kSamplerEmulatorIII, .source = ImageAreaSource::kEmuIIIFloppy},
    {.samplerType = kSamplerEmulatorIIIX, .source = ImageAreaSource::kEmuIIIFloppy},
    {.samplerType = kSamplerEsi, .source = ImageAreaSource::kEmuIIIFloppy},
    {.samplerType = kSamplerEmulatorI, .source = ImageAreaSource::kEmuIParts},
    {.samplerType = kSamplerAkai, .source = ImageAreaSource::kAkaiVolume},
};

// The sampler type's source; kNone for a type without one.
constexpr ImageAreaSource ImageAreaSourceOf(SamplerType samplerType) {
  for (const SamplerImageAreas& row : kSamplerImageAreas)
    if (row.samplerType == samplerType) return row.source;
  return ImageAreaSource::kNone;
}

} // namespace qorv
