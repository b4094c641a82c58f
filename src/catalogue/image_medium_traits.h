// What a medium of an image type is: the image a new one is generated as,
// the partitions it holds, the floppy disks the driver reads and the sides
// of an HFE image they are laid out as, the floppy images of a family of two
// models, and the disks of a bank that spans several. One row per type that
// has any; every other type answers as the empty row.
#pragma once

#include <cstdint>

#include "catalogue/image_types.h"

namespace qorv {

// What the checks of a disk in a drive take a medium of the type for: a
// floppy disk, a hard disk, or neither.
enum class DriveMedium { kNone, kFloppy, kHardDisk };

// What keeps a medium of the type whole while a writer changes it in
// several writes: its write session (filesys/medium_write_session.h).
enum class WriteSession {
  // Nothing kept: a disk in a drive (and its partitions), whose sectors are
  // written where they lie, or a file its writers only ever replace whole.
  kNone,
  // Changed where it lies, every byte a write covers kept first in an undo
  // file beside it (platform/undo_file.h): a hard-disk image, or one of partitions
  // that are (their changes keep the bytes of the whole file).
  kUndoFile,
  // Written in a working copy beside it, which takes its place once every
  // write is done: the floppy and HxC images, and the bank, half-bank and
  // operating-system files that are written in parts.
  kWorkingCopy,
};

struct ImageMediumTraits {
  ImageType imageType = kImageTypeNone;
  // The image a new medium of the type is generated as before it is written.
  ImageType generationImageType = kNoTraitImageType;
  // A disk or image of partitions, each of its own image type: the type of
  // its members while none is chosen (kNoTraitImageType: no such
  // container), and whether the container is an image file.
  ImageType defaultPartitionMember = kNoTraitImageType;
  bool partitionsInFile = false;
  // The type's items are listed from the index of the volume in a drive,
  // read when the drive is opened, not from the files of a folder.
  bool driveVolume = false;
  // A floppy disk of the type that the floppy driver reads: the size of its
  // sectors, that the drive's media types are checked for (0: none), and
  // whether its format is the one the Emax's and the Emulator III's
  // operating-system floppies share, so that a disk of one passes for the
  // other.
  std::uint16_t floppySectorSize = 0;
  bool sharedFloppyFormat = false;
  // A floppy disk that holds a bank of either model of its family.
  bool eitherModelFloppy = false;
  // A floppy image of a family of two models: the image of the same kind
  // for a bank of the first model and of the second (kNoTraitImageType:
  // no such image).
  ImageType firstModelImage = kNoTraitImageType;
  ImageType secondModelImage = kNoTraitImageType;
  // A floppy disk whose sides are laid out as those of an HFE image type
  // (kNoTraitImageType: none).
  ImageType sidesAsHfeType = kNoTraitImageType;
  // A floppy disk in a drive that holds one disk of a bank spanning several:
  // the next one is asked for and read from the same drive.
  bool nextDiskInDrive = false;
  // A file of one disk of a bank that may span several disks: a bank's
  // location on it may be missing.
  bool diskOfSet = false;
  DriveMedium driveMedium = DriveMedium::kNone;
  WriteSession writeSession = WriteSession::kNone;
};

inline constexpr ImageMediumTraits kNoImageMediumTraits{};

inline constexpr ImageMediumTraits kImageMediumTraits[] = {
    {.imageType = kImageTypeEmaxFloppyDisk,
     .floppySectorSize = 512,
     .sharedFloppyFormat = true,
     .eitherModelFloppy = true,
     .sidesAsHfeType = kImageTypeEmaxIHxcImage,
     .nextDiskInDrive = true,
     .driveMedium = DriveMedium::kFloppy},
    {.imageType = kImageTypeEmaxIIHardDisk,
     .generationImageType = kImageTypeEmaxIIHardDiskImage,
     .driveMedium = DriveMedium::kHardDisk},
    {.imageType = kImageTypeEmaxIIHardDiskImage,
     .generationImageType = kImageTypeEmaxIIHardDiskImage,
     .writeSession = WriteSession::kUndoFile},
    {.imageType = kImageTypeEmaxIHardDisk,
     .generationImageType = kImageTypeEmaxIHardDiskImage,
     .driveMedium = DriveMedium::kHardDisk},
    {.imageType = kImageTypeEmaxIHardDiskImage,
     .generationImageType = kImageTypeEmaxIHardDiskImage,
     .writeSession = WriteSession::kUndoFile},
    {.imageType = kImageTypeAkaiFloppyImage,
     .generationImageType = kImageTypeAkaiFloppyImage,
     .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeAkaiFloppyDisk,
     .generationImageType = kImageTypeAkaiFloppyImage,
     .driveVolume = true,
     .floppySectorSize = 1024,
     .driveMedium = DriveMedium::kFloppy},
    {.imageType = kImageTypeEmuIIIHardDisk,
     .generationImageType = kImageTypeEmuIIIHardDiskImage,
     .driveMedium = DriveMedium::kHardDisk},
    {.imageType = kImageTypeEmuIIIHardDiskImage,
     .generationImageType = kImageTypeEmuIIIHardDiskImage,
     .writeSession = WriteSession::kUndoFile},
    {.imageType = kImageTypeEmaxIFloppyImage,
     .firstModelImage = kImageTypeEmaxIFloppyImage,
     .secondModelImage = kImageTypeEmaxIIFloppyImage,
     .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmaxIIFloppyImage,
     .firstModelImage = kImageTypeEmaxIFloppyImage,
     .secondModelImage = kImageTypeEmaxIIFloppyImage,
     .diskOfSet = true,
     .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmaxIHxcImage,
     .firstModelImage = kImageTypeEmaxIHxcImage,
     .secondModelImage = kImageTypeEmaxIIHxcImage,
     .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmaxIIHxcImage,
     .firstModelImage = kImageTypeEmaxIHxcImage,
     .secondModelImage = kImageTypeEmaxIIHxcImage,
     .diskOfSet = true,
     .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeAkaiHxcImage,
     .generationImageType = kImageTypeAkaiHxcImage,
     .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk,
     .floppySectorSize = 512,
     .sharedFloppyFormat = true,
     .driveMedium = DriveMedium::kFloppy},
    {.imageType = kImageTypeEmuIIHardDisk,
     .generationImageType = kImageTypeEmuIIHardDiskImage,
     .driveMedium = DriveMedium::kHardDisk},
    {.imageType = kImageTypeEmuIIHardDiskImage,
     .generationImageType = kImageTypeEmuIIHardDiskImage,
     .writeSession = WriteSession::kUndoFile},
    {.imageType = kImageTypePartitionedHardDiskImage,
     .defaultPartitionMember = kImageTypeEmaxIIHardDiskImage,
     .partitionsInFile = true,
     .writeSession = WriteSession::kUndoFile},
    {.imageType = kImageTypePartitionedHardDisk, .defaultPartitionMember = kImageTypeEmaxIIHardDisk},
    {.imageType = kImageTypeEmaxIIEmx, .diskOfSet = true},
    {.imageType = kImageTypeMirageHardDisk, .driveMedium = DriveMedium::kFloppy},
    // Files of other kinds that a writer changes in several writes. The Emax
    // bank and emaxutil files, the Emulator III family's bank files and the
    // SoundFont files are only ever written whole.
    {.imageType = kImageTypeEmuIBank, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIIBank, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIHalfBank, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmaxISounddesigner, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeMirageFloppyImage, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIFloppyImage, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIIFloppyImage, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIIIOsFloppyImage, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIHxcImage, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIIHxcImage, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIIIOsHxcImage, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmaxOs, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeAkaiOs, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIOs, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIIOs, .writeSession = WriteSession::kWorkingCopy},
    {.imageType = kImageTypeEmuIIIOs, .writeSession = WriteSession::kWorkingCopy},
};

// The type's row; the empty row for a type without one.
constexpr const ImageMediumTraits& ImageMediumTraitsOf(ImageType imageType) {
  for (const ImageMediumTraits& row : kImageMediumTraits)
    if (row.imageType == imageType) return row;
  return kNoImageMediumTraits;
}

// A partitioned hard-disk image file.
constexpr bool IsPartitionedImageFile(ImageType imageType) {
  const ImageMediumTraits& traits = ImageMediumTraitsOf(imageType);
  return traits.defaultPartitionMember != kNoTraitImageType && traits.partitionsInFile;
}

// A partitioned hard disk in a drive.
constexpr bool IsPartitionedDrive(ImageType imageType) {
  const ImageMediumTraits& traits = ImageMediumTraitsOf(imageType);
  return traits.defaultPartitionMember != kNoTraitImageType && !traits.partitionsInFile;
}

// The items of the type are listed from a drive's volume index.
constexpr bool ListsDriveVolume(ImageType imageType) { return ImageMediumTraitsOf(imageType).driveVolume; }

// A file of the type is changed in place with an undo file beside it.
constexpr bool TakesUndoFile(ImageType imageType) {
  return ImageMediumTraitsOf(imageType).writeSession == WriteSession::kUndoFile;
}

constexpr bool TakesNextDiskInDrive(ImageType imageType) { return ImageMediumTraitsOf(imageType).nextDiskInDrive; }

} // namespace qorv
