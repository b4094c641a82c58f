/*
 * Checks the lists that group image types against two independent sources: the golden label table
 * and the attributes the catalogue reports for a single type. The helpers near the top walk the
 * assigned type ids, ask the catalogue about each one and collect the matches in a set, which a
 * test then compares with the list. Equality of sets catches both a missing type and a stray one.
 * Family groups get a looser check of allowed samplers and kinds, and two of them are also rebuilt
 * from the catalogue. The last tests pin the order of the Emulator II configuration sources and
 * the areas of the Emax floppy layout.
 */
#include "catalogue/image_type_groups.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_golden.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {
namespace {

// Builds the id to label map from the first two columns of each MAIN row. The id goes through
// atoi, so text that is no number would land on id 0, and a repeated id keeps the label of its
// last row.
std::map<int, std::string> GoldenLabels() {
  std::map<int, std::string> labels;
  for (const golden::Row& row : golden::Section("MAIN")) labels[std::atoi(row[0].c_str())] = row[1];
  return labels;
}

// Every name stands for the type whose label it carries.
TEST(ImageTypeNames, NameTheTypeOfTheirLabel) {
  struct Case {
    ImageType type;
    const char* label;
  };
  const Case cases[] = {
      {kImageTypeEmaxIEmx, "EMAX-I EMX"},
      {kImageTypeEmaxIBank, "EMAX-I bank"},
      {kImageTypeEmaxFloppyDisk, "EMAX floppy disk"},
      {kImageTypeEmaxIIHardDisk, "EMAX-II hard disk"},
      {kImageTypeEmaxIIHardDiskImage, "EMAX-II hard disk image"},
      {kImageTypeEmaxIHardDisk, "EMAX-I hard disk"},
      {kImageTypeEmaxIHardDiskImage, "EMAX-I hard disk image"},
      {kImageTypeWav, "WAV"},
      {kImageTypeEmaxOs, "EMAX operating system"},
      {kImageTypeAkaiFloppyImage, "AKAI S1000 floppy disk image"},
      {kImageTypeAkaiFloppyDisk, "AKAI S1000 floppy disk"},
      {kImageTypeAkaiProgram, "AKAI S1000 program"},
      {kImageTypeAkaiSample, "AKAI S1000 sample"},
      {kImageTypeAkaiHardDisk, "AKAI S1000 hard disk"},
      {kImageTypeAkaiOs, "AKAI S1000 operating system"},
      {kImageTypeAkaiDrums, "AKAI S1000 drums"},
      {kImageTypeAkaiAnyFile, "AKAI S1000 (any Akai file)"},
      {kImageTypeEmuIIIHardDisk, "EMULATOR-III/X/ESI hard disk"},
      {kImageTypeEmuIIIHardDiskImage, "EMULATOR-III/X/ESI hard disk image"},
      {kImageTypeEmuIIIBank, "EMULATOR-III bank"},
      {kImageTypeEmuIIBank, "EMULATOR-II bank"},
      {kImageTypeSoundFontBank, "SOUNDFONT2 bank"},
      {kImageTypeEmaxISounddesigner, "EMAX-I sounddesigner"},
      {kImageTypeMirageFloppyImage, "MIRAGE floppy disk image"},
      {kImageTypeMirageHardDisk, "MIRAGE hard disk"},
      {kImageTypeEmuIBank, "EMULATOR-I bank"},
      {kImageTypeEmuIHalfBank, "EMULATOR-I lower/upper"},
      {kImageTypeEmuIFloppyImage, "EMULATOR-I floppy disk image"},
      {kImageTypeEmuIOs, "EMULATOR-I operating system"},
      {kImageTypeConstruction, "QORV CONSTRUCTION"},
      {kImageTypeEmuIIFloppyImage, "EMULATOR-II floppy disk image"},
      {kImageTypeEmuIIOs, "EMULATOR-II operating system"},
      {kImageTypeReportText, "report (text)"},
      {kImageTypeReportCsv, "report (comma-separated)"},
      {kImageTypeReportAny, "report (either form)"},
      {kImageTypeEmaxIIEmx, "EMAX-II EMX"},
      {kImageTypeEmaxIIBank, "EMAX-II bank"},
      {kImageTypeEmuIIIXBank, "EMULATOR-IIIX bank"},
      {kImageTypeSp12SoundBank, "SP-12 sound bank"},
      {kImageTypeSp12Sequences, "SP-12 sequences"},
      {kImageTypeEmaxIFloppyImage, "EMAX-I floppy disk image"},
      {kImageTypeEmaxIIFloppyImage, "EMAX-II floppy disk image"},
      {kImageTypeEmuIHxcImage, "EMULATOR-I HxC floppy image"},
      {kImageTypeEmuIIHxcImage, "EMULATOR-II HxC floppy image"},
      {kImageTypeEmaxIHxcImage, "EMAX-I HxC floppy image"},
      {kImageTypeEmaxIIHxcImage, "EMAX-II HxC floppy image"},
      {kImageTypeAkaiHxcImage, "AKAI S1000 HxC floppy image"},
      {kImageTypePartitionedHardDiskImage, "PARTITIONED hard disk image"},
      {kImageTypePartitionedHardDisk, "PARTITIONED hard disk"},
      {kImageTypeEmuIIIOs, "EMULATOR-III/X operating system"},
      {kImageTypeEmuIIIOsFloppyDisk, "EMULATOR-III/X OS floppy disk"},
      {kImageTypeEmuIIIOsFloppyImage, "EMULATOR-III/X OS floppy image"},
      {kImageTypeEmuIIIOsHxcImage, "EMULATOR-III/X OS HxC floppy image"},
      {kImageTypeEmuIIHardDisk, "EMULATOR-II hard disk"},
      {kImageTypeEmuIIHardDiskImage, "EMULATOR-II hard disk image"},
      {kImageTypeEmuIIDremConfig, "EMULATOR-II DREM config"},
      {kImageTypeEsiBank, "ESI-V3 bank"},
      {kImageTypeSoftware, "software"},
      {kImageTypeTemporary, "temporary"},
      {kImageTypeLog, "log"},
  };
  const std::map<int, std::string> labels = GoldenLabels();
  std::set<ImageType> named;
  for (const Case& c : cases) {
    // The assertion has to come before the lookup: at() throws for a missing id, while ASSERT_EQ
    // leaves the test with the label in its message.
    ASSERT_EQ(labels.count(c.type), 1u) << c.label;
    EXPECT_EQ(labels.at(c.type), c.label) << "type " << c.type;
    // insert() reports false in its second member when the type is already in the set, which is
    // how one type listed under two names is noticed.
    EXPECT_TRUE(named.insert(c.type).second) << "type " << c.type << " named twice";
  }
  // Once the loop has shown that the names are distinct and present in the table, equal counts
  // mean that both hold the same ids. A new table row without a case above fails here.
  EXPECT_EQ(named.size(), labels.size()); // every type of the table has a name
}

// The rule is a plain function pointer, so only lambdas without captures fit; that is why the
// context is handed in as an argument. One context serves the whole walk. Unassigned ids are
// skipped before the rule runs, because the rules themselves may expect the catalogue call to
// succeed.
std::set<ImageType> TypesWhere(bool (*rule)(CallContext&, ImageType)) {
  CallContext ctx;
  std::set<ImageType> out;
  for (ImageType t{0}; t < kImageTypeCount; t = ImageType{t + 1})
    if (!IsUnassignedImageType(t) && rule(ctx, t)) out.insert(t);
  return out;
}

// The array length is deduced, so groups of different lengths can be passed. A set drops repeats,
// so comparing the result says nothing about a type listed twice; the family test below counts for
// that.
template <std::size_t N>
std::set<ImageType> AsSet(const std::array<ImageType, N>& a) {
  return std::set<ImageType>(a.begin(), a.end());
}

// EXPECT_TRUE is used because the ASSERT forms return without a value and do not compile in a
// function that returns int. After a failed call the test goes on with whatever kind holds, which
// is -2 if the call wrote nothing.
int KindOf(CallContext& ctx, ImageType t) {
  int kind = -2;
  EXPECT_TRUE(GetImageTypeObjectKind(ctx, t, kind).ok());
  return kind;
}

int SamplerOf(CallContext& ctx, ImageType t) {
  SamplerType sampler = kSamplerNone;
  EXPECT_TRUE(GetImageTypeSamplerType(ctx, t, 1, 0, 1, 0, sampler).ok());
  return sampler;
}

// The groups agree with what the catalogue says of each type, so a type
// missing from a group or a stray member shows here.
TEST(ImageTypeGroups, AgreeWithTheCatalogueAttributes) {
  // A type counts only if the catalogue has an entry for it and that entry has its hard disk flag
  // at 1, so both values are tested.
  EXPECT_EQ(AsSet(kBankHardDiskTypes), TypesWhere([](CallContext& ctx, ImageType t) {
              ImageTypeInfo info;
              int present = 0;
              EXPECT_TRUE(GetImageTypeInfo(ctx, t, info, present).ok());
              return present == 1 && info.HardDiskType == 1;
            }));
  // The status is dropped on purpose, since this rule is also asked about types outside the floppy
  // group. The offset starts at -1, so a call that writes nothing leaves a value that does not
  // match the start of the bank area.
  EXPECT_EQ(AsSet(kEmaxFloppyLayoutTypes), TypesWhere([](CallContext& ctx, ImageType t) {
              FixedImageLayout layout{.bankHeaderOffset = -1};
              (void)GetImageTypeLayout(ctx, t, 0, layout);
              return layout.bankHeaderOffset == static_cast<int>(kEmaxFloppyLayout.bankParameters.first);
            }));
  // The Mirage floppy image is excluded by name because the group leaves it out; its kind alone
  // would not keep it apart from the others.
  EXPECT_EQ(AsSet(kFloppyImageTypes), TypesWhere([](CallContext& ctx, ImageType t) {
              const int kind = KindOf(ctx, t);
              return (kind == kKindFloppyImage || kind == kKindHxcImage) && t != kImageTypeMirageFloppyImage;
            }));
  EXPECT_EQ(AsSet(kFloppyDiskTypes),
            TypesWhere([](CallContext& ctx, ImageType t) { return KindOf(ctx, t) == kKindFloppyDisk; }));
  EXPECT_EQ(AsSet(kEmaxEmxTypes),
            TypesWhere([](CallContext& ctx, ImageType t) { return KindOf(ctx, t) == kKindEmxFile; }));
}

// Each family group holds types of its own family and of the kinds its name says.
TEST(ImageTypeGroups, HoldTypesOfTheirFamilyAndKind) {
  CallContext ctx;
  // The two sets hold what is allowed, not what is required: a group passes even if one of its
  // allowed kinds is used by no member.
  struct Case {
    const char* group;
    std::vector<ImageType> types;
    std::set<int> samplers;
    std::set<int> kinds;
  };
  // Each group is an array with its own length and so its own type; copying them into vectors lets
  // them share one table.
  auto v = [](const auto& a) { return std::vector<ImageType>(a.begin(), a.end()); };
  const Case cases[] = {
      {"EmaxFloppyImage", v(kEmaxFloppyImageTypes), {kSamplerEmaxI, kSamplerEmaxII}, {kKindFloppyImage, kKindHxcImage}},
      {"EmaxBankFile", v(kEmaxBankFileTypes), {kSamplerEmaxI, kSamplerEmaxII}, {kKindBankFile}},
      {"EmaxHardDisk", v(kEmaxHardDiskTypes), {kSamplerEmaxI, kSamplerEmaxII}, {kKindHardDisk, kKindHardDiskImage}},
      {"EmaxSingleBank", v(kEmaxSingleBankTypes), {kSamplerEmaxI, kSamplerEmaxII},
       {kKindEmxFile, kKindBankFile, kKindFloppyDisk, kKindSounddesigner, kKindFloppyImage, kKindHxcImage}},
      {"EmaxDiskFile", v(kEmaxDiskFileTypes), {kSamplerEmaxI, kSamplerEmaxII},
       {kKindEmxFile, kKindFloppyImage, kKindHxcImage}},
      {"EmaxIHardDisk", v(kEmaxIHardDiskTypes), {kSamplerEmaxI}, {kKindHardDisk, kKindHardDiskImage}},
      {"EmaxIIHardDisk", v(kEmaxIIHardDiskTypes), {kSamplerEmaxII}, {kKindHardDisk, kKindHardDiskImage}},
      {"EmuIFloppy", v(kEmuIFloppyTypes), {kSamplerEmulatorI}, {kKindFloppyImage, kKindHxcImage}},
      {"EmuIIFloppy", v(kEmuIIFloppyTypes), {kSamplerEmulatorII}, {kKindFloppyImage, kKindHxcImage}},
      {"EmuIIHardDisk", v(kEmuIIHardDiskTypes), {kSamplerEmulatorII}, {kKindHardDisk, kKindHardDiskImage}},
      {"EmuIIConfigSource", v(kEmuIIConfigSourceTypes), {kSamplerEmulatorII},
       {kKindHardDisk, kKindHardDiskImage, kKindOsFile, kKindFloppyImage, kKindHxcImage}},
      {"EmuIIIHardDisk", v(kEmuIIIHardDiskTypes), {kSamplerEmulatorIII}, {kKindHardDisk, kKindHardDiskImage}},
      {"EmuIIIBank", v(kEmuIIIBankTypes), {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}, {kKindBankFile}},
      {"EmuIIIPlainBank", v(kEmuIIIPlainBankTypes), {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
       {kKindHardDisk, kKindHardDiskImage, kKindBankFile}},
      {"EmuIIIOsFloppyImage", v(kEmuIIIOsFloppyImageTypes), {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
       {kKindFloppyImage, kKindHxcImage}},
      {"AkaiFloppyImage", v(kAkaiFloppyImageTypes), {kSamplerAkai}, {kKindFloppyImage, kKindHxcImage}},
      {"AkaiFloppy", v(kAkaiFloppyTypes), {kSamplerAkai}, {kKindFloppyImage, kKindFloppyDisk, kKindHxcImage}},
      {"Partitioned", v(kPartitionedTypes), {kSamplerNone}, {kKindHardDisk, kKindHardDiskImage}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // A repeat makes the set smaller than the list: three entries with one repeated give a set of
    // two.
    EXPECT_EQ(std::set<ImageType>(c.types.begin(), c.types.end()).size(), c.types.size()) << "a type twice";
    for (ImageType t : c.types) {
      EXPECT_EQ(c.samplers.count(SamplerOf(ctx, t)), 1u) << "type " << t;
      EXPECT_EQ(c.kinds.count(KindOf(ctx, t)), 1u) << "type " << t;
    }
  }
  // The Emax single-bank types are all the Emax types that are no hard disk
  // and no operating system.
  std::set<ImageType> emax;
  // The table above only shows that members are permitted. This walk goes the other way and
  // collects the types that ought to be members, so a forgotten one is found too.
  for (ImageType t{0}; t < kImageTypeCount; t = ImageType{t + 1}) {
    if (IsUnassignedImageType(t)) continue;
    const int s = SamplerOf(ctx, t), k = KindOf(ctx, t);
    if ((s == kSamplerEmaxI || s == kSamplerEmaxII) && k != kKindHardDisk && k != kKindHardDiskImage &&
        k != kKindOsFile)
      emax.insert(t);
  }
  EXPECT_EQ(AsSet(kEmaxSingleBankTypes), emax);
  // The Emulator III plain-bank types are all the family's hard disks,
  // images and bank files.
  std::set<ImageType> plain;
  for (ImageType t{0}; t < kImageTypeCount; t = ImageType{t + 1}) {
    if (IsUnassignedImageType(t)) continue;
    const int s = SamplerOf(ctx, t), k = KindOf(ctx, t);
    // Three samplers count as one family here, so a bank file of any of them has to be in the
    // plain-bank group.
    if ((s == kSamplerEmulatorIII || s == kSamplerEmulatorIIIX || s == kSamplerEsi) &&
        (k == kKindHardDisk || k == kKindHardDiskImage || k == kKindBankFile))
      plain.insert(t);
  }
  EXPECT_EQ(AsSet(kEmuIIIPlainBankTypes), plain);
}

// A configuration source's place is its import mode; no other type has one.
TEST(ImageTypeGroups, EmuIIConfigSourcesInTheirOrder) {
  // The position in this array is the expected index: the hard disk is 0, the operating system
  // file 2 and the HxC image 4.
  const ImageType order[] = {kImageTypeEmuIIHardDisk, kImageTypeEmuIIHardDiskImage, kImageTypeEmuIIOs,
                             kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage};
  // The walk starts below zero and includes kImageTypeCount itself, so ids outside the table are
  // asked about as well. From there it jumps to kImageTypeSoftware and runs on to 1002. The jump
  // must lead upwards, or the loop would never end.
  for (ImageType t{-3}; t <= 1002; t = t == kImageTypeCount ? kImageTypeSoftware : ImageType{t + 1}) {
    int want = -1;
    // The bound 5 is the length of the array above and must change with it. An id that is not
    // found keeps -1.
    for (int i = 0; i < 5; ++i)
      if (order[i] == t) want = i;
    EXPECT_EQ(EmuIIConfigSourceIndex(t), want) << t;
  }
}

// The layout's areas, as the disk's own tables give them: the bank starts
// where the catalogue puts an Emax floppy's bank header.
TEST(EmaxFloppyLayout, MatchesTheCatalogueLayout) {
  CallContext ctx;
  for (ImageType t : kEmaxFloppyLayoutTypes) {
    FixedImageLayout layout;
    // The comparisons below read the layout, so a failed call ends the test here instead of
    // comparing values that were not filled in.
    ASSERT_TRUE(GetImageTypeLayout(ctx, t, 1, layout).ok());
    EXPECT_EQ(layout.total, static_cast<int>(kEmaxFloppyLayout.totalSize())) << t;
    EXPECT_EQ(layout.bankArea, static_cast<int>(kEmaxFloppyLayout.bankSize())) << t;
    EXPECT_EQ(layout.osArea, static_cast<int>(kEmaxFloppyLayout.osSize())) << t;
    EXPECT_EQ(layout.bankHeaderOffset, static_cast<int>(kEmaxFloppyLayout.bankParameters.first)) << t;
  }
  // The loop compares the layout with the catalogue only, so a change made to both would pass it.
  // These literals fix the sizes themselves: 28672 bytes of parameters and 524288 of samples,
  // 552960 together.
  EXPECT_EQ(kEmaxFloppyLayout.bankParameters.size(), 0x7000u);
  EXPECT_EQ(kEmaxFloppyLayout.bankSamples.size(), 0x80000u);
}

} // namespace
} // namespace qorv
