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
  // An operating system can be copied onto a medium of the type.
  bool takesOsCopy = false;
};

// A type not in the table answers with these.
inline constexpr ImageTypeTraits kDefaultImageTypeTraits{};

inline constexpr ImageTypeTraits kImageTypeTraits[] = {
    {.imageType = kImageTypeEmaxFloppyDisk, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIIHardDisk, .generationImageType = kImageTypeEmaxIIHardDiskImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIIHardDiskImage,
     .generationImageType = kImageTypeEmaxIIHardDiskImage,
     .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIHardDisk, .generationImageType = kImageTypeEmaxIHardDiskImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIHardDiskImage,
     .generationImageType = kImageTypeEmaxIHardDiskImage,
     .takesOsCopy = true},
    {.imageType = kImageTypeEmaxOs, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIFloppyImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIIFloppyImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIHxcImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIIHxcImage, .takesOsCopy = true},
    {.imageType = kImageTypeAkaiFloppyImage, .generationImageType = kImageTypeAkaiFloppyImage},
    {.imageType = kImageTypeAkaiFloppyDisk, .generationImageType = kImageTypeAkaiFloppyImage},
    {.imageType = kImageTypeAkaiHxcImage, .generationImageType = kImageTypeAkaiHxcImage},
    {.imageType = kImageTypeEmuIFloppyImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIOs, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIHxcImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIIFloppyImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIIOs, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIIHxcImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIIHardDisk, .generationImageType = kImageTypeEmuIIHardDiskImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .generationImageType = kImageTypeEmuIIHardDiskImage,
     .takesOsCopy = true},
    {.imageType = kImageTypeEmuIIIHardDisk, .generationImageType = kImageTypeEmuIIIHardDiskImage},
    {.imageType = kImageTypeEmuIIIHardDiskImage, .generationImageType = kImageTypeEmuIIIHardDiskImage},
    {.imageType = kImageTypeEmuIIIOs, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIIIOsFloppyImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmuIIIOsHxcImage, .takesOsCopy = true},
};

constexpr const ImageTypeTraits& GetImageTypeTraits(ImageType imageType) {
  const auto* found = std::find_if(std::begin(kImageTypeTraits), std::end(kImageTypeTraits),
                                   [imageType](const ImageTypeTraits& t) { return t.imageType == imageType; });
  return found != std::end(kImageTypeTraits) ? *found : kDefaultImageTypeTraits;
}

} // namespace qorv
