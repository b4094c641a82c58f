/*
 * Pins the exact wording of names and labels for object kinds, image types and samplers, and the
 * rules for wrapping text and limiting name display settings. Most tests run a table of argument
 * sets through one function and compare the text, so a changed letter, hyphen or blank fails.
 * Failures are reported in two ways: some functions return a result record with a code, others
 * write "UNKNOWN" and clear an ok flag.
 */
#include "catalogue/labels.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/image_golden.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"

namespace qorv {
namespace {

// A keep of 0 turns the slash of "lower/upper" into a blank. An os of 1 puts "OS" in front for
// kinds 1, 3 and 19 but not for kind 0, and a folder of 1 changes kind 5 to "folder" while kind 4
// stays "hard disk". Kinds without a name, such as 999, succeed with an empty text.
TEST(ObjectKindNames, FormsCasesAndFlags) {
  CallContext ctx;
  struct Case {
    int kind, form, caseMode, keep, folder, os;
    const char* text;
  } cases[] = {
      {3, 2, 3, 1, 0, 1, "OS FD"},          {3, 1, 3, 1, 0, 1, "OS floppy disk"},
      {1, 2, 3, 1, 0, 0, "FD image"},       {1, 0, 0, 1, 0, 0, "floppy img"},
      {1, 1, 0, 1, 0, 1, "OS floppy image"}, {19, 0, 0, 1, 0, 1, "OS HxC img"},
      {19, 1, 3, 1, 0, 0, "HXC floppy image"}, {20, 9, 0, 1, 0, 0, "DREM CFG"},
      {2, 0, 3, 1, 0, 0, "HD image"},       {5, 1, 1, 1, 0, 0, "OPERATING SYSTEM"},
      {8, 1, 2, 0, 0, 0, "Lower upper"},    {8, 1, 0, 1, 0, 0, "lower/upper"},
      {10, 2, 0, 1, 0, 0, "smpl"},          {12, 1, 0, 1, 0, 0, ""},
      {999, 1, 1, 1, 0, 0, ""},             {5, 1, 0, 1, 1, 0, "folder"},
      {4, 1, 0, 1, 1, 0, "hard disk"},      {5, 1, 0, 1, 0, 2, "operating system"},
      {0, 1, 0, 1, 0, 1, "bank"},           {42, 1, 1, 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that the rows expecting "" prove that the text was overwritten.
    std::string out = "x";
    ASSERT_TRUE(GetObjectKindName(ctx, c.kind, c.form, c.caseMode, c.keep, c.folder, c.os, out).ok());
    EXPECT_EQ(out, c.text) << c.kind << "/" << c.form << "/" << c.caseMode;
  }
  std::string out;
  // This form takes no OS argument, so kind 3 comes out as "FD" where the first row above gave "OS
  // FD".
  ASSERT_TRUE(GetObjectKindNameEx(ctx, 3, 2, 3, 1, 0, out).ok());
  EXPECT_EQ(out, "FD");
}

// The long label with the family name in capitals, for every type whose
// catalogue label is not described in words.
TEST(ImageTypeLabels, LongLabelsOfTheCatalogue) {
  CallContext ctx;
  for (const golden::Row& row : golden::Section("MAIN")) {
    const ImageType type{std::atoi(row[0].c_str())};
    if (type == kImageTypeAkaiAnyFile || (type >= kImageTypeReportText && type <= kImageTypeReportAny)) continue;
    ImageTypeInfo info;
    int present = 0;
    ASSERT_TRUE(GetImageTypeInfo(ctx, type, info, present).ok());
    // The family variant comes from the bank-side record, or from the OS side if there is none. A
    // type with neither record uses variant 0.
    if (present == 0) {
      ASSERT_TRUE(GetImageTypeOsInfo(ctx, type, info, present).ok());
    }
    const int familyVariant = present == 1 ? info.FamilyVariant : 0;
    std::string label;
    ASSERT_TRUE(GetImageTypeLabel(ctx, type, 1, 0, 1, 1, 1, familyVariant, label).ok()) << type;
    EXPECT_EQ(label, row[1]) << type;
  }
}

// Case mode 2 raises the first letter of the label, not of the kind: "Floppy disk image" without
// the family, but "emax-II floppy disk image" with it, where familyCase decides. With keep 0 the
// family loses its hyphen, as in "EMULATORI", and its slashes become underscores, as in
// "eIII_X_esi". In short form with mode 3, "Fd" and "HD" are treated differently.
TEST(ImageTypeLabels, FormsAndCaseModes) {
  constexpr ImageType kUnassignedImageType = ImageType{8};
  CallContext ctx;
  struct Case {
    ImageType type;
    int form, caseMode, familyCase, keep, withFamily, familyVariant;
    const char* text;
  } cases[] = {
      {kImageTypeEmaxIIFloppyImage, 1, 0, 1, 1, 1, 0, "EMAX-II floppy disk image"},
      {kImageTypeEmaxIIFloppyImage, 1, 3, 1, 1, 1, 0, "EMAX-II Floppy Disk Image"},
      {kImageTypeEmaxIIFloppyImage, 2, 3, 1, 1, 1, 0, "EMAX2 Fd Image"},
      {kImageTypeEmaxIIFloppyImage, 0, 0, 0, 1, 1, 0, "emax-II floppy img"},
      {kImageTypeEmaxIIFloppyImage, 1, 2, 0, 1, 0, 0, "Floppy disk image"},
      {kImageTypeEmaxIIFloppyImage, 1, 2, 0, 1, 1, 0, "emax-II floppy disk image"},
      {kImageTypeEmaxIIHardDiskImage, 2, 3, 1, 1, 1, 0, "EMAX2 HD Image"},
      {kImageTypePartitionedHardDiskImage, 1, 0, 0, 1, 1, 0, "partitioned hard disk image"},
      {kImageTypePartitionedHardDiskImage, 1, 0, 1, 1, 1, 0, "PARTITIONED hard disk image"},
      {kImageTypePartitionedHardDisk, 2, 0, 0, 1, 1, 0, "part hd"},
      {kImageTypeTemporary, 1, 0, 1, 1, 1, 0, "temporary"},
      {kImageTypeReportText, 1, 0, 1, 1, 1, 0, " report"},
      {kImageTypeEmuIHalfBank, 1, 0, 1, 0, 1, 0, "EMULATORI lower upper"},
      {kImageTypeEmuIIIOsFloppyImage, 2, 1, 1, 1, 1, 2, "E3/3X OS IMAGE"},
      {kImageTypeEmuIIIHardDiskImage, 0, 0, 0, 0, 1, 1, "eIII_X_esi hd image"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(GetImageTypeLabel(ctx, c.type, c.form, c.caseMode, c.familyCase, c.keep, c.withFamily,
                                  c.familyVariant, out)
                    .ok());
    EXPECT_EQ(out, c.text) << c.type << "/" << c.form << "/" << c.caseMode;
  }
  std::string out = "x";
  // An id without a catalogue entry is an error here, unlike an unknown object kind, which merely
  // gives an empty name.
  const ResultRecord r = GetImageTypeLabel(ctx, kUnassignedImageType, 1, 0, 0, 1, 0, 0, out);
  EXPECT_EQ(r.code, 1389);
}

TEST(SamplerNames, BankUnitNouns) {
  CallContext ctx;
  struct Case {
    SamplerType samplerType;
    int mode, caseMode, keep;
    const char* text;
  } cases[] = {
      {kSamplerEmaxI, 1, 0, 1, "disk image"}, {kSamplerEsi, 1, 1, 1, "DISK IMAGE"},
      {kSamplerEmulatorIII, 0, 2, 1, "Bank"}, {kSamplerEmulatorI, 1, 0, 1, "lower/upper"},
      {kSamplerEmulatorI, 1, 1, 0, "LOWER UPPER"}, {kSamplerEmulatorI, 2, 0, 1, "disk image"},
      {kSamplerEmulatorI, 0, 0, 1, "bank"}, {kSamplerAkai, 1, 0, 1, "bank"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(GetBankUnitNoun(ctx, c.samplerType, c.mode, c.caseMode, c.keep, out).ok());
    EXPECT_EQ(out, c.text) << c.samplerType << "/" << c.mode;
  }
}

TEST(SamplerNames, DisplayLabelAndLinkNames) {
  CallContext ctx;
  struct Case {
    SamplerType samplerType;
    int variant, familyVariant;
    const char* label;
    const char* link;
    int ok;
  } cases[] = {
      {kSamplerEmulatorIII, 0, 0, "EMULATOR-III", "EMU-III", 1},
      {kSamplerEmulatorIII, 0, 1, "EMULATOR-III/X/ESI", "EIII/X/ESI", 1},
      {kSamplerEmulatorII, 1, 0, "DPX-1", "DPX-1", 1},
      {kSamplerEmulatorII, -1, 0, "EMULATOR-II", "EMU-II", 1},
      {kSamplerEmulatorII, 2, 0, "UNKNOWN", "UNKNOWN", 0},
      {kSamplerEmaxI, 1, 0, "UNKNOWN", "UNKNOWN", 0},
      {kSamplerMirage, 0, 0, "UNKNOWN", "UNKNOWN", 0},
  };
  for (const Case& c : cases) {
    std::string label, link;
    int ok1 = -1, ok2 = -1;
    GetSamplerTypeLabel(ctx, c.samplerType, c.variant, c.familyVariant, &label, &ok1);
    GetSamplerLinkName(ctx, c.samplerType, c.variant, c.familyVariant, &link, &ok2);
    EXPECT_EQ(label, c.label) << c.samplerType << "/" << c.variant;
    EXPECT_EQ(link, c.link) << c.samplerType << "/" << c.variant;
    EXPECT_EQ(ok1, c.ok);
    EXPECT_EQ(ok2, c.ok);
  }
  std::string name, display;
  ASSERT_TRUE(GetSamplerTypeDisplayName(ctx, kSamplerEmulatorII, 1, 1, 1, 3, 0, 0, &name, &display).ok());
  EXPECT_EQ(name, "EmulatorII");
  EXPECT_EQ(display, "Dpx1");
  // Just the second number after the sampler type differs from the call before. The call still
  // succeeds but empties both texts, which held names until now.
  ASSERT_TRUE(GetSamplerTypeDisplayName(ctx, kSamplerEmulatorII, 1, 0, 1, 3, 0, 0, &name, &display).ok());
  EXPECT_EQ(name, "");
  EXPECT_EQ(display, "");
  const ResultRecord r = GetSamplerTypeDisplayName(ctx, kSamplerSp12, 1, 1, 1, 0, 1, 0, &name, &display);
  EXPECT_EQ(r.code, 2278);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Internal error. Sampler type not supported. Reasoncode is 1/9/1. QORV can not continue");
}

TEST(SamplerNames, UpperCaseNames) {
  constexpr SamplerType kNoSuchSampler = SamplerType{55};
  CallContext ctx;
  struct Case {
    SamplerType samplerType;
    int familyVariant;
    const char* longName;
    const char* shortName;
  } cases[] = {
      {kSamplerMirage, 0, "MIRAGE", "MIRAGE"},
      {kSamplerEsi, 0, "ESI-V3", "ESI-V3"},
      {kSamplerConstruction, 0, "QORV CONSTRUCTION", "QORV"},
      {kSamplerEmulatorIII, 2, "EMULATOR-III/X", "EIII/X"},
      {kSamplerSp12, 0, "SP-12", "SP-12"},
  };
  for (const Case& c : cases) {
    std::string l, s;
    int ok = -1;
    GetSamplerTypeNameUpper(ctx, c.samplerType, c.familyVariant, &l, &ok);
    EXPECT_EQ(ok, 1);
    GetSamplerTypeShortNameUpper(ctx, c.samplerType, c.familyVariant, &s, &ok);
    EXPECT_EQ(l, c.longName);
    EXPECT_EQ(s, c.shortName);
  }
  std::string out;
  int ok = -1;
  // The extra argument drops the version suffix: "ESI" instead of the "ESI-V3" in the table.
  GetSamplerTypeNameUpperEx(ctx, kSamplerEsi, 1, 0, &out, &ok);
  EXPECT_EQ(out, "ESI");
  GetSamplerTypeShortNameUpperEx(ctx, kNoSuchSampler, 0, 0, &out, &ok);
  EXPECT_EQ(out, "UNKNOWN");
  EXPECT_EQ(ok, 0);
}

TEST(WrappedTextLines, BracketsAndEllipsis) {
  CallContext ctx;
  const std::string az = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  struct Case {
    int line, maxLines, width, bracket, ellipsis;
    const char* out;
    int used;
  } cases[] = {
      {1, 2, 10, 1, 1, "[ABCDEFGHIJ", 2},   {2, 2, 10, 1, 1, "KLMNOPQ...]", 2},  {3, 2, 10, 1, 1, "UVWXYZ", 2},
      {4, 2, 10, 1, 1, "", 2},              {2, 2, 10, 1, 0, "KLMNOPQRST]", 2},  {2, 2, 10, 0, 1, "KLMNOPQ...", 2},
      {3, 5, 10, 1, 1, "UVWXYZ]", 3},       {1, 1, 26, 1, 1, "[ABCDEFGHIJKLMNOPQRSTUVWXYZ]", 1},
      {1, 2, 2, 0, 1, "AB", 2},             {2, 2, 2, 0, 1, "..", 2},            {0, 2, 10, 1, 1, "", 2},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    int used = -1;
    GetWrappedTextLine(ctx, c.line, c.maxLines, c.width, c.bracket, c.ellipsis, az, out, &used);
    EXPECT_EQ(out, c.out) << c.line << "/" << c.maxLines << "/" << c.width;
    EXPECT_EQ(used, c.used);
  }
  std::string out;
  int used = -1;
  GetWrappedTextLine(ctx, 1, 2, 10, 1, 1, "", out, &used);
  EXPECT_EQ(out, "[");
  EXPECT_EQ(used, 0);
  GetWrappedTextLine(ctx, 1, 2, 0, 1, 1, az, out, &used);
  EXPECT_EQ(out, "");
}

TEST(NameDisplayBounds, DefaultsAndClamping) {
  CallContext ctx;
  NameDisplaySettings low, def, high;
  // The second argument picks the lowest, default or highest settings as 0, 1 or 2; the third
  // picks files or folders.
  GetNameDisplayBound(ctx, 0, 0, low);
  GetNameDisplayBound(ctx, 1, 0, def);
  GetNameDisplayBound(ctx, 2, 0, high);
  const NameDisplaySettings files = DefaultFileNameDisplay();
  EXPECT_EQ(def.MaxSize, files.MaxSize);
  EXPECT_EQ(def.LeadPercent, files.LeadPercent);
  EXPECT_EQ(def.IgnoreExtension, files.IgnoreExtension);
  EXPECT_EQ(def.ShowExtension, files.ShowExtension);
  EXPECT_EQ(low.LeadPercent, 20);
  EXPECT_EQ(high.LeadPercent, 80);
  EXPECT_EQ(low.PlaceholderLength, 1);
  EXPECT_EQ(high.Alignment, 2);

  GetNameDisplayBound(ctx, 1, 1, def);
  const NameDisplaySettings folders = DefaultFolderNameDisplay();
  EXPECT_EQ(def.MaxSize, 60);
  EXPECT_EQ(def.MaxSize, folders.MaxSize);
  EXPECT_EQ(def.LeadPercent, folders.LeadPercent);
  EXPECT_EQ(def.IgnoreExtension, folders.IgnoreExtension);
  EXPECT_EQ(def.ShowExtension, folders.ShowExtension);

  // One field out of bounds goes back to its default alone.
  NameDisplaySettings s = DefaultFolderNameDisplay();
  s.ShowExtension = 0;
  s.Alignment = 2;
  ClampNameDisplaySettings(ctx, 1, s);
  EXPECT_EQ(s.ShowExtension, 1);
  EXPECT_EQ(s.Alignment, 2);
  // A width or lead share out of bounds resets the whole record.
  s = DefaultFileNameDisplay();
  s.Alignment = 2;
  // 81 is one above the highest lead share of 80. Alignment 2 is valid by itself and still goes
  // back to 1.
  s.LeadPercent = 81;
  ClampNameDisplaySettings(ctx, 0, s);
  EXPECT_EQ(s.LeadPercent, 45);
  EXPECT_EQ(s.Alignment, 1);
  s = DefaultFileNameDisplay();
  // 60 is the default width for folders but too wide for files, so the kind passed to the clamp
  // matters.
  s.MaxSize = 60;
  s.UpperCase = 1;
  ClampNameDisplaySettings(ctx, 0, s);
  EXPECT_EQ(s.MaxSize, 30);
  EXPECT_EQ(s.UpperCase, 0);
}

} // namespace
} // namespace qorv
