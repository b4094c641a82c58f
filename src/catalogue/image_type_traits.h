// What the format runs and the operating-system code ask of an image type
// beyond its description (catalogue/image_types.h): one record per type,
// found by one lookup, so that no caller keeps its own list of types.
#pragma once

#include <algorithm>
#include <iterator>
#include <span>
#include <cstdint>

#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"

namespace qorv {

// A trait that names no image type.
inline constexpr ImageType kNoTraitImageType{-1};

// The bank files a floppy of a family holds.
inline constexpr ImageType kEmaxIFloppyBankTypes[] = {kImageTypeEmaxIEmx};
inline constexpr ImageType kEmaxIIFloppyBankTypes[] = {kImageTypeEmaxIIEmx};
inline constexpr ImageType kEmuIFloppyBankTypes[] = {kImageTypeEmuIBank};
inline constexpr ImageType kEmuIIFloppyBankTypes[] = {kImageTypeEmuIIBank};

struct ImageTypeTraits {
  ImageType imageType = kImageTypeNone;
  // The image a new medium of the type is generated as before it is written.
  ImageType generationImageType = kNoTraitImageType;
  // An operating system can be copied onto a medium of the type.
  bool takesOsCopy = false;
  // The model index and operating-system type an operating system of the
  // type's family starts with (0 and 0 for the Emax's and unknown ones).
  std::int8_t osModelIndex = 0;
  std::int8_t osType = 0;
  // A file that holds one operating system.
  bool osFile = false;
  // How the items of the type are sent to a sampler: the image type they go
  // through first (kNoTraitImageType: sent as stored), the kind of item (0
  // an Emax-I bank, 1 an Emulator II bank or SP-12 sound bank, 2 SP-12
  // sequences), the noun of the whole and of one item sent on its own
  // (nullptr: the same), and whether one item sent from a WAV file is named
  // after the file.
  ImageType uploadTemporaryType = kNoTraitImageType;
  int uploadItemKind = 0;
  const char* uploadNoun = "bank";
  const char* uploadItemNoun = nullptr;
  bool uploadItemAsWavFile = false;
  // The target image type a copy within the family from the type leaves out
  // of its choice, and whether only while the selection does not fix the
  // source's image type.
  ImageType excludedCopyTarget = kNoTraitImageType;
  bool excludedOnlyUnfixed = false;
  // A floppy disk or image of the type that an operating system is copied
  // onto with a bank: the bank files it holds (any with floppyHoldsAnyBank)
  // and its operating-system type; kNoTraitImageType for a type that is no
  // such floppy.
  std::span<const ImageType> floppyBankTypes{};
  bool floppyHoldsAnyBank = false;
  ImageType floppyOsType = kNoTraitImageType;
};

// A type not in the table answers with these.
inline constexpr ImageTypeTraits kDefaultImageTypeTraits{};

inline constexpr ImageTypeTraits kImageTypeTraits[] = {
    {.imageType = kImageTypeEmaxIEmx, .uploadTemporaryType = kImageTypeEmaxISounddesigner},
    {.imageType = kImageTypeEmaxIBank, .uploadTemporaryType = kImageTypeEmaxISounddesigner},
    {.imageType = kImageTypeEmaxFloppyDisk,
     .takesOsCopy = true,
     .floppyBankTypes = kEmaxEmxTypes,
     .floppyOsType = kImageTypeEmaxOs},
    {.imageType = kImageTypeEmaxIIHardDisk,
     .generationImageType = kImageTypeEmaxIIHardDiskImage,
     .takesOsCopy = true,
     .excludedCopyTarget = kImageTypeEmaxIHardDisk},
    {.imageType = kImageTypeEmaxIIHardDiskImage,
     .generationImageType = kImageTypeEmaxIIHardDiskImage,
     .takesOsCopy = true,
     .excludedCopyTarget = kImageTypeEmaxIHardDiskImage},
    {.imageType = kImageTypeEmaxIHardDisk,
     .generationImageType = kImageTypeEmaxIHardDiskImage,
     .takesOsCopy = true,
     .uploadTemporaryType = kImageTypeEmaxISounddesigner,
     .excludedCopyTarget = kImageTypeEmaxIIHardDisk},
    {.imageType = kImageTypeEmaxIHardDiskImage,
     .generationImageType = kImageTypeEmaxIHardDiskImage,
     .takesOsCopy = true,
     .uploadTemporaryType = kImageTypeEmaxISounddesigner,
     .excludedCopyTarget = kImageTypeEmaxIIHardDiskImage},
    {.imageType = kImageTypeEmaxOs, .takesOsCopy = true, .osFile = true},
    {.imageType = kImageTypeAkaiFloppyImage,
     .generationImageType = kImageTypeAkaiFloppyImage,
     .osModelIndex = 2,
     .osType = 6},
    {.imageType = kImageTypeAkaiFloppyDisk,
     .generationImageType = kImageTypeAkaiFloppyImage,
     .osModelIndex = 2,
     .osType = 6},
    {.imageType = kImageTypeAkaiOs, .osModelIndex = 2, .osType = 6, .osFile = true},
    {.imageType = kImageTypeEmuIIIHardDisk,
     .generationImageType = kImageTypeEmuIIIHardDiskImage,
     .osModelIndex = 5,
     .osType = 10},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .generationImageType = kImageTypeEmuIIIHardDiskImage,
     .osModelIndex = 5,
     .osType = 10},
    {.imageType = kImageTypeEmuIIBank, .uploadItemKind = 1},
    {.imageType = kImageTypeEmuIBank, .excludedCopyTarget = kImageTypeEmuIHalfBank, .excludedOnlyUnfixed = true},
    {.imageType = kImageTypeEmuIFloppyImage,
     .takesOsCopy = true,
     .osModelIndex = 3,
     .osType = 7,
     .excludedCopyTarget = kImageTypeEmuIHalfBank,
     .excludedOnlyUnfixed = true,
     .floppyBankTypes = kEmuIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIOs},
    {.imageType = kImageTypeEmuIOs, .takesOsCopy = true, .osModelIndex = 3, .osType = 7, .osFile = true},
    {.imageType = kImageTypeEmuIIFloppyImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .uploadItemKind = 1,
     .floppyBankTypes = kEmuIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIIOs},
    {.imageType = kImageTypeEmuIIOs, .takesOsCopy = true, .osModelIndex = 4, .osType = 8, .osFile = true},
    {.imageType = kImageTypeSp12SoundBank, .uploadItemKind = 1, .uploadItemNoun = "sound", .uploadItemAsWavFile = true},
    {.imageType = kImageTypeSp12Sequences,
     .uploadItemKind = 2,
     .uploadNoun = "sequences",
     .uploadItemNoun = "sequence"},
    {.imageType = kImageTypeEmaxIFloppyImage,
     .takesOsCopy = true,
     .uploadTemporaryType = kImageTypeEmaxISounddesigner,
     .floppyBankTypes = kEmaxIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs},
    {.imageType = kImageTypeEmaxIIFloppyImage,
     .takesOsCopy = true,
     .floppyBankTypes = kEmaxIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs},
    {.imageType = kImageTypeEmuIHxcImage,
     .takesOsCopy = true,
     .osModelIndex = 3,
     .osType = 7,
     .excludedCopyTarget = kImageTypeEmuIHalfBank,
     .excludedOnlyUnfixed = true,
     .floppyBankTypes = kEmuIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIOs},
    {.imageType = kImageTypeEmuIIHxcImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .uploadItemKind = 1,
     .floppyBankTypes = kEmuIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIIOs},
    {.imageType = kImageTypeEmaxIHxcImage,
     .takesOsCopy = true,
     .uploadTemporaryType = kImageTypeEmaxISounddesigner,
     .floppyBankTypes = kEmaxIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs},
    {.imageType = kImageTypeEmaxIIHxcImage,
     .takesOsCopy = true,
     .floppyBankTypes = kEmaxIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs},
    {.imageType = kImageTypeAkaiHxcImage,
     .generationImageType = kImageTypeAkaiHxcImage,
     .osModelIndex = 2,
     .osType = 6},
    {.imageType = kImageTypeEmuIIIOs, .takesOsCopy = true, .osModelIndex = 5, .osType = 10, .osFile = true},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .floppyHoldsAnyBank = true,
     .floppyOsType = kImageTypeEmuIIIOs},
    {.imageType = kImageTypeEmuIIIOsFloppyImage,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .floppyHoldsAnyBank = true,
     .floppyOsType = kImageTypeEmuIIIOs},
    {.imageType = kImageTypeEmuIIIOsHxcImage,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .floppyHoldsAnyBank = true,
     .floppyOsType = kImageTypeEmuIIIOs},
    {.imageType = kImageTypeEmuIIHardDisk,
     .generationImageType = kImageTypeEmuIIHardDiskImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .uploadTemporaryType = kImageTypeEmuIIFloppyImage,
     .uploadItemKind = 1},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .generationImageType = kImageTypeEmuIIHardDiskImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .uploadTemporaryType = kImageTypeEmuIIFloppyImage,
     .uploadItemKind = 1},
};

constexpr const ImageTypeTraits& GetImageTypeTraits(ImageType imageType) {
  const auto* found = std::find_if(std::begin(kImageTypeTraits), std::end(kImageTypeTraits),
                                   [imageType](const ImageTypeTraits& t) { return t.imageType == imageType; });
  return found != std::end(kImageTypeTraits) ? *found : kDefaultImageTypeTraits;
}

} // namespace qorv
