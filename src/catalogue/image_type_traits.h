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

// How an operating system is read from and written to a medium of the type:
// as a floppy's fixed areas, as runs of a hard disk's operating-system
// banks, as one bank of the medium, as a file of its own, or as a bank of
// the volume in a drive.
enum class OsTransferKind { kNone, kFloppy, kHardDiskRuns, kBank, kOsFile, kDriveVolume };

// The family whose operating systems a medium or file of the type holds.
enum class OsFamily { kNone, kEmax, kAkai, kEmuI, kEmuII, kEmuIII };

// The kind of a file of a volume.
enum class VolumeFileKind { kNone, kProgram, kSample, kDrums };

// What a drum machine's file holds: its sounds, or its songs and segments.
enum class DrumContent { kNone, kSounds, kSequences };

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
  // A disk or image of partitions, each of its own image type: the type of
  // its members while none is chosen (kNoTraitImageType: no such
  // container), and whether the container is an image file.
  ImageType defaultPartitionMember = kNoTraitImageType;
  bool partitionsInFile = false;
  // The type's items are listed from the index of the volume in a drive,
  // read when the drive is opened, not from the files of a folder.
  bool driveVolume = false;
  // A file of one sound of a two-sound bank.
  bool halfBank = false;
  DrumContent drumContent = DrumContent::kNone;
  // A file of one disk of a bank that may span several disks: a bank's
  // location on it may be missing.
  bool diskOfSet = false;
  // A floppy disk of the type that the floppy driver reads: the size of its
  // sectors, that the drive's media types are checked for (0: none), and
  // whether its format is the one the Emax's and the Emulator III's
  // operating-system floppies share, so that a disk of one passes for the
  // other.
  std::uint16_t floppySectorSize = 0;
  bool sharedFloppyFormat = false;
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
  VolumeFileKind volumeFile = VolumeFileKind::kNone;
  // A bank of the type can be unloaded from the sampler into a file.
  bool unloadedToFile = false;
  // A floppy disk that holds a bank of either model of its family.
  bool eitherModelFloppy = false;
  // A floppy image of a family of two models: the image of the same kind
  // for a bank of the first model and of the second (kNoTraitImageType:
  // no such image).
  ImageType firstModelImage = kNoTraitImageType;
  ImageType secondModelImage = kNoTraitImageType;
  // A type that stands for several: a file listed as it takes the type its
  // extension tells.
  bool typedByExtension = false;
  // An operating-system file of the type that a copy may leave blank: its
  // file name screen offers that instead of a new file.
  bool osTargetLeftBlank = false;
  // A floppy disk whose sides are laid out as those of an HFE image type
  // (kNoTraitImageType: none).
  ImageType sidesAsHfeType = kNoTraitImageType;
  // A bank file that a write from its first byte replaces whole: what
  // followed the written range is not kept.
  bool rewrittenWhole = false;
  // A file of both sounds of a two-sound bank, which a conversion writes
  // whole rather than as the bank's halves.
  bool wholeTwoSoundBank = false;
  // A floppy disk in a drive that holds one disk of a bank spanning several:
  // the next one is asked for and read from the same drive.
  bool nextDiskInDrive = false;
};

// A type not in the table answers with these.
inline constexpr ImageTypeTraits kDefaultImageTypeTraits{};

