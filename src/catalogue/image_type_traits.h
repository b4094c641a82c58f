// What the format runs and the operating-system code ask of an image type
// beyond its description (catalogue/image_types.h): one record per type,
// found by one lookup, so that no caller keeps its own list of types.
#pragma once

#include <algorithm>
#include <iterator>
#include <cstdint>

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
  // The model index and operating-system type an operating system of the
  // type's family starts with (0 and 0 for the Emax's and unknown ones).
  std::int8_t osModelIndex = 0;
  std::int8_t osType = 0;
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
    {.imageType = kImageTypeEmaxIHardDiskImage, .generationImageType = kImageTypeEmaxIHardDiskImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxOs, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIFloppyImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIIFloppyImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIHxcImage, .takesOsCopy = true},
    {.imageType = kImageTypeEmaxIIHxcImage, .takesOsCopy = true},
    {.imageType = kImageTypeAkaiFloppyImage,
     .generationImageType = kImageTypeAkaiFloppyImage,
     .osModelIndex = 2,
     .osType = 6},
    {.imageType = kImageTypeAkaiFloppyDisk,
     .generationImageType = kImageTypeAkaiFloppyImage,
     .osModelIndex = 2,
     .osType = 6},
    {.imageType = kImageTypeAkaiOs, .osModelIndex = 2, .osType = 6},
    {.imageType = kImageTypeAkaiHxcImage,
     .generationImageType = kImageTypeAkaiHxcImage,
     .osModelIndex = 2,
     .osType = 6},
    {.imageType = kImageTypeEmuIFloppyImage, .takesOsCopy = true, .osModelIndex = 3, .osType = 7},
    {.imageType = kImageTypeEmuIOs, .takesOsCopy = true, .osModelIndex = 3, .osType = 7},
    {.imageType = kImageTypeEmuIHxcImage, .takesOsCopy = true, .osModelIndex = 3, .osType = 7},
    {.imageType = kImageTypeEmuIIFloppyImage, .takesOsCopy = true, .osModelIndex = 4, .osType = 8},
    {.imageType = kImageTypeEmuIIOs, .takesOsCopy = true, .osModelIndex = 4, .osType = 8},
    {.imageType = kImageTypeEmuIIHxcImage, .takesOsCopy = true, .osModelIndex = 4, .osType = 8},
    {.imageType = kImageTypeEmuIIHardDisk,
     .generationImageType = kImageTypeEmuIIHardDiskImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .generationImageType = kImageTypeEmuIIHardDiskImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8},
    {.imageType = kImageTypeEmuIIIHardDisk,
     .generationImageType = kImageTypeEmuIIIHardDiskImage,
     .osModelIndex = 5,
     .osType = 10},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .generationImageType = kImageTypeEmuIIIHardDiskImage,
     .osModelIndex = 5,
     .osType = 10},
    {.imageType = kImageTypeEmuIIIOs, .takesOsCopy = true, .osModelIndex = 5, .osType = 10},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk, .takesOsCopy = true, .osModelIndex = 5, .osType = 10},
    {.imageType = kImageTypeEmuIIIOsFloppyImage, .takesOsCopy = true, .osModelIndex = 5, .osType = 10},
    {.imageType = kImageTypeEmuIIIOsHxcImage, .takesOsCopy = true, .osModelIndex = 5, .osType = 10},
};

constexpr const ImageTypeTraits& GetImageTypeTraits(ImageType imageType) {
  const auto* found = std::find_if(std::begin(kImageTypeTraits), std::end(kImageTypeTraits),
                                   [imageType](const ImageTypeTraits& t) { return t.imageType == imageType; });
  return found != std::end(kImageTypeTraits) ? *found : kDefaultImageTypeTraits;
}

} // namespace qorv
