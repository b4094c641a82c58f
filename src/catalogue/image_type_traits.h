// What the format runs and the operating-system code ask of an image type
// beyond its description (catalogue/image_types.h): one record per type,
// found by one lookup, so that no caller keeps its own list of types.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/image_types.h"

namespace qorv {

// No image type to generate a new medium as.
inline constexpr ImageType kNoGenerationImageType = -1;

struct ImageTypeTraits {
  ImageType imageType = kImageTypeNone;
  // The image a new medium of the type is generated as before it is written.
  ImageType generationImageType = kNoGenerationImageType;
};

// A type not in the table answers with these.
inline constexpr ImageTypeTraits kDefaultImageTypeTraits{};

inline constexpr ImageTypeTraits kImageTypeTraits[] = {
    {.imageType = kImageTypeEmaxIIHardDisk, .generationImageType = kImageTypeEmaxIIHardDiskImage},
    {.imageType = kImageTypeEmaxIIHardDiskImage, .generationImageType = kImageTypeEmaxIIHardDiskImage},
    {.imageType = kImageTypeEmaxIHardDisk, .generationImageType = kImageTypeEmaxIHardDiskImage},
    {.imageType = kImageTypeEmaxIHardDiskImage, .generationImageType = kImageTypeEmaxIHardDiskImage},
    {.imageType = kImageTypeAkaiFloppyImage, .generationImageType = kImageTypeAkaiFloppyImage},
    {.imageType = kImageTypeAkaiFloppyDisk, .generationImageType = kImageTypeAkaiFloppyImage},
    {.imageType = kImageTypeAkaiHxcImage, .generationImageType = kImageTypeAkaiHxcImage},
    {.imageType = kImageTypeEmuIIHardDisk, .generationImageType = kImageTypeEmuIIHardDiskImage},
    {.imageType = kImageTypeEmuIIHardDiskImage, .generationImageType = kImageTypeEmuIIHardDiskImage},
    {.imageType = kImageTypeEmuIIIHardDisk, .generationImageType = kImageTypeEmuIIIHardDiskImage},
    {.imageType = kImageTypeEmuIIIHardDiskImage, .generationImageType = kImageTypeEmuIIIHardDiskImage},
};

constexpr const ImageTypeTraits& GetImageTypeTraits(ImageType imageType) {
  const auto* found = std::find_if(std::begin(kImageTypeTraits), std::end(kImageTypeTraits),
                                   [imageType](const ImageTypeTraits& t) { return t.imageType == imageType; });
  return found != std::end(kImageTypeTraits) ? *found : kDefaultImageTypeTraits;
}

} // namespace qorv
