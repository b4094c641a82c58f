/*
 * Checks the mapping between image types and file extensions in both directions, the helpers that
 * cut paths apart, and the preferences that choose or exclude an extension. A variant is the
 * position of an extension in its type's list, and the same number serves as the stored preferred
 * index and as the bit position in the generic masks. The forward lists are compared with the
 * golden tables, the reverse lookup with the list below. Tests that change preferences use a
 * fixture that resets the process state around each of them.
 */
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "prefs/extension_prefs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "catalogue/image_golden.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

// Extension to image types, in lookup order.
constexpr const char* kReverse =
    "TMP 1001; TXT 34; CSV 35; WAV 7; EM1 0; EM2 37; EB1 1; EB2 38; EZ2 4; EZ1 6; EZ3 20; EMX 10; AKI 11; "
    "P and AKP 13; S and AKS 14; AKO 16; AKD 17; EB3 21, 39; E3B 21; E3X 39, 58; ESI 58, 39; EII 22; SF2 23; "
    "EMS 24; E1B 27; E1H 28; EMUFD 29; E1O 30; QORV 31; EMUIIFD 32; E2O 33; SP12 40; SQ12 41; EM1FD 42; "
    "EM2FD 43; E3O 51; E3OFD 53; ISO 4, 6, 20, 49, 56; IMG 11, 29, 32, 4, 6, 20, 42, 43, 49, 53, 56; "
    "HFE 44, 45, 46, 47, 48, 54; EMUIIHD 56; CFG 57";

// Asks for the count first and then for each variant from 0, so the result keeps the order of the
// type's list. A variant that fails is reported, but the walk goes on and the vector still gets
// one entry for it.
std::vector<std::string> VariantsOf(CallContext& ctx, ImageType type) {
  std::vector<std::string> v;
  const int n = GetFileExtensionCount(ctx, type);
  for (int i = 0; i < n; ++i) {
    std::string e;
    EXPECT_TRUE(GetFileExtensions(ctx, type, 0, i, e).ok()) << type << "/" << i;
    v.push_back(e);
  }
  return v;
}

TEST(Extensions, VariantsOfEveryImageType) {
  CallContext ctx;
  // Cell 0 of a MAIN row is the image type and cell 4 its extensions. A cell of "none" becomes an
  // empty list, so such a type must report a count of 0.
  for (const golden::Row& row : golden::Section("MAIN")) {
    const ImageType type{std::atoi(row[0].c_str())};
    EXPECT_EQ(VariantsOf(ctx, type), golden::Texts(row[4])) << type;
  }
  EXPECT_EQ(VariantsOf(ctx, kImageTypeWavAlias), (std::vector<std::string>{"WAV"}));
  EXPECT_EQ(VariantsOf(ctx, kImageTypeNone), (std::vector<std::string>{"TXT", "CSV"}));
  // None of these numbers has a row in the MAIN table.
  for (int type : {-3, 8, 9, 59, 999, 1003}) EXPECT_EQ(GetFileExtensionCount(ctx, ImageType{type}), 0) << type;
}

