// What a file of an image type is beyond its description
// (catalogue/image_types.h): a half or the whole of a two-sound bank, a
// drum machine's sounds or songs, a file of a volume, a type that stands for
// several, how a write replaces it, and what a copy within the family leaves
// out. One record per type, found by one lookup, so that no caller keeps its
// own list of types. The other concerns have records of their own:
// operating systems in catalogue/image_os_traits.h, the sampler link's
// uploads and unloads in catalogue/image_upload_traits.h, media (generation,
// partitions, floppies, HFE sides, disk sets) in
// catalogue/image_medium_traits.h, the E-mu file systems in
// catalogue/image_disk_traits.h.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/image_types.h"

namespace qorv {

// The kind of a file of a volume.
enum class VolumeFileKind { kNone, kProgram, kSample, kDrums };

// What a drum machine's file holds: its sounds, or its songs and segments.
enum class DrumContent { kNone, kSounds, kSequences };

struct ImageTypeTraits {
  ImageType imageType = kImageTypeNone;
  // The target image type a copy within the family from the type leaves out
  // of its choice, and whether only while the selection does not fix the
  // source's image type.
  ImageType excludedCopyTarget = kNoTraitImageType;
  bool excludedOnlyUnfixed = false;
  // A file of one sound of a two-sound bank.
  bool halfBank = false;
  DrumContent drumContent = DrumContent::kNone;
  VolumeFileKind volumeFile = VolumeFileKind::kNone;
  // A type that stands for several: a file listed as it takes the type its
  // extension tells.
  bool typedByExtension = false;
  // A bank file that a write from its first byte replaces whole: what
  // followed the written range is not kept.
  bool rewrittenWhole = false;
  // A file of both sounds of a two-sound bank, which a conversion writes
  // whole rather than as the bank's halves.
  bool wholeTwoSoundBank = false;
};

// A type not in the table answers with these.
inline constexpr ImageTypeTraits kDefaultImageTypeTraits{};

inline constexpr ImageTypeTraits kImageTypeTraits[] = {
    {.imageType = kImageTypeEmaxIBank, .rewrittenWhole = true},
    {.imageType = kImageTypeEmaxIIHardDisk, .excludedCopyTarget = kImageTypeEmaxIHardDisk},
    {.imageType = kImageTypeEmaxIIHardDiskImage, .excludedCopyTarget = kImageTypeEmaxIHardDiskImage},
    {.imageType = kImageTypeEmaxIHardDisk, .excludedCopyTarget = kImageTypeEmaxIIHardDisk},
    {.imageType = kImageTypeEmaxIHardDiskImage, .excludedCopyTarget = kImageTypeEmaxIIHardDiskImage},
    {.imageType = kImageTypeEmuIBank,
     .excludedCopyTarget = kImageTypeEmuIHalfBank,
     .excludedOnlyUnfixed = true,
     .wholeTwoSoundBank = true},
    {.imageType = kImageTypeEmuIFloppyImage, .excludedCopyTarget = kImageTypeEmuIHalfBank, .excludedOnlyUnfixed = true},
    {.imageType = kImageTypeSp12SoundBank, .drumContent = DrumContent::kSounds},
    {.imageType = kImageTypeSp12Sequences, .drumContent = DrumContent::kSequences},
    {.imageType = kImageTypeEmuIHxcImage, .excludedCopyTarget = kImageTypeEmuIHalfBank, .excludedOnlyUnfixed = true},
    {.imageType = kImageTypeEmuIIIOs, .rewrittenWhole = true},
    {.imageType = kImageTypeEmuIHalfBank, .halfBank = true},
    {.imageType = kImageTypeAkaiProgram, .volumeFile = VolumeFileKind::kProgram},
    {.imageType = kImageTypeAkaiSample, .volumeFile = VolumeFileKind::kSample},
    {.imageType = kImageTypeAkaiDrums, .volumeFile = VolumeFileKind::kDrums},
    {.imageType = kImageTypeAkaiAnyFile, .typedByExtension = true},
    {.imageType = kImageTypeReportAny, .typedByExtension = true},
    {.imageType = kImageTypeEmuIIIBank, .rewrittenWhole = true},
    {.imageType = kImageTypeEmaxIIBank, .rewrittenWhole = true},
    {.imageType = kImageTypeEmuIIIXBank, .rewrittenWhole = true},
};

constexpr const ImageTypeTraits& GetImageTypeTraits(ImageType imageType) {
  const auto* found = std::find_if(std::begin(kImageTypeTraits), std::end(kImageTypeTraits),
                                   [imageType](const ImageTypeTraits& t) { return t.imageType == imageType; });
  return found != std::end(kImageTypeTraits) ? *found : kDefaultImageTypeTraits;
}

constexpr bool IsHalfBankType(ImageType imageType) { return GetImageTypeTraits(imageType).halfBank; }

constexpr DrumContent DrumContentOf(ImageType imageType) { return GetImageTypeTraits(imageType).drumContent; }

constexpr VolumeFileKind VolumeFileOf(ImageType imageType) { return GetImageTypeTraits(imageType).volumeFile; }

constexpr bool IsRewrittenWhole(ImageType imageType) { return GetImageTypeTraits(imageType).rewrittenWhole; }

constexpr bool IsWholeTwoSoundBank(ImageType imageType) { return GetImageTypeTraits(imageType).wholeTwoSoundBank; }

} // namespace qorv
