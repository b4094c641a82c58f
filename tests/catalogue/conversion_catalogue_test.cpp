/*
 * Pins what the conversion catalogue offers: the targets for a source, the image types a sampler
 * supports, the bank type of each family, the names of construction files and the automation
 * levels. Results arrive in lists that run in parallel, so one index describes the same row in
 * each of them, and their order is part of the contract because it is the menu order. Functions
 * that can fail return a result record, while plain lookups answer with a special value. The
 * automation test works on the shared preferences, where the order of writes and calls matters.
 */
#include "catalogue/conversion_catalogue.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class ConversionCatalogue : public ::testing::Test {
protected:
  CallContext ctx;
};

// Row 8, the Akai, is the one row with an intermediate image type, here the Emax II bank. The
// group flag is 1 for the Emulator IIIX and the ESI, which follow the Emulator III in the list,
// and 0 elsewhere. Count has to agree with the length of the lists.
TEST_F(ConversionCatalogue, TargetRowsInMenuOrder) {
  int count = -1;
  std::vector<int> targets, intermediates, groups;
  ASSERT_TRUE(GetConversionTargets(ctx, kSamplerEmaxII, 0, &count, &targets, &intermediates, &groups).ok());
  EXPECT_EQ(targets, (std::vector<int>{kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorI, kSamplerEmulatorII,
                                       kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                                       kSamplerSoundFont, kSamplerAkai, kSamplerSp12}));
  EXPECT_EQ(groups, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(intermediates, (std::vector<int>{kImageTypeNone, kImageTypeNone, kImageTypeNone, kImageTypeNone,
                                             kImageTypeNone, kImageTypeNone, kImageTypeNone, kImageTypeNone,
                                             kImageTypeEmaxIIBank, kImageTypeNone}));
  EXPECT_EQ(count, 10);

  // An image type as the source answers its family's row.
  ASSERT_TRUE(GetConversionTargets(ctx, kImageTypeEmaxIBank, 1, &count, nullptr, &intermediates, nullptr).ok());
  EXPECT_EQ(intermediates[8], kImageTypeEmaxIBank);
  // Construction files get the same order without the Akai, so a row number is valid just for the
  // source it was fetched with.
  ASSERT_TRUE(GetConversionTargets(ctx, kSamplerConstruction, 0, &count, &targets, nullptr, nullptr).ok());
  EXPECT_EQ(targets, (std::vector<int>{kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorI, kSamplerEmulatorII,
                                       kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                                       kSamplerSoundFont, kSamplerSp12}));

  // Having no targets is a successful answer with count 0, even for a number that is no sampler
  // type. The Akai shows that being a target does not make a type a source.
  for (const SamplerType empty : {kSamplerAkai, kSamplerMirage, SamplerType{20}}) {  // 20 is no sampler type
    ASSERT_TRUE(GetConversionTargets(ctx, empty, 0, &count, nullptr, nullptr, nullptr).ok());
    EXPECT_EQ(count, 0) << empty;
  }
}

// This can't be derived from the target rows: the Emulator II and the SoundFont are targets of
// other sources but can't be converted to themselves.
TEST_F(ConversionCatalogue, SelfConversion) {
  for (const SamplerType t : {kSamplerEmulatorII, kSamplerSoundFont, kSamplerEmulatorI, kSamplerAkai, kSamplerMirage}) {
    EXPECT_EQ(IsSelfConversionSupported(ctx, t), 0) << t;
  }
  for (const SamplerType t :
       {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerSp12, kSamplerEsi}) {
    EXPECT_EQ(IsSelfConversionSupported(ctx, t), 1) << t;
  }
}

// The fields up to banksOnly are copied into the request; the rest are the answers expected for
// it.
struct ImageTypesCase {
  SamplerType samplerType;
  int baseMember, siblings, os, drem, banksOnly;
  std::vector<ImageType> types;
  std::vector<int> marks;  // empty: not written
  // osCount is the number of operating system types in the list, not a flag: 4 for the Emulator
  // III with siblings, 1 for the Akai.
  int osCount, dremAdded;
};

TEST_F(ConversionCatalogue, SupportedImageTypes) {
  const std::vector<ImageTypesCase> cases{
      {kSamplerEsi, 0, 1, 1, 0, 0,
       {kImageTypeEsiBank, kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank, kImageTypeEmuIIIHardDiskImage,
        kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIOs, kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage,
        kImageTypeEmuIIIOsFloppyDisk},
       {2, 1, 1, 0, 0, 1, 1, 1, 1}, 4, 0},
      {kSamplerEsi, 0, 0, 1, 0, 0,
       {kImageTypeEsiBank, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIHardDisk},
       {}, 0, 0},
      {kSamplerEmulatorIII, 0, 1, 1, 0, 0,
       {kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank, kImageTypeEsiBank, kImageTypeEmuIIIHardDiskImage,
        kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIOs, kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage,
        kImageTypeEmuIIIOsFloppyDisk},
       {2, 1, 1, 0, 0, 0, 0, 0, 0}, 4, 0},
      {kSamplerEmulatorII, 0, 0, 1, 1, 0,
       {kImageTypeEmuIIBank, kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage, kImageTypeEmuIIHardDiskImage,
        kImageTypeEmuIIHardDisk, kImageTypeEmuIIOs, kImageTypeEmuIIDremConfig},
       {}, 1, 1},
      {kSamplerEmulatorII, 0, 0, 1, 1, 1,
       {kImageTypeEmuIIBank, kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage, kImageTypeEmuIIHardDiskImage,
        kImageTypeEmuIIHardDisk},
       {}, 0, 0},
      {kSamplerEmaxII, 1, 0, 0, 0, 0,
       {kImageTypeEmaxIBank, kImageTypeEmaxIEmx, kImageTypeEmaxISounddesigner, kImageTypeEmaxIFloppyImage,
        kImageTypeEmaxIHxcImage, kImageTypeEmaxIHardDiskImage, kImageTypeEmaxIHardDisk, kImageTypeEmaxFloppyDisk},
       {}, 0, 0},
      {kSamplerEmulatorIIIX, 1, 0, 0, 0, 0,
       {kImageTypeEmuIIIBank, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIHardDisk},
       {}, 0, 0},
      {kSamplerEmaxII, 1, 1, 0, 0, 0,
       {kImageTypeEmaxIIBank, kImageTypeEmaxIBank, kImageTypeEmaxIIEmx, kImageTypeEmaxIEmx,
        kImageTypeEmaxISounddesigner, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIFloppyImage,
        kImageTypeEmaxIIHxcImage, kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHardDiskImage,
        kImageTypeEmaxIHardDiskImage, kImageTypeEmaxIIHardDisk, kImageTypeEmaxIHardDisk,
        kImageTypeEmaxFloppyDisk},
       {2, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2, 1, 0}, 0, 0},
      {kSamplerAkai, 0, 0, 1, 0, 0,
       {kImageTypeAkaiAnyFile, kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiDrums,
        kImageTypeAkaiFloppyImage, kImageTypeAkaiHxcImage, kImageTypeAkaiFloppyDisk, kImageTypeAkaiOs},
       {}, 1, 0},
      {kSamplerAkai, 0, 0, 1, 0, 1,
       {kImageTypeAkaiAnyFile},
       {}, 0, 0},
      {kSamplerSp12, 0, 0, 0, 0, 1,
       {kImageTypeSp12SoundBank},
       {}, 0, 0},
      {kSamplerWav, 0, 1, 1, 1, 0,
       {kImageTypeWav},
       {0}, 0, 0},
  };
  for (const ImageTypesCase& c : cases) {
    SupportedImageTypes list;
    // The counters start at -1 so that an expected 0 must really have been written.
    list.count = list.osCount = list.dremAdded = -1;
    const ImageTypeListRequest request{.baseMember = c.baseMember,
                                       .siblings = c.siblings,
                                       .os = c.os,
                                       .drem = c.drem,
                                       .banksOnly = c.banksOnly,
                                       .kinds = 1,
                                       .affiliations = 1};
    ASSERT_TRUE(GetSupportedImageTypes(ctx, c.samplerType, request, list).ok()) << c.samplerType;
    EXPECT_EQ(list.imageTypes, c.types) << c.samplerType;
    // The list is new for each case, so an empty expectation means that this call wrote no marks,
    // not that old ones were cleared.
    EXPECT_EQ(list.memberMarks, c.marks) << c.samplerType;
    EXPECT_EQ(list.count, static_cast<int>(c.types.size()));
    EXPECT_EQ(list.objectKinds.size(), c.types.size());
    EXPECT_EQ(list.affiliated.size(), c.types.size());
    EXPECT_EQ(list.osCount, c.osCount) << c.samplerType;
    EXPECT_EQ(list.dremAdded, c.dremAdded) << c.samplerType;
  }
  // Object kinds and affiliation flags of the listed types.
  SupportedImageTypes list;
  // Request fields not named here are zero, so siblings are off. The fixed indexes below depend on
  // the list order, with the bank first and the floppy disk eighth.
  ASSERT_TRUE(GetSupportedImageTypes(ctx, kSamplerEmaxI, {.os = 1, .kinds = 1, .affiliations = 1}, list).ok());
  EXPECT_EQ(list.objectKinds[0], 0);  // the bank
  EXPECT_EQ(list.objectKinds[7], 3);  // the floppy disk
  EXPECT_EQ(list.affiliated[0], 1);  // the Emax-I bank has its Emax II counterpart
  EXPECT_EQ(list.affiliated[7], 0);  // the floppy disk is shared

  // Here the Mirage is a fatal error, whereas the target query above accepts it and returns no
  // rows. The 8 in the text is the Mirage's own number.
  const ResultRecord mirage = GetSupportedImageTypes(ctx, kSamplerMirage, {}, list);
  EXPECT_EQ(mirage.code, 1536);
  EXPECT_EQ(mirage.severity, 'F');
  EXPECT_EQ(mirage.text,
            "It's not possible to retrieve supported image types for sampler type 8. QORV can not continue.");
}

TEST_F(ConversionCatalogue, BankImageTypeOfEachFamily) {
  // -1: the family keeps no bank file.
  const struct {
    SamplerType sampler;
    ImageType bank;
  } rows[] = {{kSamplerWav, kImageTypeWav}, {kSamplerEmaxI, kImageTypeEmaxIBank},
                         {kSamplerEmaxII, kImageTypeEmaxIIBank}, {kSamplerEmulatorII, kImageTypeEmuIIBank},
                         {kSamplerEmulatorIII, kImageTypeEmuIIIBank},
                         {kSamplerEmulatorIIIX, kImageTypeEmuIIIXBank},
                         {kSamplerSoundFont, kImageTypeSoundFontBank}, {kSamplerEmulatorI, kImageTypeEmuIBank},
                         {kSamplerAkai, kImageTypeAkaiAnyFile}, {kSamplerMirage, kImageTypeNotChosen},
                         {kSamplerSp12, kImageTypeSp12SoundBank}, {kSamplerEsi, kImageTypeEsiBank},
                         {kSamplerConstruction, kImageTypeConstruction}, {SamplerType{11} /* no such sampler type */, kImageTypeNotChosen},
                         {kSamplerNone, kImageTypeNotChosen}};
  // For the types that appear in both tests this equals the first entry of their own image list,
  // such as the ESI bank or the Akai's any-file type. There is no error record, so a caller must
  // check for kImageTypeNotChosen.
  for (const auto& row : rows) EXPECT_EQ(GetSamplerBankImageType(ctx, row.sampler), row.bank) << row.sampler;
}

// The first number picks the form: 1 is the bare name, 0 adds " file" and 2 ends in " File Set".
// The fourth one turns the name into capitals but leaves the suffix in small letters.
TEST_F(ConversionCatalogue, ConstructionFileTypeNames) {
  std::string plain, file, set, upper;
  ASSERT_TRUE(GetConstructionFileTypeName(ctx, 1, 1, 0, 0, 1, &plain).ok());
  ASSERT_TRUE(GetConstructionFileTypeName(ctx, 0, 1, 0, 0, 1, &file).ok());
  ASSERT_TRUE(GetConstructionFileTypeName(ctx, 2, 1, 3, 0, 1, &set).ok());
  ASSERT_TRUE(GetConstructionFileTypeName(ctx, 0, 1, 0, 1, 1, &upper).ok());
  EXPECT_EQ(file, plain + " file");
  EXPECT_EQ(set.substr(set.size() - 9), " File Set");
  EXPECT_EQ(upper.substr(upper.size() - 5), " file");
  // The check stops at the first blank because the suffix after it is not in capitals.
  for (std::size_t i = 0; i < upper.find(' '); ++i) EXPECT_EQ(upper[i], std::toupper(upper[i]));

  // Form 3 does not exist. The call names it as the reason code and must leave the output string
  // alone, which the preset "x" proves.
  std::string untouched = "x";
  const ResultRecord r = GetConstructionFileTypeName(ctx, 3, 1, 0, 0, 1, &untouched);
  EXPECT_EQ(r.code, 1538);
  EXPECT_EQ(r.text, "The subtype of construction files is not supported. Reason code is 3. QORV can not continue.");
  EXPECT_EQ(untouched, "x");
}

// Level 0 turns on all three automatic steps, flags 7 being 1 + 2 + 4, and level 1 reports all of
// them off. Level 2 is the user's own choice: it leaves the stored flags alone and reports them
// bit by bit.
TEST_F(ConversionCatalogue, AutomationLevels) {
  AutomationLevelState s = SetAutomationLevel(ctx, 0);
  EXPECT_EQ(s.level, 0);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 7);
  EXPECT_EQ(Prefs().ReviewAutomation, 0);
  EXPECT_EQ(s.bit0 + s.bit1 + s.bit2, 3);

  s = SetAutomationLevel(ctx, 1);
  EXPECT_EQ(s.level, 1);
  EXPECT_EQ(s.bit0 + s.bit1 + s.bit2, 0);

  // Both values have to be set after the level 1 call and before the next one, since level 2 reads
  // its flags from the preferences. 2 is binary 010, so bit1 comes back as 1 and bit0 as 0.
  Prefs().AutomaticProcessingFlags = 2;
  Prefs().AutomationDefined = 0;
  s = SetAutomationLevel(ctx, 2);
  EXPECT_EQ(s.level, 2);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 2);
  EXPECT_EQ(Prefs().ReviewCopyConversion, 1);
  EXPECT_EQ(Prefs().AutomationDefined, 1);
  EXPECT_EQ(s.bit1, 1);
  EXPECT_EQ(s.bit0, 0);
}

} // namespace
} // namespace qorv