TEST(Extensions, VariantEdges) {
  CallContext ctx;
  struct Case {
    ImageType type;
    int variant;
    int code;
    const char* text;
  } cases[] = {
      {kImageTypeEmuIIHardDiskImage, 0, 0, "DSK"}, {kImageTypeWav, 5, 0, "WAV"}, {kImageTypeReportText, 2, 0, "TXT"},
      {kImageTypeReportAny, 3, 0, ""}, {kImageTypeLog, 2, 0, ""}, {kImageTypeNone, 7, 0, ""},
      {kImageTypeAkaiAnyFile, 4, 0, "AKS"}, {kImageTypeAkaiAnyFile, 5, 0, ""}, {kImageTypeAkaiFloppyImage, 2, 1374, ""},
      {kImageTypeEmaxIIHardDiskImage, -3, 1374, ""}, {ImageType{8}, 0, 1374, ""}, {kImageTypeSoftware, 0, 1374, ""},
      {kImageTypeAkaiFloppyImage, -1, 0, "AKI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.variant));
    // The text starts as "x" so that a call which leaves it untouched is noticed: failures and
    // empty answers must both clear it.
    std::string out = "x";
    // A type with a single extension gives it for variant 5 as well. Past the end of a longer list
    // the answer depends on the type: the reports and the any-file type give an empty text with
    // code 0, the floppy image gives 1374. Variant -1 is valid and means the preferred extension,
    // while -3 is an error.
    const ResultRecord r = GetFileExtensions(ctx, c.type, 77, c.variant, out);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(out, c.text);
  }
  std::string out;
  const ResultRecord r = GetFileExtensions(ctx, kImageTypeAkaiFloppyImage, 77, 2, out);
  EXPECT_EQ(r.severity, 'F');
  // The code in the message is made of the image type, the second argument and the variant, here
  // 11, 77 and 2.
  EXPECT_EQ(r.text, "File type corresponding to code 11.77.2 not supported by QORV. QORV can not continue.");
}

TEST(Extensions, ReverseLookupByIndex) {
  CallContext ctx;
  std::istringstream entries(kReverse);
  std::string entry;
  int checked = 0;
  while (std::getline(entries, entry, ';')) {
    std::istringstream words(entry);
    std::vector<std::string> exts;
    std::vector<int> types;
    std::string w;
    while (words >> w) {
      // Words that start with a digit are image types, and atoi stops at the comma that may follow
      // them. The cast keeps isdigit defined for any char value.
      if (std::isdigit(static_cast<unsigned char>(w[0]))) types.push_back(std::atoi(w.c_str()));
      else if (w != "and") exts.push_back(w);
    }
    for (const std::string& ext : exts) {
      SCOPED_TRACE(ext);
      // Runs one index past the list on purpose, to reach the two different answers given there.
      for (int i = 0; i < static_cast<int>(types.size()) + 1; ++i) {
        ImageType type = ImageType{-9};
        // Lower case finds the same types.
        std::string lower = ext;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const ResultRecord r = GetImageTypeOfExtension(ctx, lower, i, type);
        if (i < static_cast<int>(types.size())) {
          ASSERT_TRUE(r.ok()) << i;
          EXPECT_EQ(type, types[static_cast<std::size_t>(i)]);
        } else if (types.size() == 1) {
          // An extension with one type ignores the index: "WAV" gives type 7 for index 0 and for
          // index 1.
          EXPECT_TRUE(r.ok());
          EXPECT_EQ(type, types[0]);
        } else {
          EXPECT_EQ(r.code, 1489);
          // The message repeats the extension as the caller wrote it, so lower case stays lower
          // case.
          EXPECT_EQ(r.text, "File extension " + lower +
                                " is not supported by QORV. It's impossible for QORV to derive the file type.");
        }
        ++checked;
      }
    }
  }
  // Guards against a parsing slip that would leave the loops empty and let the test pass without
  // checking anything.
  EXPECT_GT(checked, 50);
}

TEST(Extensions, ReverseLookupEdges) {
  CallContext ctx;
  ImageType type = ImageType{-9};
  ASSERT_TRUE(GetImageTypeOfExtension(ctx, "img", 0, type).ok());
  EXPECT_EQ(type, kImageTypeAkaiFloppyImage);
  // IMG has eleven types, so index 10 is the last one and 11 fails, as does -1.
  ASSERT_TRUE(GetImageTypeOfExtension(ctx, "img", 10, type).ok());
  EXPECT_EQ(type, kImageTypeEmuIIHardDiskImage);
  EXPECT_EQ(GetImageTypeOfExtension(ctx, "img", 11, type).code, 1489);
  EXPECT_EQ(GetImageTypeOfExtension(ctx, "img", -1, type).code, 1489);
  // DSK is an extension of the Emulator II hard disk image, but the reverse lookup does not know
  // it. EMUIIHD is the one that leads back to that type.
  EXPECT_EQ(GetImageTypeOfExtension(ctx, "DSK", 0, type).code, 1489);
  ASSERT_TRUE(GetImageTypeOfExtension(ctx, "EMUIIHD", 0, type).ok());
  EXPECT_EQ(type, kImageTypeEmuIIHardDiskImage);
  EXPECT_EQ(GetImageTypeOfExtension(ctx, "E3X", 2, type).code, 1489);
  EXPECT_EQ(GetImageTypeOfExtension(ctx, "EB3", 2, type).code, 1489);
  // An empty extension has the same code as an unknown one but its own message.
  const ResultRecord r = GetImageTypeOfExtension(ctx, "", 0, type);
  EXPECT_EQ(r.code, 1489);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "No file extension has been defined. It's impossible for QORV to derive the file type.");
}

