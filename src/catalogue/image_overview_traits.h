// The overview screen of an image type: its screen, the builder of its list
// and the lists it keeps in step with its lines, and the sampler type that
// picks another screen of the same type. One row per type with an overview;
// every other type answers as the empty row (screen 0: no overview).
#pragma once

#include <cstdint>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

inline constexpr int kBuilderNone = 0;
inline constexpr int kBuilderFiles = 1;
inline constexpr int kBuilderWav = 2;
inline constexpr int kBuilderOs = 3;
inline constexpr int kBuilderEmuIHalf = 4;
inline constexpr int kBuilderSf2 = 5;
inline constexpr int kBuilderConstruction = 6;

struct OverviewTableEntry {
  std::int32_t eventType = 0; // 0: the image type has no overview
  int builder = kBuilderNone;
  bool keepsLocations = false;
  bool keepsBanks = false;
  bool keepsWav = false;
  bool keepsOs = false;
  bool keepsContexts = false; // Emulator III view, SoundFont view or construction set
};

struct ImageOverviewTraits {
  ImageType imageType = kImageTypeNone;
  OverviewTableEntry entry{};
  SamplerType variantSampler = kSamplerNone; // picks variantEventType when it is not 0
  std::int32_t variantEventType = 0;
  // What a line of the file overview shows: the lower, upper and sequence
  // counts of a two-sound bank (or the samples of its half), the kind and
  // size of a file of a volume, or the columns of a disk image.
  bool twoSoundBankColumns = false;
  bool volumeFileColumns = false;
  bool diskColumns = false;
  // A file of a volume: the kind its line shows (none: it shows as drums)
  // and whether its size is given in bytes, never rounded to Kb.
  const char* volumeFileKind = nullptr;
  bool volumeFileSizeInBytes = false;
  // The overview keeps only the listed details that a selection of its
  // banks takes, while it keeps no partitions.
  bool selectsListedDetails = false;
};

inline constexpr ImageOverviewTraits kNoImageOverviewTraits{};