inline constexpr ImageTypeTraits kImageTypeTraits[] = {
    {.imageType = kImageTypeEmaxIEmx, .uploadTemporaryType = kImageTypeEmaxISounddesigner, .unloadedToFile = true},
    {.imageType = kImageTypeEmaxIBank,
     .uploadTemporaryType = kImageTypeEmaxISounddesigner,
     .unloadedToFile = true,
     .rewrittenWhole = true},
    {.imageType = kImageTypeEmaxFloppyDisk,
     .takesOsCopy = true,
     .floppyBankTypes = kEmaxEmxTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .floppySectorSize = 512,
     .sharedFloppyFormat = true,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .eitherModelFloppy = true,
     .sidesAsHfeType = kImageTypeEmaxIHxcImage,
     .nextDiskInDrive = true},
    {.imageType = kImageTypeEmaxIIHardDisk,
     .generationImageType = kImageTypeEmaxIIHardDiskImage,
     .takesOsCopy = true,
     .excludedCopyTarget = kImageTypeEmaxIHardDisk,
     .osTransfer = OsTransferKind::kHardDiskRuns,
     .osThirdPartSecond = true,
     .osFamily = OsFamily::kEmax},
    {.imageType = kImageTypeEmaxIIHardDiskImage,
     .generationImageType = kImageTypeEmaxIIHardDiskImage,
     .takesOsCopy = true,
     .excludedCopyTarget = kImageTypeEmaxIHardDiskImage,
     .osTransfer = OsTransferKind::kHardDiskRuns,
     .osThirdPartSecond = true,
     .osFamily = OsFamily::kEmax},
    {.imageType = kImageTypeEmaxIHardDisk,
     .generationImageType = kImageTypeEmaxIHardDiskImage,
     .takesOsCopy = true,
     .uploadTemporaryType = kImageTypeEmaxISounddesigner,
     .excludedCopyTarget = kImageTypeEmaxIIHardDisk,
     .osTransfer = OsTransferKind::kBank,
     .osBankIndexState = 0x80,
     .osFamily = OsFamily::kEmax},
    {.imageType = kImageTypeEmaxIHardDiskImage,
     .generationImageType = kImageTypeEmaxIHardDiskImage,
     .takesOsCopy = true,
     .uploadTemporaryType = kImageTypeEmaxISounddesigner,
     .excludedCopyTarget = kImageTypeEmaxIIHardDiskImage,
     .osTransfer = OsTransferKind::kBank,
     .osBankIndexState = 0x80,
     .osFamily = OsFamily::kEmax},
    {.imageType = kImageTypeEmaxOs,
     .takesOsCopy = true,
     .osFile = true,
     .osTransfer = OsTransferKind::kOsFile,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true},
    {.imageType = kImageTypeAkaiFloppyImage,
     .generationImageType = kImageTypeAkaiFloppyImage,
     .osModelIndex = 2,
     .osType = 6,
     .osTransfer = OsTransferKind::kBank,
     .osWriteRefused = true,
     .osFamily = OsFamily::kAkai},
    {.imageType = kImageTypeAkaiFloppyDisk,
     .generationImageType = kImageTypeAkaiFloppyImage,
     .osModelIndex = 2,
     .osType = 6,
     .driveVolume = true,
     .floppySectorSize = 1024,
     .osTransfer = OsTransferKind::kDriveVolume,
     .osWriteRefused = true,
     .osFamily = OsFamily::kAkai},
    {.imageType = kImageTypeAkaiOs,
     .osModelIndex = 2,
     .osType = 6,
     .osFile = true,
     .osTransfer = OsTransferKind::kOsFile,
     .osWriteRefused = true,
     .osFamily = OsFamily::kAkai},
    {.imageType = kImageTypeEmuIIIHardDisk,
     .generationImageType = kImageTypeEmuIIIHardDiskImage,
     .osModelIndex = 5,
     .osType = 10,
     .osTransfer = OsTransferKind::kHardDiskRuns,
     .osFamily = OsFamily::kEmuIII},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .generationImageType = kImageTypeEmuIIIHardDiskImage,
     .osModelIndex = 5,
     .osType = 10,
     .osTransfer = OsTransferKind::kHardDiskRuns,
     .osFamily = OsFamily::kEmuIII},
    {.imageType = kImageTypeEmuIIBank, .uploadItemKind = 1, .unloadedToFile = true},
    {.imageType = kImageTypeEmuIBank,
     .excludedCopyTarget = kImageTypeEmuIHalfBank,
     .excludedOnlyUnfixed = true,
     .wholeTwoSoundBank = true},
    {.imageType = kImageTypeEmuIFloppyImage,
     .takesOsCopy = true,
     .osModelIndex = 3,
     .osType = 7,
     .excludedCopyTarget = kImageTypeEmuIHalfBank,
     .excludedOnlyUnfixed = true,
     .floppyBankTypes = kEmuIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIOs,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuI,
     .osFixedSize = true},
    {.imageType = kImageTypeEmuIOs,
     .takesOsCopy = true,
     .osModelIndex = 3,
     .osType = 7,
     .osFile = true,
     .osTransfer = OsTransferKind::kOsFile,
     .osFamily = OsFamily::kEmuI,
     .osFixedSize = true,
     .osTargetLeftBlank = true},
    {.imageType = kImageTypeEmuIIFloppyImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .uploadItemKind = 1,
     .floppyBankTypes = kEmuIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIIOs,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuII,
     .osFixedSize = true},
    {.imageType = kImageTypeEmuIIOs,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .osFile = true,
     .osTransfer = OsTransferKind::kOsFile,
     .osFamily = OsFamily::kEmuII,
     .osFixedSize = true,
     .osTargetLeftBlank = true},
    {.imageType = kImageTypeSp12SoundBank,
     .uploadItemKind = 1,
     .uploadItemNoun = "sound",
     .uploadItemAsWavFile = true,
     .drumContent = DrumContent::kSounds,
     .unloadedToFile = true},
    {.imageType = kImageTypeSp12Sequences,
     .uploadItemKind = 2,
     .uploadNoun = "sequences",
     .uploadItemNoun = "sequence",
     .drumContent = DrumContent::kSequences,
     .unloadedToFile = true},
    {.imageType = kImageTypeEmaxIFloppyImage,
     .takesOsCopy = true,
     .uploadTemporaryType = kImageTypeEmaxISounddesigner,
     .floppyBankTypes = kEmaxIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .firstModelImage = kImageTypeEmaxIFloppyImage,
     .secondModelImage = kImageTypeEmaxIIFloppyImage},
    {.imageType = kImageTypeEmaxIIFloppyImage,
     .takesOsCopy = true,
     .floppyBankTypes = kEmaxIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .diskOfSet = true,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .firstModelImage = kImageTypeEmaxIFloppyImage,
     .secondModelImage = kImageTypeEmaxIIFloppyImage},
    {.imageType = kImageTypeEmuIHxcImage,
     .takesOsCopy = true,
     .osModelIndex = 3,
     .osType = 7,
     .excludedCopyTarget = kImageTypeEmuIHalfBank,
     .excludedOnlyUnfixed = true,
     .floppyBankTypes = kEmuIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIOs,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuI,
     .osFixedSize = true},
    {.imageType = kImageTypeEmuIIHxcImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .uploadItemKind = 1,
     .floppyBankTypes = kEmuIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmuIIOs,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuII,
     .osFixedSize = true},
    {.imageType = kImageTypeEmaxIHxcImage,
     .takesOsCopy = true,
     .uploadTemporaryType = kImageTypeEmaxISounddesigner,
     .floppyBankTypes = kEmaxIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .firstModelImage = kImageTypeEmaxIHxcImage,
     .secondModelImage = kImageTypeEmaxIIHxcImage},
    {.imageType = kImageTypeEmaxIIHxcImage,
     .takesOsCopy = true,
     .floppyBankTypes = kEmaxIIFloppyBankTypes,
     .floppyOsType = kImageTypeEmaxOs,
     .diskOfSet = true,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmax,
     .osFixedSize = true,
     .firstModelImage = kImageTypeEmaxIHxcImage,
     .secondModelImage = kImageTypeEmaxIIHxcImage},
    {.imageType = kImageTypeAkaiHxcImage,
     .generationImageType = kImageTypeAkaiHxcImage,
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
     .rewrittenWhole = true},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .floppyHoldsAnyBank = true,
     .floppyOsType = kImageTypeEmuIIIOs,
     .floppySectorSize = 512,
     .sharedFloppyFormat = true,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuIII,
     .osFixedSize = true},
    {.imageType = kImageTypeEmuIIIOsFloppyImage,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .floppyHoldsAnyBank = true,
     .floppyOsType = kImageTypeEmuIIIOs,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuIII},
    {.imageType = kImageTypeEmuIIIOsHxcImage,
     .takesOsCopy = true,
     .osModelIndex = 5,
     .osType = 10,
     .floppyHoldsAnyBank = true,
     .floppyOsType = kImageTypeEmuIIIOs,
     .osTransfer = OsTransferKind::kFloppy,
     .osFamily = OsFamily::kEmuIII},
    {.imageType = kImageTypeEmuIIHardDisk,
     .generationImageType = kImageTypeEmuIIHardDiskImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .uploadTemporaryType = kImageTypeEmuIIFloppyImage,
     .uploadItemKind = 1,
     .osTransfer = OsTransferKind::kBank,
     .osFamily = OsFamily::kEmuII},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .generationImageType = kImageTypeEmuIIHardDiskImage,
     .takesOsCopy = true,
     .osModelIndex = 4,
     .osType = 8,
     .uploadTemporaryType = kImageTypeEmuIIFloppyImage,
     .uploadItemKind = 1,
     .osTransfer = OsTransferKind::kBank,
     .osFamily = OsFamily::kEmuII},
    {.imageType = kImageTypePartitionedHardDiskImage,
     .defaultPartitionMember = kImageTypeEmaxIIHardDiskImage,
     .partitionsInFile = true},
    {.imageType = kImageTypePartitionedHardDisk, .defaultPartitionMember = kImageTypeEmaxIIHardDisk},
    {.imageType = kImageTypeEmuIHalfBank, .halfBank = true},
    {.imageType = kImageTypeEmaxIIEmx, .diskOfSet = true},
    {.imageType = kImageTypeAkaiProgram, .volumeFile = VolumeFileKind::kProgram},
    {.imageType = kImageTypeAkaiSample, .volumeFile = VolumeFileKind::kSample},
    {.imageType = kImageTypeAkaiDrums, .volumeFile = VolumeFileKind::kDrums},
    {.imageType = kImageTypeEmaxISounddesigner, .unloadedToFile = true},
    {.imageType = kImageTypeAkaiAnyFile, .typedByExtension = true},
    {.imageType = kImageTypeReportAny, .typedByExtension = true},
    {.imageType = kImageTypeEmuIIIBank, .rewrittenWhole = true},
    {.imageType = kImageTypeEmaxIIBank, .rewrittenWhole = true},
    {.imageType = kImageTypeEmuIIIXBank, .rewrittenWhole = true},
};

