/*
 * Pins the traits of image types by comparing each lookup with a table written out in the test.
 * The usual pattern is a walk over consecutive ids: an id found in the table must give the listed
 * value, and an id that is absent must give the default. A trait set on the wrong type therefore
 * fails just as a lost one does, and ids without a type are asked about too. The tests share no
 * changing state and can run in any order. Several tables describe the same types from different
 * sides, so adding a type usually means editing more than one of them.
 */
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_upload_traits.h"
#include "catalogue/image_detail_traits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace qorv {
namespace {

// The ids walked: none, every image type and the special ids up to the log.
constexpr ImageType kLastSpecialId = kImageTypeLog;

// The types that generate as an image; every other id answers none.
std::map<ImageType, ImageType> PinnedGenerationTypes() {
  // A drive or a real floppy maps to its image form, and an image maps to itself. The Akai HxC
  // image stays an HxC image and does not become the plain floppy image.
  return {
      {kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage},
      {kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIIHardDiskImage},
      {kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage},
      {kImageTypeEmaxIHardDiskImage, kImageTypeEmaxIHardDiskImage},
      {kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyImage},
      {kImageTypeAkaiFloppyDisk, kImageTypeAkaiFloppyImage},
      {kImageTypeAkaiHxcImage, kImageTypeAkaiHxcImage},
      {kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage},
      {kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIHardDiskImage},
      {kImageTypeEmuIIHardDisk, kImageTypeEmuIIHardDiskImage},
      {kImageTypeEmuIIHardDiskImage, kImageTypeEmuIIHardDiskImage},
  };
}

TEST(ImageTypeTraits, EveryTypeGeneratesAsBefore) {
  const std::map<ImageType, ImageType> pinned = PinnedGenerationTypes();
  // The walk takes each id between the two ends, gaps included, so the lookup has to give an
  // answer for ids that stand for no type.
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1}) {
    const auto it = pinned.find(t);
    // An id that is missing from the table has to answer kNoTraitImageType, so a new type that
    // generates an image fails until it is listed.
    EXPECT_EQ(ImageMediumTraitsOf(t).generationImageType, it != pinned.end() ? it->second : kNoTraitImageType)
        << "image type " << t;
  }
}

TEST(ImageTypeTraits, OperatingSystemsAreCopiedOntoTheTypesAsBefore) {
  // No Akai type is listed, which agrees with the refused writes pinned further down. The Emulator
  // III hard disks are absent as well, although their transfer kind there is kHardDiskRuns: the
  // two traits are separate and one does not follow from the other.
  const std::set<ImageType> takers = {
      kImageTypeEmaxFloppyDisk,       kImageTypeEmaxIIHardDisk,     kImageTypeEmaxIIHardDiskImage,
      kImageTypeEmaxIHardDisk,        kImageTypeEmaxIHardDiskImage, kImageTypeEmaxOs,
      kImageTypeEmuIFloppyImage,      kImageTypeEmuIOs,             kImageTypeEmuIIFloppyImage,
      kImageTypeEmuIIOs,              kImageTypeEmaxIFloppyImage,   kImageTypeEmaxIIFloppyImage,
      kImageTypeEmuIHxcImage,         kImageTypeEmuIIHxcImage,      kImageTypeEmaxIHxcImage,
      kImageTypeEmaxIIHxcImage,       kImageTypeEmuIIIOs,           kImageTypeEmuIIIOsFloppyDisk,
      kImageTypeEmuIIIOsFloppyImage,  kImageTypeEmuIIIOsHxcImage,   kImageTypeEmuIIHardDisk,
      kImageTypeEmuIIHardDiskImage};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1})
    EXPECT_EQ(ImageOsTraitsOf(t).takesOsCopy, takers.count(t) == 1) << "image type " << t;
}

