// What reading an image's details asks of its type: the reader that reads
// it, for an image that holds one bank the size it must have (exact, or at
// least a size), and how a file of the type is checked before use. One row
// per type that has either; every other type answers as the empty row (no
// reader, checked by its image details).
#pragma once

#include <cstdint>

#include "catalogue/image_types.h"

namespace qorv {

enum class ImageDetailsReader {
  kNone,
  kEmaxBank,
  kFileSystem,
  kAkaiIndex,
  kEmuIIBank,
  kEmuIBank,
  kSp12SoundBank,
  kSp12Sequences,
  kReport,
};

// How a file of the type is checked before use: by its image details, as a
// WAV file, an operating-system file, a SoundFont, a construction file, by
// the Emulator III bank reader, or not at all.
enum class ImageFileCheck { kImageDetails, kWav, kOsFile, kSf2, kConstruction, kEmuIIIBanks, kNone };

struct ImageDetailTraits {
  ImageType imageType = kImageTypeNone;
  ImageDetailsReader reader = ImageDetailsReader::kNone;
  std::uint32_t exactSize = 0; // 0: any size from leastSize on
  std::uint32_t leastSize = 0;
  ImageFileCheck fileCheck = ImageFileCheck::kImageDetails;
};

inline constexpr ImageDetailTraits kNoImageDetailTraits{};

inline constexpr ImageDetailTraits kImageDetailTraits[] = {
    {.imageType = kImageTypeEmaxIEmx, .reader = ImageDetailsReader::kEmaxBank, .exactSize = 552960},
    {.imageType = kImageTypeEmaxIIEmx, .reader = ImageDetailsReader::kEmaxBank, .exactSize = 552960},
    {.imageType = kImageTypeEmaxISounddesigner, .reader = ImageDetailsReader::kEmaxBank, .exactSize = 553080},
    {.imageType = kImageTypeEmaxIBank, .reader = ImageDetailsReader::kEmaxBank, .leastSize = 28672},
    {.imageType = kImageTypeEmaxIIBank, .reader = ImageDetailsReader::kEmaxBank, .leastSize = 28672},
    {.imageType = kImageTypeEmaxIFloppyImage, .reader = ImageDetailsReader::kEmaxBank, .exactSize = 819200},
    {.imageType = kImageTypeEmaxIIFloppyImage, .reader = ImageDetailsReader::kEmaxBank, .exactSize = 819200},
    {.imageType = kImageTypeEmaxIHxcImage, .reader = ImageDetailsReader::kEmaxBank, .exactSize = 819200},
    {.imageType = kImageTypeEmaxIIHxcImage, .reader = ImageDetailsReader::kEmaxBank, .exactSize = 819200},
    {.imageType = kImageTypeEmaxIIHardDisk, .reader = ImageDetailsReader::kFileSystem},
    {.imageType = kImageTypeEmaxIIHardDiskImage, .reader = ImageDetailsReader::kFileSystem},
    {.imageType = kImageTypeEmaxIHardDisk, .reader = ImageDetailsReader::kFileSystem},
    {.imageType = kImageTypeEmaxIHardDiskImage, .reader = ImageDetailsReader::kFileSystem},
    {.imageType = kImageTypeEmuIIIHardDisk, .reader = ImageDetailsReader::kFileSystem},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .reader = ImageDetailsReader::kFileSystem,
     .fileCheck = ImageFileCheck::kEmuIIIBanks},
    {.imageType = kImageTypeEmuIIHardDisk, .reader = ImageDetailsReader::kFileSystem},
    {.imageType = kImageTypeEmuIIHardDiskImage, .reader = ImageDetailsReader::kFileSystem},
    {.imageType = kImageTypeAkaiFloppyImage, .reader = ImageDetailsReader::kAkaiIndex},
    {.imageType = kImageTypeAkaiFloppyDisk, .reader = ImageDetailsReader::kAkaiIndex},
    {.imageType = kImageTypeAkaiProgram, .reader = ImageDetailsReader::kAkaiIndex},
    {.imageType = kImageTypeAkaiSample, .reader = ImageDetailsReader::kAkaiIndex},
    {.imageType = kImageTypeAkaiDrums, .reader = ImageDetailsReader::kAkaiIndex},
    {.imageType = kImageTypeAkaiHxcImage, .reader = ImageDetailsReader::kAkaiIndex},
    {.imageType = kImageTypeEmuIIBank, .reader = ImageDetailsReader::kEmuIIBank, .exactSize = 485887},
    {.imageType = kImageTypeEmuIIFloppyImage, .reader = ImageDetailsReader::kEmuIIBank, .exactSize = 573440},
    {.imageType = kImageTypeEmuIIHxcImage, .reader = ImageDetailsReader::kEmuIIBank, .exactSize = 573440},
    {.imageType = kImageTypeEmuIBank, .reader = ImageDetailsReader::kEmuIBank, .exactSize = 118272},
    {.imageType = kImageTypeEmuIHalfBank, .reader = ImageDetailsReader::kEmuIBank, .exactSize = 57344},
    {.imageType = kImageTypeEmuIFloppyImage, .reader = ImageDetailsReader::kEmuIBank, .exactSize = 125440},
    {.imageType = kImageTypeEmuIHxcImage, .reader = ImageDetailsReader::kEmuIBank, .exactSize = 125440},
    {.imageType = kImageTypeSp12SoundBank, .reader = ImageDetailsReader::kSp12SoundBank},
    {.imageType = kImageTypeSp12Sequences, .reader = ImageDetailsReader::kSp12Sequences},
    {.imageType = kImageTypeReportText, .reader = ImageDetailsReader::kReport},
    {.imageType = kImageTypeReportCsv, .reader = ImageDetailsReader::kReport},
    {.imageType = kImageTypeReportAny, .reader = ImageDetailsReader::kReport},
    {.imageType = kImageTypeWav, .fileCheck = ImageFileCheck::kWav},
    {.imageType = kImageTypeEmaxOs, .fileCheck = ImageFileCheck::kOsFile},
    {.imageType = kImageTypeAkaiOs, .fileCheck = ImageFileCheck::kOsFile},
    {.imageType = kImageTypeEmuIOs, .fileCheck = ImageFileCheck::kOsFile},
    {.imageType = kImageTypeEmuIIOs, .fileCheck = ImageFileCheck::kOsFile},
    {.imageType = kImageTypeSoundFontBank, .fileCheck = ImageFileCheck::kSf2},
    {.imageType = kImageTypeConstruction, .fileCheck = ImageFileCheck::kConstruction},
    {.imageType = kImageTypeAkaiAnyFile, .fileCheck = ImageFileCheck::kNone},
    {.imageType = kImageTypeMirageFloppyImage, .fileCheck = ImageFileCheck::kNone},
    {.imageType = kImageTypeMirageHardDisk, .fileCheck = ImageFileCheck::kNone},
    {.imageType = kImageTypeEmuIIIBank, .fileCheck = ImageFileCheck::kEmuIIIBanks},
    {.imageType = kImageTypeEmuIIIXBank, .fileCheck = ImageFileCheck::kEmuIIIBanks},
};

// The type's row; the empty row for a type without one.
constexpr const ImageDetailTraits& ImageDetailTraitsOf(ImageType imageType) {
  for (const ImageDetailTraits& row : kImageDetailTraits)
    if (row.imageType == imageType) return row;
  return kNoImageDetailTraits;
}

// The size rule of a single-bank image, always below 4 GiB; a type without
// a row takes any size.
constexpr bool HasSizeOfType(ImageType imageType, std::uint64_t size) {
  if (size >> 32 != 0) return false;
  const ImageDetailTraits& row = ImageDetailTraitsOf(imageType);
  return row.exactSize != 0 ? size == row.exactSize : size >= row.leastSize;
}

} // namespace qorv
