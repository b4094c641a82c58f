// What the operating-system code asks of an image type: whether and how an
// operating system is copied onto, read from and written to a medium or file
// of the type, and the family whose operating systems it holds. One row per
// type that has any; every other type answers as the empty row.
#pragma once

#include <cstdint>
#include <span>

#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"

namespace qorv {

// The bank files a floppy of a family holds.
inline constexpr ImageType kEmaxIFloppyBankTypes[] = {kImageTypeEmaxIEmx};
inline constexpr ImageType kEmaxIIFloppyBankTypes[] = {kImageTypeEmaxIIEmx};
inline constexpr ImageType kEmuIFloppyBankTypes[] = {kImageTypeEmuIBank};
inline constexpr ImageType kEmuIIFloppyBankTypes[] = {kImageTypeEmuIIBank};

// How an operating system is read from and written to a medium of the type:
// as a floppy's fixed areas, as runs of a hard disk's operating-system
// banks, as one bank of the medium, as a file of its own, or as a bank of
// the volume in a drive.
enum class OsTransferKind { kNone, kFloppy, kHardDiskRuns, kBank, kOsFile, kDriveVolume };

// The family whose operating systems a medium or file of the type holds.
enum class OsFamily { kNone, kEmax, kAkai, kEmuI, kEmuII, kEmuIII };

struct ImageOsTraits {
  ImageType imageType = kImageTypeNone;
  // An operating system can be copied onto a medium of the type.
  bool takesOsCopy = false;
  // The model index and operating-system type an operating system of the
  // type's family starts with (0 and 0 for the Emax's and unknown ones).
  std::int8_t osModelIndex = 0;
  std::int8_t osType = 0;
  // A file that holds one operating system.
  bool osFile = false;
  OsTransferKind osTransfer = OsTransferKind::kNone;
  // Operating-system data is never written to a medium of the type.
  bool osWriteRefused = false;
  // The kept parts of an operating system follow each other in its banks
  // as the first, the third and the second.
  bool osThirdPartSecond = false;
  // The index state of the bank an operating system is held in.
  std::uint8_t osBankIndexState = 0x81;
  OsFamily osFamily = OsFamily::kNone;
  // Its operating systems have the fixed size of their model.
  bool osFixedSize = false;
  // An operating-system file of the type that a copy may leave blank: its
  // file name screen offers that instead of a new file.
  bool osTargetLeftBlank = false;
  // A floppy disk or image of the type that an operating system is copied
  // onto with a bank: the bank files it holds (any with floppyHoldsAnyBank)
  // and its operating-system type; kNoTraitImageType for a type that is no
  // such floppy.
  std::span<const ImageType> floppyBankTypes{};
  bool floppyHoldsAnyBank = false;
  ImageType floppyOsType = kNoTraitImageType;
  // Its operating systems can be read into the internal buffer whole.
  bool osReadInMemory = false;
  // Its operating systems are found by reading the file's own records.
  bool osLocatedInFile = false;
  // A folder's files of the type are scanned as operating-system files, each
  // probed for reading; other types list the systems of their medium.
  bool osFilesInFolder = false;
};

inline constexpr ImageOsTraits kNoImageOsTraits{};

inline constexpr ImageOsTraits kImageOsTraits[] = {
    {.imageType = kImageTypeEmaxFloppyDisk,
     .takesOsCopy = true,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .floppyBankTypes = kEmaxEmxTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeEmaxIIHardDisk,
     .takesOsCopy = true,
     .osTransfer = OsTransferKind::kHardDiskRuns,
     .osThirdPartSecond = true,
     .osFamily = OsFamily::kEmax},
    {.imageType = kImageTypeEmaxIIHardDiskImage,
     .takesOsCopy = true,
     .osTransfer = OsTransferKind::kHardDiskRuns,
     .osThirdPartSecond = true,
     .osFamily = OsFamily::kEmax},
    {.imageType = kImageTypeEmaxIHardDisk,
     .takesOsCopy = true,
     .osTransfer = OsTransferKind::kBank,
     .osBankIndexState = 0x80,
     .osFamily = OsFamily::kEmax},
    {.imageType = kImageTypeEmaxIHardDiskImage,
     .takesOsCopy = true,
     .osTransfer = OsTransferKind::kBank,
     .osBankIndexState = 0x80,
     .osFamily = OsFamily::kEmax},
    {.imageType = kImageTypeEmaxOs,
     .takesOsCopy = true,
     .osFile = true,
     .osTransfer = OsTransferKind::kOsFile,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .osReadInMemory = true,
     .osFilesInFolder = true},
    {.imageType = kImageTypeAkaiFloppyImage,
     .osModelIndex = 2,
     .osType = 6,
     .osTransfer = OsTransferKind::kBank,
     .osWriteRefused = true,
     .osFamily = OsFamily::kAkai},
    {.imageType = kImageTypeAkaiFloppyDisk,
     .osModelIndex = 2,
     .osType = 6,
     .osTransfer = OsTransferKind::kDriveVolume,
     .osWriteRefused = true,
     .osFamily = OsFamily::kAkai},
    {.imageType = kImageTypeAkaiOs,
     .osModelIndex = 2,
     .osType = 6,
     .osFile = true,
     .osTransfer = OsTransferKind::kOsFile,
     .osWriteRefused = true,
     .osFamily = OsFamily::kAkai,
     .osLocatedInFile = true,
     .osFilesInFolder = true},
    {.imageType = kImageTypeEmuIIIHardDisk,
     .osModelIndex = 5,
     .osType = 10,
     .osTransfer = OsTransferKind::kHardDiskRuns,
     .osFamily = OsFamily::kEmuIII},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .osModelIndex = 5,
     .osType = 10,
     .osTransfer = OsTransferKind::kHardDiskRuns,
     .osFamily = OsFamily::kEmuIII},
    {.imageType = kImageTypeEmuIFloppyImage,
     .takesOsCopy = true,
     .osModelIndex = 3,
     .osType = 7,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuI,
     .osFixedSize = true,
     .floppyBankTypes = kEmuIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeEmuIOs,
     .takesOsCopy = true,
     .osModelIndex = 3,
     .osType = 7,
     .osFile = true,
     .osTransfer = OsTransferKind::kOsFile,
     .osFamily = OsFamily::kEmuI,
     .osFixedSize = true,
     .osTargetLeftBlank = true,
     .osReadInMemory = true,
     .osFilesInFolder = true},
    {.imageType = kImageTypeEmuIIFloppyImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuII,
     .osFixedSize = true,
     .floppyBankTypes = kEmuIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIIOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeEmuIIOs,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .osFile = true,
     .osTransfer = OsTransferKind::kOsFile,
     .osFamily = OsFamily::kEmuII,
     .osFixedSize = true,
     .osTargetLeftBlank = true,
     .osReadInMemory = true,
     .osFilesInFolder = true},
    {.imageType = kImageTypeEmaxIFloppyImage,
     .takesOsCopy = true,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .floppyBankTypes = kEmaxIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeEmaxIIFloppyImage,
     .takesOsCopy = true,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .floppyBankTypes = kEmaxIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeEmuIHxcImage,
     .takesOsCopy = true,
     .osModelIndex = 3,
     .osType = 7,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuI,
     .osFixedSize = true,
     .floppyBankTypes = kEmuIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeEmuIIHxcImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuII,
     .osFixedSize = true,
     .floppyBankTypes = kEmuIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIIOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeEmaxIHxcImage,
     .takesOsCopy = true,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .floppyBankTypes = kEmaxIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeEmaxIIHxcImage,
     .takesOsCopy = true,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .floppyBankTypes = kEmaxIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeAkaiHxcImage,
     .osModelIndex = 2,
     .osType = 6,
     .osTransfer = OsTransferKind::kBank,
     .osWriteRefused = true,
     .osFamily = OsFamily::kAkai},
    {.imageType = kImageTypeEmuIIIOs,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .osFile = true,
     .osTransfer = OsTransferKind::kOsFile,
     .osFamily = OsFamily::kEmuIII,
     .osReadInMemory = true,
     .osLocatedInFile = true,
     .osFilesInFolder = true},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuIII,
     .osFixedSize = true,
     .floppyHoldsAnyBank = true,
     .floppyOsType = kImageTypeEmuIIIOs,
     .osReadInMemory = true},
    {.imageType = kImageTypeEmuIIIOsFloppyImage,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuIII,
     .floppyHoldsAnyBank = true,
     .floppyOsType = kImageTypeEmuIIIOs,
     .osReadInMemory = true,
     .osLocatedInFile = true,
     .osFilesInFolder = true},
    {.imageType = kImageTypeEmuIIIOsHxcImage,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuIII,
     .floppyHoldsAnyBank = true,
     .floppyOsType = kImageTypeEmuIIIOs,
     .osReadInMemory = true,
     .osLocatedInFile = true,
     .osFilesInFolder = true},
    {.imageType = kImageTypeEmuIIHardDisk,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .osTransfer = OsTransferKind::kBank,
     .osFamily = OsFamily::kEmuII},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .osTransfer = OsTransferKind::kBank,
     .osFamily = OsFamily::kEmuII},
};

// The type's row; the empty row for a type without one.
constexpr const ImageOsTraits& ImageOsTraitsOf(ImageType imageType) {
  for (const ImageOsTraits& row : kImageOsTraits)
    if (row.imageType == imageType) return row;
  return kNoImageOsTraits;
}

constexpr OsFamily OsFamilyOf(ImageType imageType) { return ImageOsTraitsOf(imageType).osFamily; }

} // namespace qorv