TEST(ImageTypeTraits, OperatingSystemsStartWithTheirFamilysModelAndTypeAsBefore) {
  struct Default {
    int modelIndex, osType;
  };
  // One pair serves a whole family, whatever the medium: an Emulator II hard disk and an Emulator
  // II floppy image both expect model index 4 and type 8.
  const Default akai{2, 6}, emuI{3, 7}, emuII{4, 8}, emuIII{5, 10};
  const std::map<ImageType, Default> pinned = {
      {kImageTypeAkaiFloppyImage, akai},      {kImageTypeAkaiFloppyDisk, akai},
      {kImageTypeAkaiOs, akai},               {kImageTypeAkaiHxcImage, akai},
      {kImageTypeEmuIIIHardDisk, emuIII},     {kImageTypeEmuIIIHardDiskImage, emuIII},
      {kImageTypeEmuIIIOs, emuIII},           {kImageTypeEmuIIIOsFloppyDisk, emuIII},
      {kImageTypeEmuIIIOsFloppyImage, emuIII}, {kImageTypeEmuIIIOsHxcImage, emuIII},
      {kImageTypeEmuIIFloppyImage, emuII},    {kImageTypeEmuIIOs, emuII},
      {kImageTypeEmuIIHxcImage, emuII},       {kImageTypeEmuIIHardDisk, emuII},
      {kImageTypeEmuIIHardDiskImage, emuII},  {kImageTypeEmuIFloppyImage, emuI},
      {kImageTypeEmuIOs, emuI},               {kImageTypeEmuIHxcImage, emuI}};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1}) {
    const auto it = pinned.find(t);
    // The Emax types are not in the table, so they expect 0 and 0, the same as a type without an
    // operating system. These two numbers cannot tell them apart; OsFamilyOf can.
    const Default want = it != pinned.end() ? it->second : Default{0, 0};
    EXPECT_EQ(ImageOsTraitsOf(t).osModelIndex, want.modelIndex) << "image type " << t;
    EXPECT_EQ(ImageOsTraitsOf(t).osType, want.osType) << "image type " << t;
  }
}

TEST(ImageTypeTraits, TheItemsOfEveryTypeAreSentToASamplerAsBefore) {
  // The nouns are strings so that the comparisons with the traits' character pointers go by
  // content and not by address.
  struct Upload {
    ImageType temporaryType;
    int itemKind;
    std::string noun, itemNoun;
    bool itemAsWavFile;
  };
  const Upload emaxI{kImageTypeEmaxISounddesigner, 0, "bank", "bank", false};
  // The two Emulator II entries differ only in the temporary type: banks and floppy images need
  // none, while the hard disks go through a floppy image.
  const Upload emuII{kNoTraitImageType, 1, "bank", "bank", false};
  const Upload emuIIDisk{kImageTypeEmuIIFloppyImage, 1, "bank", "bank", false};
  const std::map<ImageType, Upload> pinned = {
      {kImageTypeEmaxIEmx, emaxI},
      {kImageTypeEmaxIBank, emaxI},
      {kImageTypeEmaxIHardDisk, emaxI},
      {kImageTypeEmaxIHardDiskImage, emaxI},
      {kImageTypeEmaxIFloppyImage, emaxI},
      {kImageTypeEmaxIHxcImage, emaxI},
      {kImageTypeEmuIIBank, emuII},
      {kImageTypeEmuIIFloppyImage, emuII},
      {kImageTypeEmuIIHxcImage, emuII},
      {kImageTypeEmuIIHardDisk, emuIIDisk},
      {kImageTypeEmuIIHardDiskImage, emuIIDisk},
      {kImageTypeSp12SoundBank, {kNoTraitImageType, 1, "bank", "sound", true}},
      {kImageTypeSp12Sequences, {kNoTraitImageType, 2, "sequences", "sequence", false}}};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1}) {
    const auto it = pinned.find(t);
    const Upload want = it != pinned.end() ? it->second : Upload{kNoTraitImageType, 0, "bank", "bank", false};
    const ImageUploadTraits& got = ImageUploadTraitsOf(t);
    EXPECT_EQ(got.uploadTemporaryType, want.temporaryType) << "image type " << t;
    EXPECT_EQ(got.uploadItemKind, want.itemKind) << "image type " << t;
    EXPECT_EQ(got.uploadNoun, want.noun) << "image type " << t;
    // A null item noun means that the item is called the same as the whole, so the test falls back
    // to uploadNoun before comparing. The SP-12 sound bank needs its own: the whole is a bank, the
    // item a sound.
    EXPECT_EQ(got.uploadItemNoun != nullptr ? got.uploadItemNoun : got.uploadNoun, want.itemNoun) << "image type " << t;
    EXPECT_EQ(got.uploadItemAsWavFile, want.itemAsWavFile) << "image type " << t;
  }
}

