// The decisions shared code takes by image type, each a field of a record per
// type: every id answers as the types written out here, which are the sets
// the callers named before the fields held them.
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_overview_traits.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace qorv {
namespace {

// Checks both directions at once: a listed type must have the trait and each other id in the range
// must not. A new type that gets a trait therefore fails here until it is added to the set.
void ExpectDecision(const std::function<bool(ImageType)>& has, const std::set<ImageType>& types, const char* what) {
  // Ids are not filtered by IsUnassignedImageType as in the sector size test, so the trait lookups
  // must be able to answer for any id in the range, with the trait off.
  for (ImageType t = kImageTypeLeftUnset; t <= kImageTypeLog; t = ImageType{t + 1})
    EXPECT_EQ(has(t), types.count(t) == 1) << what << ", image type " << t;
}

TEST(ImageTypeDecisions, OperatingSystemsReadInMemoryLocatedInFilesAndScannedInFolders) {
  ExpectDecision([](ImageType t) { return ImageOsTraitsOf(t).osReadInMemory; },
                {kImageTypeEmaxFloppyDisk, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage,
                 kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage, kImageTypeEmaxOs, kImageTypeEmuIOs,
                 kImageTypeEmuIIOs, kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage, kImageTypeEmuIIFloppyImage,
                 kImageTypeEmuIIHxcImage, kImageTypeEmuIIIOs, kImageTypeEmuIIIOsFloppyDisk,
                 kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage},
                "read in memory");
  // The family is asked through OsFamilyOf and is wider than the in-memory set: it adds the
  // Emulator III hard disk and its image. The Emulator III banks do not belong to it.
  ExpectDecision([](ImageType t) { return OsFamilyOf(t) == OsFamily::kEmuIII; },
                {kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIOs,
                 kImageTypeEmuIIIOsFloppyDisk, kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage},
                "Emulator III family");
  ExpectDecision([](ImageType t) { return ImageOsTraitsOf(t).osLocatedInFile; },
                {kImageTypeAkaiOs, kImageTypeEmuIIIOs, kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage},
                "located in its file");
  ExpectDecision([](ImageType t) { return ImageOsTraitsOf(t).osFilesInFolder; },
                {kImageTypeEmaxOs, kImageTypeAkaiOs, kImageTypeEmuIOs, kImageTypeEmuIIOs, kImageTypeEmuIIIOs,
                 kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage},
                "files in a folder");
}

TEST(ImageTypeDecisions, FileOverviewColumnsAndSelectedDetails) {
  ExpectDecision([](ImageType t) { return ImageOverviewTraitsOf(t).twoSoundBankColumns; },
                 {kImageTypeEmuIBank, kImageTypeEmuIHalfBank, kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage},
                 "two-sound bank columns");
  ExpectDecision([](ImageType t) { return ImageOverviewTraitsOf(t).volumeFileColumns; },
                 {kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiDrums, kImageTypeAkaiAnyFile},
                 "volume file columns");
  // Narrower than the volume columns above: samples and the any-file type have those columns but
  // no size in bytes.
  ExpectDecision([](ImageType t) { return ImageOverviewTraitsOf(t).volumeFileSizeInBytes; },
                 {kImageTypeAkaiProgram, kImageTypeAkaiDrums}, "volume file size in bytes");
  // This field is a string and not a yes or no, so it needs its own loop over the same range as
  // ExpectDecision.
  for (ImageType t = kImageTypeLeftUnset; t <= kImageTypeLog; t = ImageType{t + 1}) {
    const char* kind = ImageOverviewTraitsOf(t).volumeFileKind;
    // The leading blank is part of the expected text. kImageTypeAkaiAnyFile has volume columns but
    // no kind, so it must give null like the types outside a volume.
    const char* expected = t == kImageTypeAkaiProgram ? " PROGRAM"
                           : t == kImageTypeAkaiSample ? " SAMPLE"
                           : t == kImageTypeAkaiDrums  ? " DRUM"
                                                       : nullptr;
    // EXPECT_STREQ compares the characters and accepts null, which equals only another null; an
    // empty string in place of nullptr would fail.
    EXPECT_STREQ(kind, expected) << "volume file kind, image type " << t;
  }
  // Only the image files have these columns; the matching physical hard disks must answer false.
  ExpectDecision([](ImageType t) { return ImageOverviewTraitsOf(t).diskColumns; },
                 {kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDiskImage, kImageTypeEmuIIIHardDiskImage,
                  kImageTypeEmuIIHardDiskImage},
                 "disk columns");
  ExpectDecision([](ImageType t) { return ImageOverviewTraitsOf(t).selectsListedDetails; },
                 {kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank, kImageTypeEsiBank}, "selects listed details");
}

TEST(ImageTypeDecisions, FloppyAndHardDisksThatTheDriveChecksTake) {
  // kImageTypeMirageHardDisk is expected among the floppies in spite of its name. Each type holds
  // a single driveMedium, so it can be in this set or the next but not in both.
  ExpectDecision([](ImageType t) { return ImageMediumTraitsOf(t).driveMedium == DriveMedium::kFloppy; },
                 {kImageTypeEmaxFloppyDisk, kImageTypeAkaiFloppyDisk, kImageTypeMirageHardDisk,
                  kImageTypeEmuIIIOsFloppyDisk},
                 "floppy in a drive");
  // Neither kImageTypeAkaiHardDisk nor kImageTypePartitionedHardDisk is in this set, so a type's
  // name does not tell whether the drive checks treat it as a hard disk.
  ExpectDecision([](ImageType t) { return ImageMediumTraitsOf(t).driveMedium == DriveMedium::kHardDisk; },
                 {kImageTypeEmaxIIHardDisk, kImageTypeEmaxIHardDisk, kImageTypeEmuIIIHardDisk, kImageTypeEmuIIHardDisk},
                 "hard disk in a drive");
}

TEST(ImageTypeDecisions, BanksFoundByTheirHeaderWithoutBackupStatusAndMeasuredByTheirHeader) {
  // The Emax HxC images are left out although the plain floppy images are in.
  ExpectDecision([](ImageType t) { return ImageDiskTraitsOf(t).oneBankByHeader; },
                 {kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeEmaxFloppyDisk, kImageTypeEmaxISounddesigner,
                  kImageTypeEmaxIIEmx, kImageTypeEmaxIIBank, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage},
                 "one bank by its header");
  ExpectDecision([](ImageType t) { return ImageDiskTraitsOf(t).noBackupStatus; },
                 {kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeEmaxFloppyDisk, kImageTypeEmuIIIBank,
                  kImageTypeEmuIIBank, kImageTypeEmaxISounddesigner, kImageTypeEmaxIIEmx, kImageTypeEmaxIIBank,
                  kImageTypeEmuIIIXBank, kImageTypeEsiBank},
                 "no backup status");
  ExpectDecision([](ImageType t) { return ImageDiskTraitsOf(t).sampleOffsetsFromHeader; },
                 {kImageTypeEmaxIBank, kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage,
                  kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage, kImageTypeEmuIIBank, kImageTypeEmuIBank,
                  kImageTypeEmuIHalfBank, kImageTypeEmuIFloppyImage, kImageTypeEmuIIFloppyImage, kImageTypeEmaxIIBank,
                  kImageTypeSp12SoundBank, kImageTypeEmuIHxcImage, kImageTypeEmuIIHxcImage},
                 "sample offsets from the header");
}

// The ids 8 and 9 are no image type: a bank write refuses them when it asks
// for the type's kind, before the sector size.
TEST(ImageTypeDecisions, SectorSizesOfBankWrites) {
  // A type in neither this set nor the next is expected to answer 0, as kImageTypeEmuIIBank does,
  // so a new type with a sector size has to be added to one of them.
  const std::set<ImageType> of512 = {
      kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeEmaxFloppyDisk, kImageTypeEmaxIIHardDisk,
      kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage, kImageTypeWav,
      kImageTypeEmaxOs, kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIBank,
      kImageTypeEmaxISounddesigner, kImageTypeEmaxIIEmx, kImageTypeEmaxIIBank, kImageTypeEmuIIIXBank,
      kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage,
      kImageTypeEmuIIIOs, kImageTypeEmuIIIOsFloppyDisk, kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage,
      kImageTypeEmuIIHardDisk, kImageTypeEmuIIHardDiskImage, kImageTypeEsiBank};
  // The Akai floppy types and the files of a volume, which a physical medium
  // takes only with sectors of 1024.
  const std::set<ImageType> of1024 = {kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk, kImageTypeAkaiHxcImage,
                                      kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiHardDisk,
                                      kImageTypeAkaiOs, kImageTypeAkaiDrums, kImageTypeAkaiAnyFile};
  for (ImageType t = kImageTypeLeftUnset; t <= kImageTypeLog; t = ImageType{t + 1}) {
    // Unassigned ids are skipped before their traits are read, so this test says nothing about the
    // size stored for them.
    if (IsUnassignedImageType(t)) continue;
    // The two sets have no type in common, so the order of the lookups does not matter.
    // kImageTypeWav gives 512, kImageTypeAkaiOs 1024 and kImageTypeEmuIBank 0.
    const int want = of512.count(t) == 1 ? 512 : of1024.count(t) == 1 ? 1024 : 0;
    EXPECT_EQ(ImageDiskTraitsOf(t).writeSectorSize, want) << "image type " << t;
  }
}

} // namespace
} // namespace qorv
