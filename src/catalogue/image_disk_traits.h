// What the E-mu file systems hold per image type: where the sample data of a
// bank on the medium starts, whether the medium holds exactly one bank, and
// for the hard disks of the families that keep banks on them (and their
// images) the image type they are checked and formatted as and the check of
// the file system found, and how the banks on it are found, shown and
// measured. One row per type that has any; every other type answers as the
// empty row.
#pragma once

#include <cstdint>

#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_types.h"

namespace qorv {

// Where a bank's sample data starts on a medium without a row of its own.
inline constexpr std::uint32_t kDefaultSampleAreaOffset = 28672;

// What the check of a bank hard disk's image looks at once its file system
// is recognised.
enum class HardDiskLayoutCheck : std::uint8_t {
  kNone,
  kEmaxIMap,        // the Emax-I's fixed map bytes
  kSignatureLayout, // the layout values of the Emax II's and Emulator III's signature area
  kEmuIIFileSystem, // the size the Emulator II file system was formatted to
};

struct ImageDiskTraits {
  ImageType imageType = kImageTypeNone;
  std::uint32_t sampleAreaOffset = kDefaultSampleAreaOffset;
  bool oneBank = false;                         // the medium holds exactly one bank
  ImageType bankHardDiskImage = kImageTypeNone; // a bank hard disk's or its image's image type
  bool bankHardDisk = false;                    // the hard disk itself, not its image
  HardDiskLayoutCheck layoutCheck = HardDiskLayoutCheck::kNone; // of the image a hard disk is checked as
  // The medium holds one bank at its start, found by checking its header.
  bool oneBankByHeader = false;
  // Its bank is kept outside any index of banks, so it has no backup status.
  bool noBackupStatus = false;
  // The sample offsets of a bank of the type are calculated from its header.
  bool sampleOffsetsFromHeader = false;
  // The sector size a bank write to the type works in (0: it writes no bank
  // there); a physical medium of a type of 1024 must have sectors of 1024.
  std::uint16_t writeSectorSize = 0;
};

inline constexpr ImageDiskTraits kNoImageDiskTraits{};

inline constexpr ImageDiskTraits kImageDiskTraits[] = {
    {.imageType = kImageTypeEmaxIEmx,
     .oneBank = true,
     .oneBankByHeader = true,
     .noBackupStatus = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxIBank,
     .oneBank = true,
     .oneBankByHeader = true,
     .noBackupStatus = true,
     .sampleOffsetsFromHeader = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxFloppyDisk,
     .sampleAreaOffset = kEmaxFloppyLayout.bankSamples.first,
     .oneBank = true,
     .oneBankByHeader = true,
     .noBackupStatus = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxIIHardDisk,
     .bankHardDiskImage = kImageTypeEmaxIIHardDiskImage,
     .bankHardDisk = true,
     .sampleOffsetsFromHeader = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxIIHardDiskImage,
     .bankHardDiskImage = kImageTypeEmaxIIHardDiskImage,
     .layoutCheck = HardDiskLayoutCheck::kSignatureLayout,
     .sampleOffsetsFromHeader = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxIHardDisk,
     .bankHardDiskImage = kImageTypeEmaxIHardDiskImage,
     .bankHardDisk = true,
     .sampleOffsetsFromHeader = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxIHardDiskImage,
     .bankHardDiskImage = kImageTypeEmaxIHardDiskImage,
     .layoutCheck = HardDiskLayoutCheck::kEmaxIMap,
     .sampleOffsetsFromHeader = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIIHardDisk,
     .bankHardDiskImage = kImageTypeEmuIIIHardDiskImage,
     .bankHardDisk = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .bankHardDiskImage = kImageTypeEmuIIIHardDiskImage,
     .layoutCheck = HardDiskLayoutCheck::kSignatureLayout,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIIBank, .oneBank = true, .noBackupStatus = true, .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIBank, .sampleAreaOffset = 0, .noBackupStatus = true, .sampleOffsetsFromHeader = true},
    // The sounddesigner layout keeps 8 bytes before its samples.
    {.imageType = kImageTypeEmaxISounddesigner,
     .sampleAreaOffset = 28680,
     .oneBank = true,
     .oneBankByHeader = true,
     .noBackupStatus = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIFloppyImage, .sampleAreaOffset = 78848, .sampleOffsetsFromHeader = true},
    {.imageType = kImageTypeEmaxIIEmx,
     .oneBank = true,
     .oneBankByHeader = true,
     .noBackupStatus = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxIIBank,
     .oneBank = true,
     .oneBankByHeader = true,
     .noBackupStatus = true,
     .sampleOffsetsFromHeader = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIIXBank, .oneBank = true, .noBackupStatus = true, .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxIFloppyImage,
     .sampleAreaOffset = kEmaxFloppyLayout.bankSamples.first,
     .oneBank = true,
     .oneBankByHeader = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxIIFloppyImage,
     .sampleAreaOffset = kEmaxFloppyLayout.bankSamples.first,
     .oneBank = true,
     .oneBankByHeader = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIHxcImage, .sampleAreaOffset = 78848, .sampleOffsetsFromHeader = true},
    {.imageType = kImageTypeEmaxIHxcImage,
     .sampleAreaOffset = kEmaxFloppyLayout.bankSamples.first,
     .oneBank = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxIIHxcImage,
     .sampleAreaOffset = kEmaxFloppyLayout.bankSamples.first,
     .oneBank = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIIOs, .oneBank = true, .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk, .oneBank = true, .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIIOsFloppyImage, .oneBank = true, .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIIOsHxcImage, .oneBank = true, .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIHardDisk,
     .sampleAreaOffset = 0,
     .bankHardDiskImage = kImageTypeEmuIIHardDiskImage,
     .bankHardDisk = true,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .sampleAreaOffset = 0,
     .bankHardDiskImage = kImageTypeEmuIIHardDiskImage,
     .layoutCheck = HardDiskLayoutCheck::kEmuIIFileSystem,
     .writeSectorSize = 512},
    {.imageType = kImageTypeEsiBank, .oneBank = true, .noBackupStatus = true, .writeSectorSize = 512},
    {.imageType = kImageTypeEmuIBank, .sampleOffsetsFromHeader = true},
    {.imageType = kImageTypeEmuIHalfBank, .sampleOffsetsFromHeader = true},
    {.imageType = kImageTypeEmuIFloppyImage, .sampleOffsetsFromHeader = true},
    {.imageType = kImageTypeSp12SoundBank, .sampleOffsetsFromHeader = true},
    {.imageType = kImageTypeEmuIHxcImage, .sampleOffsetsFromHeader = true},
    {.imageType = kImageTypeWav, .writeSectorSize = 512},
    {.imageType = kImageTypeEmaxOs, .writeSectorSize = 512},
    {.imageType = kImageTypeAkaiFloppyImage, .writeSectorSize = 1024},
    {.imageType = kImageTypeAkaiFloppyDisk, .writeSectorSize = 1024},
    {.imageType = kImageTypeAkaiProgram, .writeSectorSize = 1024},
    {.imageType = kImageTypeAkaiSample, .writeSectorSize = 1024},
    {.imageType = kImageTypeAkaiHardDisk, .writeSectorSize = 1024},
    {.imageType = kImageTypeAkaiOs, .writeSectorSize = 1024},
    {.imageType = kImageTypeAkaiDrums, .writeSectorSize = 1024},
    {.imageType = kImageTypeAkaiAnyFile, .writeSectorSize = 1024},
    {.imageType = kImageTypeAkaiHxcImage, .writeSectorSize = 1024},
};

// The type's row; the empty row for a type without one.
constexpr const ImageDiskTraits& ImageDiskTraitsOf(ImageType imageType) {
  for (const ImageDiskTraits& row : kImageDiskTraits)
    if (row.imageType == imageType) return row;
  return kNoImageDiskTraits;
}

// A bank hard disk itself (not its image) whose image is checked with the
// given check of its layout.
constexpr bool IsBankHardDiskCheckedAs(ImageType imageType, HardDiskLayoutCheck check) {
  const ImageDiskTraits& row = ImageDiskTraitsOf(imageType);
  return row.bankHardDisk && ImageDiskTraitsOf(row.bankHardDiskImage).layoutCheck == check;
}

// The bank hard disk whose image the type is; any other type answers itself.
constexpr ImageType BankHardDiskOfImage(ImageType imageType) {
  for (const ImageDiskTraits& row : kImageDiskTraits)
    if (row.bankHardDisk && row.bankHardDiskImage == imageType) return row.imageType;
  return imageType;
}

} // namespace qorv