TEST(ImageTypeTraits, TheTargetACopyWithinTheFamilyLeavesOutIsAsBefore) {
  struct Excluded {
    ImageType target;
    bool onlyUnfixed;
  };
  const std::map<ImageType, Excluded> pinned = {
      {kImageTypeEmaxIIHardDisk, {kImageTypeEmaxIHardDisk, false}},
      {kImageTypeEmaxIIHardDiskImage, {kImageTypeEmaxIHardDiskImage, false}},
      {kImageTypeEmaxIHardDisk, {kImageTypeEmaxIIHardDisk, false}},
      {kImageTypeEmaxIHardDiskImage, {kImageTypeEmaxIIHardDiskImage, false}},
      {kImageTypeEmuIBank, {kImageTypeEmuIHalfBank, true}},
      {kImageTypeEmuIFloppyImage, {kImageTypeEmuIHalfBank, true}},
      {kImageTypeEmuIHxcImage, {kImageTypeEmuIHalfBank, true}}};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1}) {
    const auto it = pinned.find(t);
    const Excluded want = it != pinned.end() ? it->second : Excluded{kNoTraitImageType, false};
    EXPECT_EQ(GetImageTypeTraits(t).excludedCopyTarget, want.target) << "image type " << t;
    EXPECT_EQ(GetImageTypeTraits(t).excludedOnlyUnfixed, want.onlyUnfixed) << "image type " << t;
  }
}

TEST(ImageTypeTraits, TheFloppiesAnOperatingSystemIsCopiedOntoWithABankAreAsBefore) {
  // An empty bank set has two meanings that the flag separates: with anyBank true the floppy takes
  // a bank of any type, with it false there is no such floppy at all.
  struct Floppy {
    std::set<ImageType> banks;
    bool anyBank;
    ImageType os;
  };
  const Floppy emaxI{{kImageTypeEmaxIEmx}, false, kImageTypeEmaxOs};
  const Floppy emaxII{{kImageTypeEmaxIIEmx}, false, kImageTypeEmaxOs};
  const Floppy emuI{{kImageTypeEmuIBank}, false, kImageTypeEmuIOs};
  const Floppy emuII{{kImageTypeEmuIIBank}, false, kImageTypeEmuIIOs};
  const Floppy emuIII{{}, true, kImageTypeEmuIIIOs};
  // These are the same types that have the transfer kind kFloppy in the transfer test below, so a
  // floppy added to one table belongs in the other. The Emax floppy disk is the one entry with two
  // bank types, since a single type covers the disks of both models.
  const std::map<ImageType, Floppy> pinned = {
      {kImageTypeEmaxIFloppyImage, emaxI},
      {kImageTypeEmaxIHxcImage, emaxI},
      {kImageTypeEmaxIIFloppyImage, emaxII},
      {kImageTypeEmaxIIHxcImage, emaxII},
      {kImageTypeEmaxFloppyDisk, {{kImageTypeEmaxIEmx, kImageTypeEmaxIIEmx}, false, kImageTypeEmaxOs}},
      {kImageTypeEmuIFloppyImage, emuI},
      {kImageTypeEmuIHxcImage, emuI},
      {kImageTypeEmuIIFloppyImage, emuII},
      {kImageTypeEmuIIHxcImage, emuII},
      {kImageTypeEmuIIIOsFloppyDisk, emuIII},
      {kImageTypeEmuIIIOsFloppyImage, emuIII},
      {kImageTypeEmuIIIOsHxcImage, emuIII}};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1}) {
    const auto it = pinned.find(t);
    const Floppy want = it != pinned.end() ? it->second : Floppy{{}, false, kNoTraitImageType};
    const ImageOsTraits& got = ImageOsTraitsOf(t);
    // Copying the list into a set makes its order irrelevant and hides repeats; only the members
    // are pinned.
    EXPECT_EQ(std::set<ImageType>(got.floppyBankTypes.begin(), got.floppyBankTypes.end()), want.banks)
        << "image type " << t;
    EXPECT_EQ(got.floppyHoldsAnyBank, want.anyBank) << "image type " << t;
    EXPECT_EQ(got.floppyOsType, want.os) << "image type " << t;
  }
}