constexpr const ImageTypeTraits& GetImageTypeTraits(ImageType imageType) {
  const auto* found = std::find_if(std::begin(kImageTypeTraits), std::end(kImageTypeTraits),
                                   [imageType](const ImageTypeTraits& t) { return t.imageType == imageType; });
  return found != std::end(kImageTypeTraits) ? *found : kDefaultImageTypeTraits;
}

// A partitioned hard-disk image file.
constexpr bool IsPartitionedImageFile(ImageType imageType) {
  const ImageTypeTraits& traits = GetImageTypeTraits(imageType);
  return traits.defaultPartitionMember != kNoTraitImageType && traits.partitionsInFile;
}

// A partitioned hard disk in a drive.
constexpr bool IsPartitionedDrive(ImageType imageType) {
  const ImageTypeTraits& traits = GetImageTypeTraits(imageType);
  return traits.defaultPartitionMember != kNoTraitImageType && !traits.partitionsInFile;
}

// The items of the type are listed from a drive's volume index.
constexpr bool ListsDriveVolume(ImageType imageType) { return GetImageTypeTraits(imageType).driveVolume; }

constexpr bool IsHalfBankType(ImageType imageType) { return GetImageTypeTraits(imageType).halfBank; }

constexpr DrumContent DrumContentOf(ImageType imageType) { return GetImageTypeTraits(imageType).drumContent; }

constexpr OsFamily OsFamilyOf(ImageType imageType) { return GetImageTypeTraits(imageType).osFamily; }

constexpr VolumeFileKind VolumeFileOf(ImageType imageType) { return GetImageTypeTraits(imageType).volumeFile; }

constexpr bool IsRewrittenWhole(ImageType imageType) { return GetImageTypeTraits(imageType).rewrittenWhole; }

constexpr bool IsWholeTwoSoundBank(ImageType imageType) { return GetImageTypeTraits(imageType).wholeTwoSoundBank; }

constexpr bool TakesNextDiskInDrive(ImageType imageType) { return GetImageTypeTraits(imageType).nextDiskInDrive; }

} // namespace qorv