TEST(Extensions, RelatedExtensions) {
  CallContext ctx;
  struct Case {
    const char* ext;
    int mode, sample;
    const char* out;
    int kind;
  } cases[] = {
      {"AKP", 1, 1, "S", 2}, {"S", 1, 0, "P", 2},     {"P", 1, 1, "S", 2},   {"aks", 1, 0, "aks", 1},
      {"TXT", 1, 1, "CSV", 2}, {"CSV", 1, 0, "TXT", 2}, {"AKP", 0, 1, "AKP", 1}, {"EM1", 1, 1, "EM1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext);
    std::string out;
    int kind = 0;
    // Kind 2 comes with an extension that was replaced, kind 1 with one handed back as given. With
    // mode 1 an Akai program asked for its sample goes from AKP to S, and the two report forms
    // swap. With mode 0 AKP stays as it is.
    ASSERT_TRUE(GetRelatedExtension(ctx, c.ext, c.mode, c.sample, &out, &kind).ok());
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(kind, c.kind);
  }
  // A null extension is reported as a fatal result, and both outputs may be null at the same time.
  const ResultRecord r = GetRelatedExtension(ctx, nullptr, 1, 0, nullptr, nullptr);
  EXPECT_EQ(r.code, 1383);
  EXPECT_EQ(r.severity, 'F');
}

TEST(Extensions, GenericVariants) {
  CallContext ctx;
  // Generic variants are exactly the ISO, IMG and HFE entries of the lists.
  for (int id = -2; id <= 60; ++id) {
    const ImageType type{id};
    const int n = GetFileExtensionCount(ctx, type);
    // Bit i stands for variant i. The Emulator II hard disk image has DSK, EMUIIHD, ISO and IMG,
    // so bits 2 and 3 are set and the mask is 12.
    int mask = 0;
    for (int i = 0; i < n; ++i) {
      std::string e;
      ASSERT_TRUE(GetFileExtensions(ctx, type, 0, i, e).ok());
      // Ids below 0 must have an empty mask whatever their extensions are.
      if (type >= 0 && IsGenericImageExtension(ctx, e)) mask |= 1 << i;
      EXPECT_EQ(IsExtensionSelectable(ctx, type, i), (mask >> i) & 1) << type << "/" << i;
    }
    EXPECT_EQ(GetGenericExtensionMask(ctx, type), mask) << type;
    // The first variant past the list is never selectable.
    EXPECT_EQ(IsExtensionSelectable(ctx, type, n), 0);
  }
  EXPECT_EQ(CountSelectableExtensions(ctx, kImageTypeEmuIIHardDiskImage), 2);
  EXPECT_EQ(CountSelectableExtensions(ctx, kImageTypeEmuIHxcImage), 1);
  EXPECT_EQ(CountSelectableExtensions(ctx, kImageTypeEmaxIEmx), 0);
  EXPECT_EQ(IsGenericImageExtension(ctx, "iso"), 1);
  EXPECT_EQ(IsGenericImageExtension(ctx, ""), 0);
  EXPECT_EQ(IsGenericImageExtension(ctx, "DSK"), 0);
}

TEST(Extensions, DistinctExtensionsOfANameList) {
  CallContext ctx;
  DisplayNameList list;
  for (const char* name : {"a.em1", "B.EM1", "c.Em2", "noext", "d.", "e.b.em2"}) {
    DisplayNameNode node;
    node.name = name;
    // All nodes share one display name, so counting by display name (flag 1) gives 1, while
    // counting by name (flag 0) sees the differences. Case does not count, and only the part after
    // the last dot does.
    node.displayName = "same.txt";
    list.push_back(node);
  }
  // ".EM1", ".EM2", the empty extension and "."
  EXPECT_EQ(CountDistinctExtensions(ctx, 0, list), 4);
  EXPECT_EQ(CountDistinctExtensions(ctx, 1, list), 1);
  EXPECT_EQ(CountDistinctExtensions(ctx, 0, DisplayNameList{}), 0);
}

TEST(Extensions, PathParts) {
  CallContext ctx;
  int n = -1;
  // Here the number is the length of the extension without its dot.
  EXPECT_EQ(GetFileExtensionText(ctx, "a.b.em1", &n), "em1");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(GetFileExtensionText(ctx, "noext", &n), "");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(GetFolderPart(ctx, "name.txt", &n), "");
  EXPECT_EQ(n, 0);
  // For the folder the number is its length including the last backslash: "C:\a\" has 5
  // characters.
  EXPECT_EQ(GetFolderPart(ctx, "C:\\a\\b.txt", &n), "C:\\a\\");
  EXPECT_EQ(n, 5);
  // For the file name the number is the position where it starts, not its length: the name is
  // empty here and the answer is still 5.
  EXPECT_EQ(GetFileNamePart(ctx, "C:\\a\\", &n), "");
  EXPECT_EQ(n, 5);
  EXPECT_EQ(GetFileNamePart(ctx, "C:\\a\\b.txt", &n), "b.txt");
  EXPECT_EQ(n, 5);
  EXPECT_EQ(GetFileNameStart("b.txt"), 0);
}

// The extension preferences of the image types, from fresh tables.
class ExtensionPrefs : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  // The tables belong to the process, so a stored index would otherwise reach later tests. An Akai
  // sample index of 1, for example, would turn the S expected by RelatedExtensions into AKS.
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

TEST_F(ExtensionPrefs, PreferredVariantIsTheStoredIndex) {
  PreferenceTables& t = PrefTables();
  t.DefaultExtensionIndex[kImageTypeEmuIIHardDiskImage] = 1;
  t.DefaultExtensionIndex[kImageTypeEmaxIIHardDiskImage] = 2;
  t.DefaultExtensionIndex[kImageTypeWav] = 3; // a single extension answers every variant
  t.DefaultExtensionIndex[kImageTypeAkaiSample] = 1;
  struct Case {
    ImageType type;
    const char* extension;
  };
  for (const Case& c : {Case{kImageTypeEmuIIHardDiskImage, "EMUIIHD"}, Case{kImageTypeEmaxIIHardDiskImage, "IMG"},
                        Case{kImageTypeWav, "WAV"}, Case{kImageTypeEmaxIHardDiskImage, "EZ1"},
                        Case{kImageTypeNone, "TXT"}, Case{kImageTypeLog, "TXT"}}) {
    std::string e;
    // Variant -1 reads the stored index: 1 picks EMUIIHD from DSK, EMUIIHD, ISO, IMG. Types left
    // alone answer their first extension, such as EZ1.
    ASSERT_TRUE(GetFileExtensions(ctx, c.type, 0, -1, e).ok()) << c.type;
    EXPECT_EQ(e, c.extension) << c.type;
  }
  // A program asks for the preferred sample extension.
  std::string related;
  // The preference looked up is that of the sample type, not of the program given: index 1 in "S,
  // AKS" is AKS.
  ASSERT_TRUE(GetRelatedExtension(ctx, "P", 1, 1, &related, nullptr).ok());
  EXPECT_EQ(related, "AKS");
}

TEST_F(ExtensionPrefs, EnabledBitsOfGenericVariantsOnly) {
  struct Case {
    ImageType type;
    int variant, set, enabled;
  };
  const Case cases[] = {
      {kImageTypeEmaxIIHardDiskImage, 2, 0, 1}, // IMG excluded by default
      {kImageTypeEmaxIIHardDiskImage, 1, 0, 0}, // ISO searched
      {kImageTypeEmaxIIHardDiskImage, 1, 1, 0}, // ISO files that are not valid are not reported
      {kImageTypeEmaxIIHardDiskImage, 0, 1, 1}, // not generic: always reported
      {kImageTypeEmaxIEmx, 0, 0, 0}, {kImageTypeEmaxIEmx, 0, 1, 1},
      // beyond the count reads as not generic
      {kImageTypeEmuIIHardDiskImage, 3, 0, 1}, {kImageTypeEmuIIHardDiskImage, 6, 0, 0},
      {kImageTypeEmuIIHardDiskImage, 6, 1, 1},
      {ImageType{59}, 0, 1, 0}, {ImageType{-1}, 0, 1, 0},           // outside 0..58
      {kImageTypeEmaxIIHardDiskImage, 2, 2, 0}, // no such set
  };
  // In set 0 a 1 means the variant is excluded from the search, in set 1 that its invalid files
  // are reported. Variants that are not generic have fixed answers, 0 in set 0 and 1 in set 1.
  for (const Case& c : cases)
    EXPECT_EQ(IsExtensionEnabled(ctx, c.type, c.variant, c.set), c.enabled)
        << c.type << "/" << c.variant << "/" << c.set;
  ExtensionEnableFlags excluded{}, reported{};
  GetExtensionEnableFlags(ctx, kImageTypeEmuIIHardDiskImage, &excluded, &reported);
  // Position 3 is IMG, excluded by default. In the next line only ISO and IMG, positions 2 and 3,
  // read 0. The positions past the four extensions answer like variants that are not generic.
  EXPECT_EQ(excluded, (ExtensionEnableFlags{0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(reported, (ExtensionEnableFlags{1, 1, 0, 0, 1, 1, 1}));
  GetExtensionEnableFlags(ctx, kImageTypeEmuIIHardDiskImage, nullptr, &reported);
  EXPECT_EQ(reported[0], 1);
}

TEST_F(ExtensionPrefs, SettingAndClearingBits) {
  constexpr ImageType kNoSuchImageType = ImageType{70};
  PreferenceTables& t = PrefTables();
  SetExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 1, 0, 1);
  // IMG, bit 2, is set from the start, so adding ISO, bit 1, gives 0b110. Clearing IMG afterwards
  // leaves 0b010.
  EXPECT_EQ(t.GenericExtensionExcluded[kImageTypeEmaxIIHardDiskImage], 0b110);
  EXPECT_EQ(IsExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 1, 0), 1);
  SetExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 2, 0, 0);
  EXPECT_EQ(t.GenericExtensionExcluded[kImageTypeEmaxIIHardDiskImage], 0b010);
  SetExtensionEnabled(ctx, kImageTypePartitionedHardDiskImage, 0, 1, 1);
  EXPECT_EQ(IsExtensionEnabled(ctx, kImageTypePartitionedHardDiskImage, 0, 1), 1);
  // A bit of a variant that is not generic is kept but does not count.
  SetExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 0, 0, 1);
  EXPECT_EQ(t.GenericExtensionExcluded[kImageTypeEmaxIIHardDiskImage], 0b011);
  EXPECT_EQ(IsExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 0, 0), 0);
  // A copy is needed here because t refers to the live tables. The four calls below have an image
  // type, a variant or a set out of range and must change nothing in either table.
  const PreferenceTables before = t;
  SetExtensionEnabled(ctx, kNoSuchImageType, 0, 0, 1);
  SetExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 7, 0, 1);
  SetExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, -1, 1, 1);
  SetExtensionEnabled(ctx, kImageTypeEmaxIIHardDiskImage, 2, 2, 1);
  EXPECT_EQ(t.GenericExtensionExcluded, before.GenericExtensionExcluded);
  EXPECT_EQ(t.GenericExtensionReportInvalid, before.GenericExtensionReportInvalid);
}

} // namespace
} // namespace qorv