TEST(ImageTypeTraits, TheOperatingSystemFilesAreTheFiveOfBefore) {
  // The same five types have the transfer kind kOsFile further down, so this flag and that kind
  // have to change together.
  const std::set<ImageType> files = {kImageTypeEmaxOs, kImageTypeAkaiOs, kImageTypeEmuIOs, kImageTypeEmuIIOs,
                                     kImageTypeEmuIIIOs};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1})
    EXPECT_EQ(ImageOsTraitsOf(t).osFile, files.count(t) == 1) << "image type " << t;
}

// The reader of every type with details; all others have none.
TEST(ImageDetailTraits, ReaderOfEveryType) {
  using R = ImageDetailsReader;
  // Types that are left out expect kNone. The Emax floppy disk is one of them, although the Emax
  // floppy images are read as Emax banks.
  const std::map<ImageType, R> readers = {
      {kImageTypeEmaxIEmx, R::kEmaxBank},           {kImageTypeEmaxIIEmx, R::kEmaxBank},
      {kImageTypeEmaxISounddesigner, R::kEmaxBank}, {kImageTypeEmaxIBank, R::kEmaxBank},
      {kImageTypeEmaxIIBank, R::kEmaxBank},         {kImageTypeEmaxIFloppyImage, R::kEmaxBank},
      {kImageTypeEmaxIIFloppyImage, R::kEmaxBank},  {kImageTypeEmaxIHxcImage, R::kEmaxBank},
      {kImageTypeEmaxIIHxcImage, R::kEmaxBank},     {kImageTypeEmaxIIHardDisk, R::kFileSystem},
      {kImageTypeEmaxIIHardDiskImage, R::kFileSystem}, {kImageTypeEmaxIHardDisk, R::kFileSystem},
      {kImageTypeEmaxIHardDiskImage, R::kFileSystem},  {kImageTypeEmuIIIHardDisk, R::kFileSystem},
      {kImageTypeEmuIIIHardDiskImage, R::kFileSystem}, {kImageTypeEmuIIHardDisk, R::kFileSystem},
      {kImageTypeEmuIIHardDiskImage, R::kFileSystem},  {kImageTypeAkaiFloppyImage, R::kAkaiIndex},
      {kImageTypeAkaiFloppyDisk, R::kAkaiIndex},    {kImageTypeAkaiProgram, R::kAkaiIndex},
      {kImageTypeAkaiSample, R::kAkaiIndex},        {kImageTypeAkaiDrums, R::kAkaiIndex},
      {kImageTypeAkaiHxcImage, R::kAkaiIndex},      {kImageTypeEmuIIBank, R::kEmuIIBank},
      {kImageTypeEmuIIFloppyImage, R::kEmuIIBank},  {kImageTypeEmuIIHxcImage, R::kEmuIIBank},
      {kImageTypeEmuIBank, R::kEmuIBank},           {kImageTypeEmuIHalfBank, R::kEmuIBank},
      {kImageTypeEmuIFloppyImage, R::kEmuIBank},    {kImageTypeEmuIHxcImage, R::kEmuIBank},
      {kImageTypeSp12SoundBank, R::kSp12SoundBank}, {kImageTypeSp12Sequences, R::kSp12Sequences},
      {kImageTypeReportText, R::kReport},           {kImageTypeReportCsv, R::kReport},
      {kImageTypeReportAny, R::kReport},
  };
  // The walk covers -3 to 70 and then jumps to 999 to 1002, leaving the ids between unvisited. The
  // negative ids make sure that the lookup copes with values below the first type.
  for (ImageType t{-3}; t <= 1002; t = ImageType{t == 70 ? 999 : t + 1}) {
    const auto found = readers.find(t);
    EXPECT_EQ(ImageDetailTraitsOf(t).reader, found == readers.end() ? R::kNone : found->second) << t;
  }
}

