// The groups of image types that the families' code asks about, each named
// once: a list of the types and a predicate over it.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "catalogue/image_types.h"

namespace qorv {

// True when the type is one of the list.
constexpr bool IsImageTypeIn(ImageType t, std::span<const ImageType> types) {
  return std::find(types.begin(), types.end(), t) != types.end();
}

// Emax: the floppy disk and the images that share its layout (operating
// system and one bank at fixed places).
inline constexpr std::array<ImageType, 5> kEmaxFloppyLayoutTypes = {
    kImageTypeEmaxFloppyDisk, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIHxcImage,
    kImageTypeEmaxIIHxcImage};
constexpr bool IsEmaxFloppyLayoutType(ImageType t) { return IsImageTypeIn(t, kEmaxFloppyLayoutTypes); }

// Emax: the floppy images, plain and HxC.
inline constexpr std::array<ImageType, 4> kEmaxFloppyImageTypes = {
    kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage};
constexpr bool IsEmaxFloppyImageType(ImageType t) { return IsImageTypeIn(t, kEmaxFloppyImageTypes); }

// Emax: the emaxutil files, a bank behind a text header.
inline constexpr std::array<ImageType, 2> kEmaxEmxTypes = {kImageTypeEmaxIEmx, kImageTypeEmaxIIEmx};
constexpr bool IsEmaxEmxType(ImageType t) { return IsImageTypeIn(t, kEmaxEmxTypes); }

// Emax: the bank files.
inline constexpr std::array<ImageType, 2> kEmaxBankFileTypes = {kImageTypeEmaxIBank, kImageTypeEmaxIIBank};
constexpr bool IsEmaxBankFileType(ImageType t) { return IsImageTypeIn(t, kEmaxBankFileTypes); }

// Emax: the hard disks and their images.
inline constexpr std::array<ImageType, 4> kEmaxHardDiskTypes = {
    kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage};
constexpr bool IsEmaxHardDiskType(ImageType t) { return IsImageTypeIn(t, kEmaxHardDiskTypes); }

// Emax: the files and media that hold exactly one bank.
inline constexpr std::array<ImageType, 10> kEmaxSingleBankTypes = {
    kImageTypeEmaxIEmx,         kImageTypeEmaxIBank,         kImageTypeEmaxFloppyDisk, kImageTypeEmaxISounddesigner,
    kImageTypeEmaxIIEmx,        kImageTypeEmaxIIBank,        kImageTypeEmaxIFloppyImage,
    kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIHxcImage,    kImageTypeEmaxIIHxcImage};
constexpr bool IsEmaxSingleBankType(ImageType t) { return IsImageTypeIn(t, kEmaxSingleBankTypes); }

// Emax: the files that stand for one disk, so one disk of a multi-disk
// Emax II set: the emaxutil files and the floppy images.
inline constexpr std::array<ImageType, 6> kEmaxDiskFileTypes = {
    kImageTypeEmaxIEmx,          kImageTypeEmaxIIEmx,     kImageTypeEmaxIFloppyImage,
    kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage};
constexpr bool IsEmaxDiskFileType(ImageType t) { return IsImageTypeIn(t, kEmaxDiskFileTypes); }

// The hard disks and hard-disk images of the families that keep banks on
// them (their records carry HardDiskType 1).
inline constexpr std::array<ImageType, 8> kBankHardDiskTypes = {
    kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage,
    kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIHardDisk, kImageTypeEmuIIHardDiskImage};
constexpr bool IsBankHardDiskType(ImageType t) { return IsImageTypeIn(t, kBankHardDiskTypes); }

// Emax I: the hard disk and its image.
inline constexpr std::array<ImageType, 2> kEmaxIHardDiskTypes = {kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage};
constexpr bool IsEmaxIHardDiskType(ImageType t) { return IsImageTypeIn(t, kEmaxIHardDiskTypes); }

// Emax II: the hard disk and its image.
inline constexpr std::array<ImageType, 2> kEmaxIIHardDiskTypes = {kImageTypeEmaxIIHardDisk,
                                                                  kImageTypeEmaxIIHardDiskImage};
constexpr bool IsEmaxIIHardDiskType(ImageType t) { return IsImageTypeIn(t, kEmaxIIHardDiskTypes); }

// Emulator I: the floppy images, plain and HxC.
inline constexpr std::array<ImageType, 2> kEmuIFloppyTypes = {kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage};
constexpr bool IsEmuIFloppyType(ImageType t) { return IsImageTypeIn(t, kEmuIFloppyTypes); }

// Emulator II: the floppy images, plain and HxC.
inline constexpr std::array<ImageType, 2> kEmuIIFloppyTypes = {kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage};
constexpr bool IsEmuIIFloppyType(ImageType t) { return IsImageTypeIn(t, kEmuIIFloppyTypes); }

// Emulator II: the hard disk and its image.
inline constexpr std::array<ImageType, 2> kEmuIIHardDiskTypes = {kImageTypeEmuIIHardDisk,
                                                                 kImageTypeEmuIIHardDiskImage};
constexpr bool IsEmuIIHardDiskType(ImageType t) { return IsImageTypeIn(t, kEmuIIHardDiskTypes); }

// Emulator II: the media a physical configuration is imported from, in the
// order of the import modes.
inline constexpr std::array<ImageType, 5> kEmuIIConfigSourceTypes = {
    kImageTypeEmuIIHardDisk, kImageTypeEmuIIHardDiskImage, kImageTypeEmuIIOs, kImageTypeEmuIIFloppyImage,
    kImageTypeEmuIIHxcImage};
// The type's place in that order; -1 for a type that is no source.
constexpr int EmuIIConfigSourceIndex(ImageType t) {
  const auto found = std::find(kEmuIIConfigSourceTypes.begin(), kEmuIIConfigSourceTypes.end(), t);
  return found == kEmuIIConfigSourceTypes.end() ? -1 : static_cast<int>(found - kEmuIIConfigSourceTypes.begin());
}

// Emulator III/X and ESI: the hard disk and its image.
inline constexpr std::array<ImageType, 2> kEmuIIIHardDiskTypes = {kImageTypeEmuIIIHardDisk,
                                                                  kImageTypeEmuIIIHardDiskImage};
constexpr bool IsEmuIIIHardDiskType(ImageType t) { return IsImageTypeIn(t, kEmuIIIHardDiskTypes); }

// Emulator III/X and ESI: the bank files.
inline constexpr std::array<ImageType, 3> kEmuIIIBankTypes = {kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank,
                                                              kImageTypeEsiBank};
constexpr bool IsEmuIIIBankType(ImageType t) { return IsImageTypeIn(t, kEmuIIIBankTypes); }

// Emulator III/X and ESI: the hard disks, their images and the bank files,
// whose banks have the plain layout (a bank on an operating-system floppy has
// the disk variant's longer header).
inline constexpr std::array<ImageType, 5> kEmuIIIPlainBankTypes = {
    kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank,
    kImageTypeEsiBank};
constexpr bool IsEmuIIIPlainBankType(ImageType t) { return IsImageTypeIn(t, kEmuIIIPlainBankTypes); }

// Emulator III/X: the operating-system floppy images, plain and HxC.
inline constexpr std::array<ImageType, 2> kEmuIIIOsFloppyImageTypes = {kImageTypeEmuIIIOsFloppyImage,
                                                                       kImageTypeEmuIIIOsHxcImage};
constexpr bool IsEmuIIIOsFloppyImageType(ImageType t) { return IsImageTypeIn(t, kEmuIIIOsFloppyImageTypes); }

// Akai: the floppy images, plain and HxC.
inline constexpr std::array<ImageType, 2> kAkaiFloppyImageTypes = {kImageTypeAkaiFloppyImage,
                                                                   kImageTypeAkaiHxcImage};
constexpr bool IsAkaiFloppyImageType(ImageType t) { return IsImageTypeIn(t, kAkaiFloppyImageTypes); }

// Akai: the floppy disk and its images, each a volume with an index.
inline constexpr std::array<ImageType, 3> kAkaiFloppyTypes = {kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk,
                                                              kImageTypeAkaiHxcImage};
constexpr bool IsAkaiFloppyType(ImageType t) { return IsImageTypeIn(t, kAkaiFloppyTypes); }

// The partitioned hard disk and its image.
inline constexpr std::array<ImageType, 2> kPartitionedTypes = {kImageTypePartitionedHardDiskImage,
                                                               kImageTypePartitionedHardDisk};
constexpr bool IsPartitionedType(ImageType t) { return IsImageTypeIn(t, kPartitionedTypes); }

// The floppy images of every family, plain and HxC.
inline constexpr std::array<ImageType, 12> kFloppyImageTypes = {
    kImageTypeAkaiFloppyImage,     kImageTypeEmuIFloppyImage,  kImageTypeEmuIIFloppyImage,  kImageTypeEmaxIFloppyImage,
    kImageTypeEmaxIIFloppyImage,   kImageTypeEmuIHxcImage,     kImageTypeEmuIIHxcImage,     kImageTypeEmaxIHxcImage,
    kImageTypeEmaxIIHxcImage,      kImageTypeAkaiHxcImage,     kImageTypeEmuIIIOsFloppyImage,
    kImageTypeEmuIIIOsHxcImage};
constexpr bool IsFloppyImageType(ImageType t) { return IsImageTypeIn(t, kFloppyImageTypes); }

// The floppy disks of every family.
inline constexpr std::array<ImageType, 3> kFloppyDiskTypes = {kImageTypeEmaxFloppyDisk, kImageTypeAkaiFloppyDisk,
                                                              kImageTypeEmuIIIOsFloppyDisk};
constexpr bool IsFloppyDiskType(ImageType t) { return IsImageTypeIn(t, kFloppyDiskTypes); }

} // namespace qorv