inline constexpr ImageOverviewTraits kImageOverviewTraits[] = {
    {.imageType = kImageTypeEmaxIEmx,
     .entry = {.eventType = 69, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmaxIBank,
     .entry = {.eventType = 66, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmaxIIHardDiskImage,
     .entry = {.eventType = 219, .builder = kBuilderFiles, .keepsLocations = true},
     .diskColumns = true},
    {.imageType = kImageTypeEmaxIHardDiskImage,
     .entry = {.eventType = 73, .builder = kBuilderFiles, .keepsLocations = true},
     .diskColumns = true},
    {.imageType = kImageTypeWav, .entry = {.eventType = 87, .builder = kBuilderWav, .keepsWav = true}},
    {.imageType = kImageTypeEmaxOs,
     .entry = {.eventType = 79, .builder = kBuilderOs, .keepsOs = true},
     .variantSampler = kSamplerEmaxII,
     .variantEventType = 236},
    {.imageType = kImageTypeAkaiFloppyImage,
     .entry = {.eventType = 2, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeAkaiFloppyDisk,
     .entry = {.eventType = 8, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeAkaiProgram,
     .entry = {.eventType = 9, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true},
     .volumeFileColumns = true,
     .volumeFileKind = " PROGRAM",
     .volumeFileSizeInBytes = true},
    {.imageType = kImageTypeAkaiSample,
     .entry = {.eventType = 10, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true},
     .volumeFileColumns = true,
     .volumeFileKind = " SAMPLE"},
    {.imageType = kImageTypeAkaiOs,
     .entry = {.eventType = 11, .builder = kBuilderOs, .keepsLocations = true, .keepsOs = true}},
    {.imageType = kImageTypeAkaiDrums,
     .entry = {.eventType = 22, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true},
     .volumeFileColumns = true,
     .volumeFileKind = " DRUM",
     .volumeFileSizeInBytes = true},
    {.imageType = kImageTypeAkaiAnyFile,
     .entry = {.eventType = 23, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true},
     .volumeFileColumns = true},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .entry = {.eventType = 27, .builder = kBuilderFiles, .keepsLocations = true, .keepsContexts = true},
     .diskColumns = true},
    {.imageType = kImageTypeEmuIIIBank,
     .entry = {.eventType = 26,
               .builder = kBuilderFiles,
               .keepsLocations = true,
               .keepsBanks = true,
               .keepsContexts = true},
     .selectsListedDetails = true},
    {.imageType = kImageTypeEmuIIBank,
     .entry = {.eventType = 31, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeSoundFontBank,
     .entry = {.eventType = 132, .builder = kBuilderSf2, .keepsLocations = true, .keepsContexts = true}},
    {.imageType = kImageTypeEmaxISounddesigner,
     .entry = {.eventType = 137, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmuIBank,
     .entry = {.eventType = 167, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true},
     .twoSoundBankColumns = true},
    {.imageType = kImageTypeEmuIHalfBank,
     .entry = {.eventType = 168, .builder = kBuilderEmuIHalf, .keepsLocations = true, .keepsBanks = true},
     .twoSoundBankColumns = true},
    {.imageType = kImageTypeEmuIFloppyImage,
     .entry = {.eventType = 169, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true},
     .twoSoundBankColumns = true},
    {.imageType = kImageTypeEmuIOs, .entry = {.eventType = 170, .builder = kBuilderOs, .keepsOs = true}},
    {.imageType = kImageTypeConstruction,
     .entry = {.eventType = 188, .builder = kBuilderConstruction, .keepsLocations = true, .keepsContexts = true}},
    {.imageType = kImageTypeEmuIIFloppyImage,
     .entry = {.eventType = 189, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmuIIOs, .entry = {.eventType = 190, .builder = kBuilderOs, .keepsOs = true}},
    {.imageType = kImageTypeReportText, .entry = {.eventType = 207, .builder = kBuilderFiles, .keepsLocations = true}},
    {.imageType = kImageTypeReportCsv, .entry = {.eventType = 208, .builder = kBuilderFiles, .keepsLocations = true}},
    {.imageType = kImageTypeReportAny, .entry = {.eventType = 209, .builder = kBuilderFiles, .keepsLocations = true}},
    {.imageType = kImageTypeEmaxIIEmx,
     .entry = {.eventType = 220, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmaxIIBank,
     .entry = {.eventType = 218, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmuIIIXBank,
     .entry = {.eventType = 229,
               .builder = kBuilderFiles,
               .keepsLocations = true,
               .keepsBanks = true,
               .keepsContexts = true},
     .selectsListedDetails = true},
    {.imageType = kImageTypeSp12SoundBank,
     .entry = {.eventType = 246, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeSp12Sequences,
     .entry = {.eventType = 247, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmaxIFloppyImage,
     .entry = {.eventType = 273, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmaxIIFloppyImage,
     .entry = {.eventType = 274, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmuIHxcImage,
     .entry = {.eventType = 280, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true},
     .twoSoundBankColumns = true},
    {.imageType = kImageTypeEmuIIHxcImage,
     .entry = {.eventType = 281, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmaxIHxcImage,
     .entry = {.eventType = 282, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeEmaxIIHxcImage,
     .entry = {.eventType = 283, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypeAkaiHxcImage,
     .entry = {.eventType = 284, .builder = kBuilderFiles, .keepsLocations = true, .keepsBanks = true}},
    {.imageType = kImageTypePartitionedHardDiskImage,
     .entry = {.eventType = 308, .builder = kBuilderFiles, .keepsLocations = true}},
    {.imageType = kImageTypeEmuIIIOs,
     .entry = {.eventType = 312, .builder = kBuilderOs, .keepsOs = true},
     .variantSampler = kSamplerEmulatorIIIX,
     .variantEventType = 313},
    {.imageType = kImageTypeEmuIIIOsFloppyImage,
     .entry = {.eventType = 317, .builder = kBuilderOs, .keepsOs = true},
     .variantSampler = kSamplerEmulatorIIIX,
     .variantEventType = 321},
    {.imageType = kImageTypeEmuIIIOsHxcImage,
     .entry = {.eventType = 318, .builder = kBuilderOs, .keepsOs = true},
     .variantSampler = kSamplerEmulatorIIIX,
     .variantEventType = 322},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .entry = {.eventType = 331, .builder = kBuilderFiles, .keepsLocations = true},
     .diskColumns = true},
    {.imageType = kImageTypeEsiBank,
     .entry = {.eventType = 340,
               .builder = kBuilderFiles,
               .keepsLocations = true,
               .keepsBanks = true,
               .keepsContexts = true},
     .selectsListedDetails = true},
};

// The type's row; the empty row for a type without one.
constexpr const ImageOverviewTraits& ImageOverviewTraitsOf(ImageType imageType) {
  for (const ImageOverviewTraits& row : kImageOverviewTraits)
    if (row.imageType == imageType) return row;
  return kNoImageOverviewTraits;
}

// An overview of operating systems that keeps the locations of its lines.
constexpr bool OsOverviewKeepsLocations(ImageType imageType) {
  const OverviewTableEntry& entry = ImageOverviewTraitsOf(imageType).entry;
  return entry.builder == kBuilderOs && entry.keepsLocations;
}

} // namespace qorv