// The size rule of every type: exact sizes, a least size, or any size below 4 GiB.
TEST(ImageDetailTraits, SizeRuleOfEveryType) {
  // An HxC image has the same size here as the plain floppy image of its model, for example 819200
  // for the Emax. The sounddesigner file is 120 bytes longer than an EMX file, 553080 against
  // 552960, so the two cannot be swapped.
  const std::map<ImageType, std::uint64_t> exact = {
      {kImageTypeEmaxIEmx, 552960},         {kImageTypeEmaxIIEmx, 552960},       {kImageTypeEmaxISounddesigner, 553080},
      {kImageTypeEmaxIFloppyImage, 819200}, {kImageTypeEmaxIIFloppyImage, 819200}, {kImageTypeEmaxIHxcImage, 819200},
      {kImageTypeEmaxIIHxcImage, 819200},   {kImageTypeEmuIIBank, 485887},       {kImageTypeEmuIIFloppyImage, 573440},
      {kImageTypeEmuIIHxcImage, 573440},    {kImageTypeEmuIBank, 118272},        {kImageTypeEmuIHalfBank, 57344},
      {kImageTypeEmuIFloppyImage, 125440},  {kImageTypeEmuIHxcImage, 125440},
  };
  const std::map<ImageType, std::uint64_t> least = {{kImageTypeEmaxIBank, 28672}, {kImageTypeEmaxIIBank, 28672}};
  // Holds the exact sizes above plus values on both sides of a limit: 28671 and 28672 for the
  // least size, 0xFFFFFFFF and 0x100000000 for 4 GiB. The last value has 552960 in its low 32
  // bits, so a check that cut the size to 32 bits would take it for an EMX file and fail here.
  const std::uint64_t sizes[] = {0, 1, 28671, 28672, 57344, 118272, 125440, 485887, 552960, 553080,
                                 573440, 819200, 819201, 0xFFFFFFFFull, 0x100000000ull, 0x100000000ull + 552960};
  for (ImageType t{-3}; t <= 1002; t = ImageType{t == 70 ? 999 : t + 1}) {
    for (std::uint64_t size : sizes) {
      bool want = size >> 32 == 0;
      if (const auto e = exact.find(t); e != exact.end()) want = want && size == e->second;
      if (const auto l = least.find(t); l != least.end()) want = want && size >= l->second;
      EXPECT_EQ(HasSizeOfType(t, size), want) << t << " " << size;
    }
  }
}

// How a file of every type is checked before use.
TEST(ImageDetailTraits, FileCheckOfEveryType) {
  using C = ImageFileCheck;
  // The default here is kImageDetails and not kNone, so a type that goes unchecked has to be
  // listed as such. The Emulator III operating system is not listed and expects the default,
  // unlike the other four operating system files.
  const std::map<ImageType, C> checks = {
      {kImageTypeWav, C::kWav},
      {kImageTypeEmaxOs, C::kOsFile},
      {kImageTypeAkaiOs, C::kOsFile},
      {kImageTypeEmuIOs, C::kOsFile},
      {kImageTypeEmuIIOs, C::kOsFile},
      {kImageTypeSoundFontBank, C::kSf2},
      {kImageTypeConstruction, C::kConstruction},
      {kImageTypeAkaiAnyFile, C::kNone},
      {kImageTypeMirageFloppyImage, C::kNone},
      {kImageTypeMirageHardDisk, C::kNone},
      {kImageTypeEmuIIIHardDiskImage, C::kEmuIIIBanks},
      {kImageTypeEmuIIIBank, C::kEmuIIIBanks},
      {kImageTypeEmuIIIXBank, C::kEmuIIIBanks},
  };
  for (ImageType t{-3}; t <= 1002; t = ImageType{t == 70 ? 999 : t + 1}) {
    const auto found = checks.find(t);
    EXPECT_EQ(ImageDetailTraitsOf(t).fileCheck, found == checks.end() ? C::kImageDetails : found->second) << t;
  }
}

