// What the sampler link asks of an image type when it sends the type's items
// to a sampler or unloads a bank from it into a file. One row per type that
// has any; every other type answers as the empty row.
#pragma once

#include "catalogue/image_types.h"

namespace qorv {

struct ImageUploadTraits {
  ImageType imageType = kImageTypeNone;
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
  // A bank of the type can be unloaded from the sampler into a file.
  bool unloadedToFile = false;
};

inline constexpr ImageUploadTraits kNoImageUploadTraits{};

inline constexpr ImageUploadTraits kImageUploadTraits[] = {
    {.imageType = kImageTypeEmaxIEmx, .uploadTemporaryType = kImageTypeEmaxISounddesigner, .unloadedToFile = true},
    {.imageType = kImageTypeEmaxIBank, .uploadTemporaryType = kImageTypeEmaxISounddesigner, .unloadedToFile = true},
    {.imageType = kImageTypeEmaxIHardDisk, .uploadTemporaryType = kImageTypeEmaxISounddesigner},
    {.imageType = kImageTypeEmaxIHardDiskImage, .uploadTemporaryType = kImageTypeEmaxISounddesigner},
    {.imageType = kImageTypeEmuIIBank, .uploadItemKind = 1, .unloadedToFile = true},
    {.imageType = kImageTypeEmuIIFloppyImage, .uploadItemKind = 1},
    {.imageType = kImageTypeSp12SoundBank,
     .uploadItemKind = 1,
     .uploadItemNoun = "sound",
     .uploadItemAsWavFile = true,
     .unloadedToFile = true},
    {.imageType = kImageTypeSp12Sequences,
     .uploadItemKind = 2,
     .uploadNoun = "sequences",
     .uploadItemNoun = "sequence",
     .unloadedToFile = true},
    {.imageType = kImageTypeEmaxIFloppyImage, .uploadTemporaryType = kImageTypeEmaxISounddesigner},
    {.imageType = kImageTypeEmuIIHxcImage, .uploadItemKind = 1},
    {.imageType = kImageTypeEmaxIHxcImage, .uploadTemporaryType = kImageTypeEmaxISounddesigner},
    {.imageType = kImageTypeEmuIIHardDisk, .uploadTemporaryType = kImageTypeEmuIIFloppyImage, .uploadItemKind = 1},
    {.imageType = kImageTypeEmuIIHardDiskImage, .uploadTemporaryType = kImageTypeEmuIIFloppyImage, .uploadItemKind = 1},
    {.imageType = kImageTypeEmaxISounddesigner, .unloadedToFile = true},
};

// The type's row; the empty row for a type without one.
constexpr const ImageUploadTraits& ImageUploadTraitsOf(ImageType imageType) {
  for (const ImageUploadTraits& row : kImageUploadTraits)
    if (row.imageType == imageType) return row;
  return kNoImageUploadTraits;
}

} // namespace qorv
