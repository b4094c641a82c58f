// How the file systems index a medium of each image type: which reader gives
// its summary, its cluster chains and its bank index, and for the media that
// are one cluster the values of that summary. One row per type that has any;
// every other type answers as the empty row.
#pragma once

#include <cstdint>

#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_types.h"
#include "catalogue/medium_models.h"

namespace qorv {

// The text header of emaxutil files.
inline constexpr std::uint32_t kEmaxutilHeaderLength = 39;
// The operating-system area of Emax floppies and of the Emax-I hard disk.
inline constexpr std::uint32_t kEmaxOsArea = 266240;

enum class IndexLayout : std::uint8_t {
  kUnlisted,     // no row: the summary keeps its values, there are no chains and no index
  kNoIndex,      // a file without an index (WAV, operating systems, ...): asking for one is an internal error
  kOneCluster,   // the whole medium, behind an optional header, is one cluster
  kStoredMap,    // Emax II and Emulator III hard disks: the header in sector 0 and a stored cluster map
  kEmaxIDisk,    // the fixed layout of the Emax-I hard disk
  kAkaiVolume,   // an Akai floppy volume: the Akai reader gives its summary, index and clusters
  kAkaiFile,     // one Akai file: the Akai reader gives its summary and index, it has no clusters
  kAkaiHardDisk, // refused: the volumes of later Akai models are not read
  kEmuIIDisk,    // the Emulator II hard-disk file system
};

struct IndexLayoutTraits {
  ImageType imageType = kImageTypeNone;
  IndexLayout layout = IndexLayout::kUnlisted;
  bool singleObject = false; // the medium holds one object: its chain is one cluster
  // The summary of a one-cluster medium.
  std::uint8_t model = kModelEmaxI;
  // An Emax medium: its model byte is read at modelBlock + header, with these
  // codes for a failed seek and read.
  bool modelOnMedium = false;
  std::uint32_t modelBlock = 0;
  std::int32_t modelSeekCode = 0;
  std::int32_t modelReadCode = 0;
  std::uint32_t header = 0; // bytes before the cluster
  std::uint32_t osArea = 0;
  bool osAreaWhole = false;       // the whole medium is its operating-system area
  std::uint32_t clusterStart = 0; // where the cluster starts when not behind the header (the data size stays whole)
  std::int32_t slots = 0;
};

inline constexpr IndexLayoutTraits kUnlistedIndexLayout{};

inline constexpr IndexLayoutTraits kIndexLayouts[] = {
    {.imageType = kImageTypeEmaxIEmx,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelSeekCode = 6,
     .modelReadCode = 6,
     .header = kEmaxutilHeaderLength,
     .slots = 1},
    {.imageType = kImageTypeEmaxIBank,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelSeekCode = 13,
     .modelReadCode = 13,
     .slots = 1},
    {.imageType = kImageTypeEmaxFloppyDisk,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelBlock = kEmaxFloppyLayout.bankParameters.first,
     .modelSeekCode = 15,
     .modelReadCode = 16,
     .osArea = kEmaxOsArea,
     .slots = 1},
    {.imageType = kImageTypeEmaxIIHardDisk, .layout = IndexLayout::kStoredMap},
    {.imageType = kImageTypeEmaxIIHardDiskImage, .layout = IndexLayout::kStoredMap},
    {.imageType = kImageTypeEmaxIHardDisk, .layout = IndexLayout::kEmaxIDisk},
    {.imageType = kImageTypeEmaxIHardDiskImage, .layout = IndexLayout::kEmaxIDisk},
    {.imageType = kImageTypeWav, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeEmaxOs, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeAkaiFloppyImage, .layout = IndexLayout::kAkaiVolume},
    {.imageType = kImageTypeAkaiFloppyDisk, .layout = IndexLayout::kAkaiVolume},
    {.imageType = kImageTypeAkaiProgram, .layout = IndexLayout::kAkaiFile},
    {.imageType = kImageTypeAkaiSample, .layout = IndexLayout::kAkaiFile},
    {.imageType = kImageTypeAkaiHardDisk, .layout = IndexLayout::kAkaiHardDisk},
    {.imageType = kImageTypeAkaiOs, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeAkaiDrums, .layout = IndexLayout::kAkaiFile},
    {.imageType = kImageTypeAkaiAnyFile, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeEmuIIIHardDisk, .layout = IndexLayout::kStoredMap},
    {.imageType = kImageTypeEmuIIIHardDiskImage, .layout = IndexLayout::kStoredMap},
    {.imageType = kImageTypeEmuIIIBank,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelEmuIII,
     .slots = 1},
    {.imageType = kImageTypeEmuIIBank,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelEmuII,
     .slots = 1},
    {.imageType = kImageTypeSoundFontBank,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelSoundFont,
     .slots = 0},
    {.imageType = kImageTypeEmaxISounddesigner,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelSeekCode = 6,
     .modelReadCode = 6,
     .slots = 1},
    {.imageType = kImageTypeMirageFloppyImage, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeMirageHardDisk, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeEmuIBank, .layout = IndexLayout::kOneCluster, .model = kModelEmuI, .slots = 1},
    {.imageType = kImageTypeEmuIHalfBank, .layout = IndexLayout::kOneCluster, .model = kModelEmuI, .slots = 0},
    {.imageType = kImageTypeEmuIFloppyImage,
     .layout = IndexLayout::kOneCluster,
     .model = kModelEmuI,
     .osArea = 7168,
     .clusterStart = 7168,
     .slots = 1},
    {.imageType = kImageTypeEmuIOs, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeConstruction, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeEmuIIFloppyImage,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelEmuII,
     .osArea = 78848,
     .slots = 1},
    {.imageType = kImageTypeEmuIIOs, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeReportText,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelReport,
     .slots = 0},
    {.imageType = kImageTypeReportCsv,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelReport,
     .slots = 0},
    {.imageType = kImageTypeReportAny,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelReport,
     .slots = 0},
    {.imageType = kImageTypeEmaxIIEmx,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelSeekCode = 6,
     .modelReadCode = 6,
     .header = kEmaxutilHeaderLength,
     .slots = 1},
    {.imageType = kImageTypeEmaxIIBank,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelSeekCode = 13,
     .modelReadCode = 13,
     .slots = 1},
    {.imageType = kImageTypeEmuIIIXBank,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelEmuIII,
     .slots = 1},
    {.imageType = kImageTypeSp12SoundBank, .layout = IndexLayout::kOneCluster, .model = kModelSp12, .slots = 0},
    {.imageType = kImageTypeSp12Sequences, .layout = IndexLayout::kOneCluster, .model = kModelSp12, .slots = 1},
    {.imageType = kImageTypeEmaxIFloppyImage,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelBlock = kEmaxFloppyLayout.bankParameters.first,
     .modelSeekCode = 1949,
     .modelReadCode = 6,
     .osArea = kEmaxOsArea,
     .slots = 1},
    {.imageType = kImageTypeEmaxIIFloppyImage,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelBlock = kEmaxFloppyLayout.bankParameters.first,
     .modelSeekCode = 1949,
     .modelReadCode = 6,
     .osArea = kEmaxOsArea,
     .slots = 1},
    {.imageType = kImageTypeEmuIHxcImage,
     .layout = IndexLayout::kOneCluster,
     .model = kModelEmuI,
     .osArea = 7168,
     .clusterStart = 7168,
     .slots = 1},
    {.imageType = kImageTypeEmuIIHxcImage,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelEmuII,
     .osArea = 78848,
     .slots = 1},
    {.imageType = kImageTypeEmaxIHxcImage,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelBlock = kEmaxFloppyLayout.bankParameters.first,
     .modelSeekCode = 1949,
     .modelReadCode = 6,
     .osArea = kEmaxOsArea,
     .slots = 1},
    {.imageType = kImageTypeEmaxIIHxcImage,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .modelOnMedium = true,
     .modelBlock = kEmaxFloppyLayout.bankParameters.first,
     .modelSeekCode = 1949,
     .modelReadCode = 6,
     .osArea = kEmaxOsArea,
     .slots = 1},
    {.imageType = kImageTypeAkaiHxcImage, .layout = IndexLayout::kAkaiVolume},
    {.imageType = kImageTypePartitionedHardDiskImage,
     .layout = IndexLayout::kOneCluster,
     .model = kModelGenericDisk,
     .slots = -1},
    {.imageType = kImageTypePartitionedHardDisk,
     .layout = IndexLayout::kOneCluster,
     .model = kModelGenericDisk,
     .slots = -1},
    {.imageType = kImageTypeEmuIIIOs, .layout = IndexLayout::kOneCluster, .model = kModelEmuIII, .osAreaWhole = true},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelEmuIII,
     .osAreaWhole = true},
    {.imageType = kImageTypeEmuIIIOsFloppyImage,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelEmuIII,
     .osAreaWhole = true},
    {.imageType = kImageTypeEmuIIIOsHxcImage,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelEmuIII,
     .osAreaWhole = true},
    {.imageType = kImageTypeEmuIIHardDisk, .layout = IndexLayout::kEmuIIDisk},
    {.imageType = kImageTypeEmuIIHardDiskImage, .layout = IndexLayout::kEmuIIDisk},
    {.imageType = kImageTypeEmuIIDremConfig, .layout = IndexLayout::kNoIndex},
    {.imageType = kImageTypeEsiBank,
     .layout = IndexLayout::kOneCluster,
     .singleObject = true,
     .model = kModelEmuIII,
     .slots = 1},
};

// The type's row; the empty row for a type without one.
constexpr const IndexLayoutTraits& IndexLayoutOf(ImageType imageType) {
  for (const IndexLayoutTraits& row : kIndexLayouts)
    if (row.imageType == imageType) return row;
  return kUnlistedIndexLayout;
}

// The layouts whose media hold a bank index.
constexpr bool HoldsBankIndex(IndexLayout layout) {
  return layout == IndexLayout::kStoredMap || layout == IndexLayout::kEmaxIDisk || layout == IndexLayout::kAkaiVolume ||
         layout == IndexLayout::kEmuIIDisk;
}

} // namespace qorv