// The walk over every id with the set of types that answer true.
void ExpectExactly(bool (*has)(ImageType), const std::set<ImageType>& types, const char* what) {
  // Tests both directions: a listed type that answers false fails, and so does an unlisted one
  // that answers true. A failure is reported at this shared line, so the text passed by the caller
  // is what tells which trait broke. The predicate is a plain function pointer, so a lambda given
  // here cannot capture.
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1})
    EXPECT_EQ(has(t), types.count(t) == 1) << what << ", image type " << t;
}

TEST(ImageTypeTraits, PartitionContainersAndTheirDefaultMembers) {
  ExpectExactly(IsPartitionedImageFile, {kImageTypePartitionedHardDiskImage}, "partitioned image file");
  ExpectExactly(IsPartitionedDrive, {kImageTypePartitionedHardDisk}, "partitioned drive");
  // Each container starts with a member of its own medium: the image file with an Emax II image,
  // the drive with an Emax II drive.
  EXPECT_EQ(ImageMediumTraitsOf(kImageTypePartitionedHardDiskImage).defaultPartitionMember,
            kImageTypeEmaxIIHardDiskImage);
  EXPECT_EQ(ImageMediumTraitsOf(kImageTypePartitionedHardDisk).defaultPartitionMember, kImageTypeEmaxIIHardDisk);
}

TEST(ImageTypeTraits, OneTypeEachListsADriveVolumeAndIsAHalfBank) {
  // The same Akai disk is also the only type with the transfer kind kDriveVolume and the only one
  // with sectors of 1024 bytes, both pinned below.
  ExpectExactly(ListsDriveVolume, {kImageTypeAkaiFloppyDisk}, "drive volume");
  ExpectExactly(IsHalfBankType, {kImageTypeEmuIHalfBank}, "half bank");
}

TEST(ImageTypeTraits, DrumContentVolumeFilesAndDiskSets) {
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1}) {
    // The conditions are tried in order and end in kNone, so the expected value exists for each id
    // and no table is needed.
    const DrumContent drum = t == kImageTypeSp12SoundBank   ? DrumContent::kSounds
                             : t == kImageTypeSp12Sequences ? DrumContent::kSequences
                                                            : DrumContent::kNone;
    EXPECT_EQ(DrumContentOf(t), drum) << "image type " << t;
    const VolumeFileKind file = t == kImageTypeAkaiProgram  ? VolumeFileKind::kProgram
                                : t == kImageTypeAkaiSample ? VolumeFileKind::kSample
                                : t == kImageTypeAkaiDrums  ? VolumeFileKind::kDrums
                                                            : VolumeFileKind::kNone;
    EXPECT_EQ(VolumeFileOf(t), file) << "image type " << t;
  }
  // The lambda turns a trait field into the yes or no question that the helper expects. Only Emax
  // II types are disks of a set; the Emax floppy disk, which serves both models, is not marked.
  ExpectExactly([](ImageType t) { return ImageMediumTraitsOf(t).diskOfSet; },
                {kImageTypeEmaxIIEmx, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIIHxcImage}, "disk of a set");
  ExpectExactly([](ImageType t) { return ImageUploadTraitsOf(t).unloadedToFile; },
                {kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeEmuIIBank, kImageTypeEmaxISounddesigner,
                 kImageTypeSp12SoundBank, kImageTypeSp12Sequences},
                "unloaded to a file");
}

TEST(ImageTypeTraits, FloppyDisksOfTheFloppyDriver) {
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1}) {
    const ImageMediumTraits& got = ImageMediumTraitsOf(t);
    // The two disks with the shared format are exactly those with 512-byte sectors. The Akai disk
    // has a sector size without the shared format, and other types expect 0.
    const bool shared = t == kImageTypeEmaxFloppyDisk || t == kImageTypeEmuIIIOsFloppyDisk;
    EXPECT_EQ(got.sharedFloppyFormat, shared) << "image type " << t;
    EXPECT_EQ(got.floppySectorSize, shared ? 512 : t == kImageTypeAkaiFloppyDisk ? 1024 : 0) << "image type " << t;
  }
}

