// The screens an image type opens: the list of its drives, the overview of
// its operating systems and of its banks, and what those screens show of
// it. One row per type that opens any; every other type answers as the
// empty row (0: no such screen).
#pragma once

#include <cstdint>

#include "catalogue/image_types.h"

namespace qorv {

// Where the type's operating systems are found: as files of their own, in
// an image file, or on a drive.
enum class OsPlaceKind { kOsFiles, kImageFile, kDrive };

struct ImageScreenTraits {
  ImageType imageType = kImageTypeNone;
  std::int32_t driveListScreen = 0;    // the list screen of the type's drives
  std::int32_t osOverviewScreen = 0;
  std::int32_t bankOverviewScreen = 0;
  bool severalOsModels = false;        // its operating systems may be of several models
  bool diskNumbered = false;           // its banks are listed with their disk number
  OsPlaceKind osPlace = OsPlaceKind::kDrive;
  // The Emax's sample lists of its banks offer the menus of a bank that lies
  // in a bank file, on a hard disk or in its image.
  bool storedBankSampleMenus = false;
  // The bank overview of a floppy that holds a bank of either model: its
  // first line comes selected, and its screen is that of its banks' model.
  bool floppyBankOverview = false;
};

inline constexpr ImageScreenTraits kNoImageScreenTraits{};

inline constexpr ImageScreenTraits kImageScreenTraits[] = {
    {.imageType = kImageTypeEmaxIEmx, .diskNumbered = true},
    {.imageType = kImageTypeEmaxFloppyDisk,
     .driveListScreen = 70,
     .osOverviewScreen = 68,
     .bankOverviewScreen = 75,
     .severalOsModels = true,
     .diskNumbered = true,
     .floppyBankOverview = true},
    {.imageType = kImageTypeEmaxIIHardDisk,
     .driveListScreen = 217,
     .osOverviewScreen = 237,
     .bankOverviewScreen = 222,
     .storedBankSampleMenus = true},
    {.imageType = kImageTypeEmaxIIHardDiskImage,
     .osOverviewScreen = 237,
     .bankOverviewScreen = 223,
     .osPlace = OsPlaceKind::kImageFile,
     .storedBankSampleMenus = true},
    {.imageType = kImageTypeEmaxIHardDisk,
     .driveListScreen = 90,
     .osOverviewScreen = 68,
     .bankOverviewScreen = 65,
     .storedBankSampleMenus = true},
    {.imageType = kImageTypeEmaxIHardDiskImage,
     .osOverviewScreen = 68,
     .bankOverviewScreen = 67,
     .osPlace = OsPlaceKind::kImageFile,
     .storedBankSampleMenus = true},
    {.imageType = kImageTypeAkaiFloppyImage, .osOverviewScreen = 12, .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeAkaiFloppyDisk, .driveListScreen = 4, .osOverviewScreen = 12},
    {.imageType = kImageTypeAkaiHardDisk, .driveListScreen = 5},
    {.imageType = kImageTypeEmuIIIHardDisk,
     .driveListScreen = 17,
     .osOverviewScreen = 314,
     .bankOverviewScreen = 18,
     .severalOsModels = true},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .osOverviewScreen = 314,
     .bankOverviewScreen = 19,
     .severalOsModels = true,
     .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeMirageHardDisk, .driveListScreen = 146},
    {.imageType = kImageTypeEmuIFloppyImage, .osOverviewScreen = 175, .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeEmuIIFloppyImage, .osOverviewScreen = 192, .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeEmaxIIEmx, .diskNumbered = true},
    {.imageType = kImageTypeEmaxIFloppyImage,
     .osOverviewScreen = 68,
     .severalOsModels = true,
     .diskNumbered = true,
     .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeEmaxIIFloppyImage,
     .osOverviewScreen = 237,
     .severalOsModels = true,
     .diskNumbered = true,
     .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeEmuIHxcImage, .osOverviewScreen = 175, .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeEmuIIHxcImage, .osOverviewScreen = 192, .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeEmaxIHxcImage,
     .osOverviewScreen = 68,
     .severalOsModels = true,
     .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeEmaxIIHxcImage,
     .osOverviewScreen = 237,
     .severalOsModels = true,
     .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeAkaiHxcImage, .osOverviewScreen = 12, .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk,
     .driveListScreen = 316,
     .osOverviewScreen = 314,
     .severalOsModels = true},
    {.imageType = kImageTypeEmuIIIOsFloppyImage,
     .osOverviewScreen = 314,
     .severalOsModels = true,
     .osPlace = OsPlaceKind::kOsFiles},
    {.imageType = kImageTypeEmuIIIOsHxcImage,
     .osOverviewScreen = 314,
     .severalOsModels = true,
     .osPlace = OsPlaceKind::kOsFiles},
    {.imageType = kImageTypeEmuIIHardDisk, .driveListScreen = 330, .osOverviewScreen = 192, .bankOverviewScreen = 332},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .osOverviewScreen = 192,
     .bankOverviewScreen = 333,
     .osPlace = OsPlaceKind::kImageFile},
    {.imageType = kImageTypeEmaxOs, .osPlace = OsPlaceKind::kOsFiles},
    {.imageType = kImageTypeAkaiOs, .osPlace = OsPlaceKind::kOsFiles},
    {.imageType = kImageTypeEmuIOs, .osPlace = OsPlaceKind::kOsFiles},
    {.imageType = kImageTypeEmuIIOs, .osPlace = OsPlaceKind::kOsFiles},
    {.imageType = kImageTypeEmuIIIOs, .osPlace = OsPlaceKind::kOsFiles},
    {.imageType = kImageTypeEmaxIBank, .storedBankSampleMenus = true},
    {.imageType = kImageTypeEmaxIIBank, .storedBankSampleMenus = true},
};

// The type's row; the empty row for a type without one.
constexpr const ImageScreenTraits& ImageScreenTraitsOf(ImageType imageType) {
  for (const ImageScreenTraits& row : kImageScreenTraits)
    if (row.imageType == imageType) return row;
  return kNoImageScreenTraits;
}

} // namespace qorv
