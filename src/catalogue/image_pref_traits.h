// What the folder and device preferences hold per image type: the folder its
// files go to by default, the types whose folder follows its own, and the
// device a new preference file proposes for it. One row per type that has
// any; every other type answers as the empty row.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "catalogue/image_types.h"

namespace qorv {

// Names of the working folders below the program folder.
inline constexpr const char* kLogsFolderName = "Logs";
inline constexpr const char* kImagesFolderName = "Images";
inline constexpr const char* kTempFolderName = "Temp";
inline constexpr const char* kWavFolderName = "Wav";
inline constexpr const char* kOsFolderName = "Os";
inline constexpr const char* kAkaiFolderName = "Akais1000";

// The folder below the base a type's files go to by default; kImages sends
// the numbers from kImageTypeTemporary on to the temporary folder.
enum class DefaultTypeFolder { kImages, kBase, kLogs, kWav, kOs, kAkai };

// The device a type's preferences start with.
struct InitialDevice {
  std::uint8_t kind = 0;           // 1 floppy, 4 Akai floppy, 5 hard disk, 0 other
  std::uint32_t sectorSize = 512;
  std::uint8_t driveClass = 0;     // 1 floppy drive, 2 hard disk
  std::uint8_t mediaVariant = 0;   // 1 served by the floppy controller driver
  char driveLetter = 'C';
};

inline constexpr InitialDevice kFloppyDevice{.kind = 1, .driveClass = 1, .driveLetter = 'A'};
inline constexpr InitialDevice kMirageFloppyDevice{.kind = 1, .sectorSize = 1024, .driveClass = 1, .driveLetter = 'A'};
inline constexpr InitialDevice kAkaiFloppyDevice{
    .kind = 4, .sectorSize = 1024, .driveClass = 1, .mediaVariant = 1, .driveLetter = 'A'};
inline constexpr InitialDevice kHardDiskDevice{.kind = 5, .driveClass = 2, .driveLetter = 'H'};

inline constexpr std::array<ImageType, 1> kAkaiProgramFolderFollowers = {kImageTypeAkaiAnyFile};
inline constexpr std::array<ImageType, 4> kAkaiAnyFileFolderFollowers = {kImageTypeAkaiProgram, kImageTypeAkaiSample,
                                                                         kImageTypeAkaiOs, kImageTypeAkaiDrums};
inline constexpr std::array<ImageType, 1> kEmuIIHardDiskImageFolderFollowers = {kImageTypeEmuIIDremConfig};
inline constexpr std::array<ImageType, 1> kEmuIIDremConfigFolderFollowers = {kImageTypeEmuIIHardDiskImage};

struct ImagePrefTraits {
  ImageType imageType = kImageTypeNone;
  DefaultTypeFolder folder = DefaultTypeFolder::kImages;
  std::span<const ImageType> folderFollowers{}; // the types whose folder is set with this one's
  InitialDevice device{};
  bool folderUnchecked = false; // a disk whose folder is the program folder: its folder is never checked
};

inline constexpr ImagePrefTraits kNoImagePrefTraits{};

inline constexpr ImagePrefTraits kImagePrefTraits[] = {
    {.imageType = kImageTypeNone, .folder = DefaultTypeFolder::kLogs},
    {.imageType = kImageTypeWavAlias, .folder = DefaultTypeFolder::kWav},
    {.imageType = kImageTypeEmaxFloppyDisk,
     .folder = DefaultTypeFolder::kBase,
     .device = kFloppyDevice,
     .folderUnchecked = true},
    {.imageType = kImageTypeEmaxIIHardDisk,
     .folder = DefaultTypeFolder::kBase,
     .device = kHardDiskDevice,
     .folderUnchecked = true},
    {.imageType = kImageTypeEmaxIHardDisk,
     .folder = DefaultTypeFolder::kBase,
     .device = kHardDiskDevice,
     .folderUnchecked = true},
    {.imageType = kImageTypeWav, .folder = DefaultTypeFolder::kWav},
    {.imageType = kImageTypeEmaxOs, .folder = DefaultTypeFolder::kOs},
    {.imageType = kImageTypeAkaiFloppyImage, .folder = DefaultTypeFolder::kAkai},
    {.imageType = kImageTypeAkaiFloppyDisk,
     .folder = DefaultTypeFolder::kBase,
     .device = kAkaiFloppyDevice,
     .folderUnchecked = true},
    {.imageType = kImageTypeAkaiProgram,
     .folder = DefaultTypeFolder::kAkai,
     .folderFollowers = kAkaiProgramFolderFollowers},
    {.imageType = kImageTypeAkaiSample, .folder = DefaultTypeFolder::kAkai},
    {.imageType = kImageTypeAkaiHardDisk,
     .folder = DefaultTypeFolder::kBase,
     .device = kHardDiskDevice,
     .folderUnchecked = true},
    {.imageType = kImageTypeAkaiOs, .folder = DefaultTypeFolder::kAkai},
    {.imageType = kImageTypeAkaiDrums, .folder = DefaultTypeFolder::kAkai},
    {.imageType = kImageTypeAkaiAnyFile,
     .folder = DefaultTypeFolder::kAkai,
     .folderFollowers = kAkaiAnyFileFolderFollowers},
    {.imageType = kImageTypeEmuIIIHardDisk, .device = kHardDiskDevice},
    {.imageType = kImageTypeMirageHardDisk,
     .folder = DefaultTypeFolder::kBase,
     .device = kMirageFloppyDevice,
     .folderUnchecked = true},
    {.imageType = kImageTypeEmuIOs, .folder = DefaultTypeFolder::kOs},
    {.imageType = kImageTypeEmuIIOs, .folder = DefaultTypeFolder::kOs},
    {.imageType = kImageTypeReportText, .folder = DefaultTypeFolder::kLogs},
    {.imageType = kImageTypeReportCsv, .folder = DefaultTypeFolder::kLogs},
    {.imageType = kImageTypeReportAny, .folder = DefaultTypeFolder::kLogs},
    {.imageType = kImageTypeAkaiHxcImage, .folder = DefaultTypeFolder::kAkai},
    {.imageType = kImageTypePartitionedHardDisk, .device = kHardDiskDevice},
    {.imageType = kImageTypeEmuIIIOs, .folder = DefaultTypeFolder::kOs},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk, .folder = DefaultTypeFolder::kBase, .device = kFloppyDevice},
    {.imageType = kImageTypeEmuIIIOsFloppyImage, .folder = DefaultTypeFolder::kOs},
    {.imageType = kImageTypeEmuIIIOsHxcImage, .folder = DefaultTypeFolder::kOs},
    {.imageType = kImageTypeEmuIIHardDisk, .device = kHardDiskDevice},
    {.imageType = kImageTypeEmuIIHardDiskImage, .folderFollowers = kEmuIIHardDiskImageFolderFollowers},
    {.imageType = kImageTypeEmuIIDremConfig, .folderFollowers = kEmuIIDremConfigFolderFollowers},
    {.imageType = kImageTypeSoftware, .folder = DefaultTypeFolder::kBase},
    {.imageType = kImageTypeLog, .folder = DefaultTypeFolder::kLogs},
};

// The type's row; the empty row for a type without one.
constexpr const ImagePrefTraits& ImagePrefTraitsOf(ImageType imageType) {
  for (const ImagePrefTraits& row : kImagePrefTraits)
    if (row.imageType == imageType) return row;
  return kNoImagePrefTraits;
}

// Name of the type's default folder below the base; nullptr for the base itself.
constexpr const char* DefaultFolderName(ImageType imageType) {
  switch (ImagePrefTraitsOf(imageType).folder) {
  case DefaultTypeFolder::kBase: return nullptr;
  case DefaultTypeFolder::kLogs: return kLogsFolderName;
  case DefaultTypeFolder::kWav: return kWavFolderName;
  case DefaultTypeFolder::kOs: return kOsFolderName;
  case DefaultTypeFolder::kAkai: return kAkaiFolderName;
  case DefaultTypeFolder::kImages: break;
  }
  return imageType >= kImageTypeTemporary ? kTempFolderName : kImagesFolderName;
}

} // namespace qorv