TEST(ImageTypeTraits, OperatingSystemsAreTransferredAsBefore) {
  using K = OsTransferKind;
  const std::map<ImageType, K> kinds = {
      {kImageTypeEmaxFloppyDisk, K::kFloppy},         {kImageTypeEmaxIFloppyImage, K::kFloppy},
      {kImageTypeEmaxIIFloppyImage, K::kFloppy},      {kImageTypeEmaxIHxcImage, K::kFloppy},
      {kImageTypeEmaxIIHxcImage, K::kFloppy},         {kImageTypeEmuIFloppyImage, K::kFloppy},
      {kImageTypeEmuIHxcImage, K::kFloppy},           {kImageTypeEmuIIFloppyImage, K::kFloppy},
      {kImageTypeEmuIIHxcImage, K::kFloppy},          {kImageTypeEmuIIIOsFloppyDisk, K::kFloppy},
      {kImageTypeEmuIIIOsFloppyImage, K::kFloppy},    {kImageTypeEmuIIIOsHxcImage, K::kFloppy},
      {kImageTypeEmaxIIHardDisk, K::kHardDiskRuns},   {kImageTypeEmaxIIHardDiskImage, K::kHardDiskRuns},
      {kImageTypeEmuIIIHardDisk, K::kHardDiskRuns},   {kImageTypeEmuIIIHardDiskImage, K::kHardDiskRuns},
      {kImageTypeEmaxIHardDisk, K::kBank},            {kImageTypeEmaxIHardDiskImage, K::kBank},
      {kImageTypeAkaiFloppyImage, K::kBank},          {kImageTypeAkaiHxcImage, K::kBank},
      {kImageTypeEmuIIHardDisk, K::kBank},            {kImageTypeEmuIIHardDiskImage, K::kBank},
      {kImageTypeEmaxOs, K::kOsFile},                 {kImageTypeAkaiOs, K::kOsFile},
      {kImageTypeEmuIOs, K::kOsFile},                 {kImageTypeEmuIIOs, K::kOsFile},
      {kImageTypeEmuIIIOs, K::kOsFile},               {kImageTypeAkaiFloppyDisk, K::kDriveVolume},
  };
  // These four are the whole Akai family of the next test. They still have a transfer kind, so a
  // caller that wants to write has to look at the refusal as well as the kind.
  const std::set<ImageType> refused = {kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk, kImageTypeAkaiHxcImage,
                                       kImageTypeAkaiOs};
  // The Emulator III hard disks share kHardDiskRuns with these two but must not have
  // osThirdPartSecond, so the flag cannot be derived from the transfer kind.
  const std::set<ImageType> emaxII = {kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage};
  const std::set<ImageType> emaxI = {kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1}) {
    const ImageOsTraits& got = ImageOsTraitsOf(t);
    const auto it = kinds.find(t);
    EXPECT_EQ(got.osTransfer, it != kinds.end() ? it->second : K::kNone) << "image type " << t;
    EXPECT_EQ(got.osWriteRefused, refused.count(t) == 1) << "image type " << t;
    EXPECT_EQ(got.osThirdPartSecond, emaxII.count(t) == 1) << "image type " << t;
    EXPECT_EQ(got.osBankIndexState, emaxI.count(t) == 1 ? 0x80 : 0x81) << "image type " << t;
  }
}

