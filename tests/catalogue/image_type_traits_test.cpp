#include "catalogue/image_type_traits.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace qorv {
namespace {

// The ids walked: none, every image type and the special ids up to the log.
constexpr ImageType kLastSpecialId = kImageTypeLog;

// The types that generate as an image; every other id answers none.
std::map<ImageType, ImageType> PinnedGenerationTypes() {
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
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; ++t) {
    const auto it = pinned.find(t);
    EXPECT_EQ(GetImageTypeTraits(t).generationImageType, it != pinned.end() ? it->second : kNoTraitImageType)
        << "image type " << t;
  }
}

TEST(ImageTypeTraits, OperatingSystemsAreCopiedOntoTheTypesAsBefore) {
  const std::set<ImageType> takers = {
      kImageTypeEmaxFloppyDisk,       kImageTypeEmaxIIHardDisk,     kImageTypeEmaxIIHardDiskImage,
      kImageTypeEmaxIHardDisk,        kImageTypeEmaxIHardDiskImage, kImageTypeEmaxOs,
      kImageTypeEmuIFloppyImage,      kImageTypeEmuIOs,             kImageTypeEmuIIFloppyImage,
      kImageTypeEmuIIOs,              kImageTypeEmaxIFloppyImage,   kImageTypeEmaxIIFloppyImage,
      kImageTypeEmuIHxcImage,         kImageTypeEmuIIHxcImage,      kImageTypeEmaxIHxcImage,
      kImageTypeEmaxIIHxcImage,       kImageTypeEmuIIIOs,           kImageTypeEmuIIIOsFloppyDisk,
      kImageTypeEmuIIIOsFloppyImage,  kImageTypeEmuIIIOsHxcImage,   kImageTypeEmuIIHardDisk,
      kImageTypeEmuIIHardDiskImage};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; ++t)
    EXPECT_EQ(GetImageTypeTraits(t).takesOsCopy, takers.count(t) == 1) << "image type " << t;
}

TEST(ImageTypeTraits, OperatingSystemsStartWithTheirFamilysModelAndTypeAsBefore) {
  struct Default {
    int modelIndex, osType;
  };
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
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; ++t) {
    const auto it = pinned.find(t);
    const Default want = it != pinned.end() ? it->second : Default{0, 0};
    EXPECT_EQ(GetImageTypeTraits(t).osModelIndex, want.modelIndex) << "image type " << t;
    EXPECT_EQ(GetImageTypeTraits(t).osType, want.osType) << "image type " << t;
  }
}

TEST(ImageTypeTraits, TheItemsOfEveryTypeAreSentToASamplerAsBefore) {
  struct Upload {
    ImageType temporaryType;
    int itemKind;
    std::string noun, itemNoun;
    bool itemAsWavFile;
  };
  const Upload emaxI{kImageTypeEmaxISounddesigner, 0, "bank", "bank", false};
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
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; ++t) {
    const auto it = pinned.find(t);
    const Upload want = it != pinned.end() ? it->second : Upload{kNoTraitImageType, 0, "bank", "bank", false};
    const ImageTypeTraits& got = GetImageTypeTraits(t);
    EXPECT_EQ(got.uploadTemporaryType, want.temporaryType) << "image type " << t;
    EXPECT_EQ(got.uploadItemKind, want.itemKind) << "image type " << t;
    EXPECT_EQ(got.uploadNoun, want.noun) << "image type " << t;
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
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; ++t) {
    const auto it = pinned.find(t);
    const Excluded want = it != pinned.end() ? it->second : Excluded{kNoTraitImageType, false};
    EXPECT_EQ(GetImageTypeTraits(t).excludedCopyTarget, want.target) << "image type " << t;
    EXPECT_EQ(GetImageTypeTraits(t).excludedOnlyUnfixed, want.onlyUnfixed) << "image type " << t;
  }
}

TEST(ImageTypeTraits, TheFloppiesAnOperatingSystemIsCopiedOntoWithABankAreAsBefore) {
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
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; ++t) {
    const auto it = pinned.find(t);
    const Floppy want = it != pinned.end() ? it->second : Floppy{{}, false, kNoTraitImageType};
    const ImageTypeTraits& got = GetImageTypeTraits(t);
    EXPECT_EQ(std::set<ImageType>(got.floppyBankTypes.begin(), got.floppyBankTypes.end()), want.banks)
        << "image type " << t;
    EXPECT_EQ(got.floppyHoldsAnyBank, want.anyBank) << "image type " << t;
    EXPECT_EQ(got.floppyOsType, want.os) << "image type " << t;
  }
}

TEST(ImageTypeTraits, TheOperatingSystemFilesAreTheFiveOfBefore) {
  const std::set<ImageType> files = {kImageTypeEmaxOs, kImageTypeAkaiOs, kImageTypeEmuIOs, kImageTypeEmuIIOs,
                                     kImageTypeEmuIIIOs};
  for (ImageType t = kImageTypeNone; t <= kLastSpecialId; ++t)
    EXPECT_EQ(GetImageTypeTraits(t).osFile, files.count(t) == 1) << "image type " << t;
}

} // namespace
} // namespace qorv