TEST(ImageTypeTraits, OperatingSystemFamiliesAndFixedSizes) {
  using F = OsFamily;
  // The map is filled family by family and ends up with the same types as the transfer table
  // above: a type has a family exactly when its transfer kind is not kNone. Keep the two in step
  // when adding a type.
  std::map<ImageType, F> families;
  for (ImageType t : {kImageTypeEmaxFloppyDisk, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage,
                      kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage, kImageTypeEmaxIIHardDisk,
                      kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage,
                      kImageTypeEmaxOs})
    families[t] = F::kEmax;
  for (ImageType t : {kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk, kImageTypeAkaiHxcImage, kImageTypeAkaiOs})
    families[t] = F::kAkai;
  for (ImageType t : {kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage, kImageTypeEmuIOs}) families[t] = F::kEmuI;
  for (ImageType t : {kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage, kImageTypeEmuIIOs, kImageTypeEmuIIHardDisk,
                      kImageTypeEmuIIHardDiskImage})
    families[t] = F::kEmuII;
  for (ImageType t : {kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIOs,
                      kImageTypeEmuIIIOsFloppyDisk, kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage})
    families[t] = F::kEmuIII;
  // No hard disk and no Akai type has a fixed size. In the Emulator III family only the floppy
  // disk has one, while its two floppy images and its system file do not.
  const std::set<ImageType> fixed = {
      kImageTypeEmaxFloppyDisk,   kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIHxcImage,
      kImageTypeEmaxIIHxcImage,   kImageTypeEmaxOs,           kImageTypeEmuIOs,            kImageTypeEmuIIOs,
      kImageTypeEmuIFloppyImage,  kImageTypeEmuIHxcImage,     kImageTypeEmuIIFloppyImage,  kImageTypeEmuIIHxcImage,
      kImageTypeEmuIIIOsFloppyDisk};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1}) {
    const auto it = families.find(t);
    EXPECT_EQ(OsFamilyOf(t), it != families.end() ? it->second : F::kNone) << "image type " << t;
    EXPECT_EQ(ImageOsTraitsOf(t).osFixedSize, fixed.count(t) == 1) << "image type " << t;
  }
}

TEST(ImageTypeTraits, TypesThatTakeTheTypeOfTheirExtension) {
  // Only the two types that stand for a choice of formats are marked; the specific report and Akai
  // types keep the type they were given.
  ExpectExactly([](ImageType t) { return GetImageTypeTraits(t).typedByExtension; },
                {kImageTypeAkaiAnyFile, kImageTypeReportAny}, "typed by extension");
}

TEST(ImageTypeTraits, OperatingSystemFilesThatACopyMayLeaveBlank) {
  // The Emax, Akai and Emulator III system files have to answer false, so this is a property of
  // two families and not of system files in general.
  ExpectExactly([](ImageType t) { return ImageOsTraitsOf(t).osTargetLeftBlank; },
                {kImageTypeEmuIOs, kImageTypeEmuIIOs}, "OS target left blank");
}

TEST(ImageTypeTraits, TheEmaxFloppyDiskIsLaidOutAsItsHfeImages) {
  // The expected type is the Emax I HxC image even though the disk also takes Emax II banks, as
  // the floppy table above shows. HxC images themselves expect no such type.
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; t = ImageType{t + 1})
    EXPECT_EQ(ImageMediumTraitsOf(t).sidesAsHfeType,
              t == kImageTypeEmaxFloppyDisk ? kImageTypeEmaxIHxcImage : kNoTraitImageType)
        << "image type " << t;
}

TEST(ImageTypeTraits, BankFilesRewrittenWholeFromTheirFirstByte) {
  // The Emulator III operating system is the only system file in this list. The ESI bank is not in
  // it and has to answer false, although the Emulator III and IIIX banks are.
  ExpectExactly(IsRewrittenWhole,
                {kImageTypeEmaxIBank, kImageTypeEmuIIIBank, kImageTypeEmaxIIBank, kImageTypeEmuIIIXBank,
                 kImageTypeEmuIIIOs},
                "rewritten whole");
}

TEST(ImageTypeTraits, OneTypeEachIsAWholeTwoSoundBankAndTakesTheNextDiskInItsDrive) {
  // The half bank must answer false here, and the whole bank must answer false to IsHalfBankType
  // above, so no type is both.
  ExpectExactly(IsWholeTwoSoundBank, {kImageTypeEmuIBank}, "whole two-sound bank");
  // This is separate from diskOfSet: the Emax floppy disk takes the next disk in its drive without
  // being marked as a disk of a set.
  ExpectExactly(TakesNextDiskInDrive, {kImageTypeEmaxFloppyDisk}, "next disk in drive");
}

} // namespace
} // namespace qorv
