/*
 * Compares the image type lookups with golden tables and with short hand-written lists. The table
 * tests read a named section, turn its text cells into numbers and pair rows with records by image
 * type id. The bank side and the OS side share one walk over the ids, which takes the lookup as a
 * function pointer and hands each record it finds to a field-by-field check. Many out-values are
 * preloaded with a figure that is not expected back, so a field the lookup failed to write shows
 * up as a mismatch.
 */
#include "catalogue/image_types.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/image_golden.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {
namespace {

using golden::Row;

// atoi gives 0 for text that does not start with a number, so a worded cell would compare as 0.
// Cells that may hold words, such as "none", have to be handled before this is called.
int ToInt(const std::string& s) { return std::atoi(s.c_str()); }

// Checks a record against one row of a flag table and one row of a list table.
void ExpectRecord(const ImageTypeInfo& info, const Row& flags, const Row& lists) {
  const int type = ToInt(flags[0]);
  SCOPED_TRACE("image type " + flags[0]);
  EXPECT_EQ(info.ImageType, type);

  // One cell holds both the sampler numbers and their star marks, so it is parsed twice and the
  // two vectors are read with the same index.
  const std::vector<int> samplers = golden::Ints(flags[1]);
  const std::vector<int> stars = golden::Stars(flags[1]);
  // The count is asserted first because the loop runs to the table's count and indexes the
  // record's arrays with it. A failed ASSERT returns from this helper alone; the caller's walk
  // goes on with the next type.
  ASSERT_EQ(info.SamplerTypeCount, static_cast<int>(samplers.size()));
  for (std::size_t i = 0; i < samplers.size(); ++i) {
    EXPECT_EQ(info.SamplerTypes[i], samplers[i]) << "slot " << i;
    EXPECT_EQ(info.MultiDiskBanks[i], stars[i]) << "slot " << i;
  }
  // The order must follow the flag table: entry i is compared with column i + 2, since columns 0
  // and 1 hold the type and the samplers. BankFileTarget is column 2 and FamilyVariant, entry 13,
  // is column 15, which accounts for the 16 columns asserted below.
  const int values[] = {info.BankFileTarget, info.HoldsOs,      info.OsInImage,     info.MultiDiskPart,
                        info.HalfBanks,      info.WholeHalfBank, info.FamilyNaming, info.FullBanks,
                        info.IntermediatePriority, info.HardDiskType, info.SampleExtraction, info.OsCount,
                        info.HoldsBanks,     info.FamilyVariant};
  ASSERT_EQ(flags.size(), 16u);
  for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(values[i], ToInt(flags[i + 2])) << "column " << i + 2;

  // The caller picks both rows by the same index, so this catches two tables whose rows are in a
  // different order.
  ASSERT_EQ(ToInt(lists[0]), type);
  const std::vector<int> compatible = golden::Ints(lists[1]);
  ASSERT_EQ(info.CompatibleSamplerCount, static_cast<int>(compatible.size()));
  for (std::size_t i = 0; i < compatible.size(); ++i) EXPECT_EQ(info.CompatibleSamplerTypes[i], compatible[i]);

  const std::vector<golden::ExchangeEntry> exchanges = golden::Exchanges(lists[2]);
  ASSERT_EQ(info.ExchangeCount, static_cast<int>(exchanges.size()));
  for (std::size_t i = 0; i < exchanges.size(); ++i) {
    EXPECT_EQ(info.ExchangeTypes[i], exchanges[i].type) << "exchange " << i;
    EXPECT_EQ(info.ExchangeHalfFlags[i], exchanges[i].half) << "exchange " << i;
    EXPECT_EQ(info.ExchangeStepFlags[i], exchanges[i].step) << "exchange " << i;
  }

  const std::vector<int> screens = golden::Ints(lists[3]);
  ASSERT_EQ(info.OverviewScreenCount, static_cast<int>(screens.size()));
  for (std::size_t i = 0; i < screens.size(); ++i) EXPECT_EQ(info.OverviewScreens[i], screens[i]);
}

void ExpectRecordTable(const char* flagSection, const char* listSection,
                       ResultRecord (*lookup)(CallContext&, ImageType, ImageTypeInfo&, int&)) {
  CallContext ctx;
  const std::vector<Row> flags = golden::Section(flagSection);
  const std::vector<Row> lists = golden::Section(listSection);
  // A row index found through the flag table is also used on the list table, so both need the same
  // number of rows.
  ASSERT_EQ(flags.size(), lists.size());
  std::map<int, std::size_t> rowOf;
  for (std::size_t i = 0; i < flags.size(); ++i) rowOf[ToInt(flags[i][0])] = i;

  // The range runs past the catalogue's gaps on purpose of coverage: an id without a row is tested
  // too, for absence.
  for (ImageType type{-3}; type <= 1003; type = ImageType{type + 1}) {
    ImageTypeInfo info;
    info.ImageType = ImageType{4711}; // an absent record stays untouched
    int present = -1;
    const ResultRecord r = lookup(ctx, type, info, present);
    // An absent record is a normal answer. The call still succeeds and reports the absence through
    // present.
    ASSERT_TRUE(r.ok()) << type;
    const auto it = rowOf.find(type);
    if (it == rowOf.end()) {
      EXPECT_EQ(present, 0) << type;
      EXPECT_EQ(info.ImageType, 4711) << type;
      continue;
    }
    ASSERT_EQ(present, 1) << type;
    // The flag table has no column for the object kind, so the record is checked against the
    // separate kind lookup.
    int kind = -2;
    ASSERT_TRUE(GetImageTypeObjectKind(ctx, type, kind).ok());
    EXPECT_EQ(info.ObjectKind, kind) << type;
    ExpectRecord(info, flags[it->second], lists[it->second]);
  }
}

TEST(ImageTypeInfo, BankSideRecordsMatchTheTable) {
  ExpectRecordTable("BANKFLAGS", "BANKLISTS", GetImageTypeInfo);
}

TEST(ImageTypeInfo, OsSideRecordsMatchTheTable) { ExpectRecordTable("OSFLAGS", "OSLISTS", GetImageTypeOsInfo); }

TEST(ImageTypeInfo, RecordsPerTypeNamed) {
  CallContext ctx;
  ImageTypeInfo info;
  int present = -1;
  for (ImageType t : {kImageTypeWav, kImageTypeEmuIOs, kImageTypeEmuIIOs}) {
    ASSERT_TRUE(GetImageTypeInfo(ctx, t, info, present).ok());
    EXPECT_EQ(present, 0) << t;
  }
  // The Emulator I OS was absent on the bank side just above and is present here, so a caller has
  // to ask the lookup for the right side.
  ASSERT_TRUE(GetImageTypeOsInfo(ctx, kImageTypeEmuIOs, info, present).ok());
  EXPECT_EQ(present, 1);
  EXPECT_EQ(info.HoldsBanks, 0);
  EXPECT_EQ(info.OsCount, 0);
  // Emulator III hard disks: the whole family on the bank side, III and IIIX
  // with the narrower family variant on the OS side.
  ASSERT_TRUE(GetImageTypeInfo(ctx, kImageTypeEmuIIIHardDisk, info, present).ok());
  EXPECT_EQ(info.SamplerTypeCount, 3);
  EXPECT_EQ(info.FamilyVariant, 1);
  ASSERT_TRUE(GetImageTypeOsInfo(ctx, kImageTypeEmuIIIHardDiskImage, info, present).ok());
  EXPECT_EQ(info.SamplerTypeCount, 2);
  EXPECT_EQ(info.FamilyVariant, 2);
}

// The one-bank images a flow needs no extraction or insertion pass for: a
// list of its own, not the full-bank flag (the Emulator I floppy images are
// one bank; hard disks hold full banks but many of them).
TEST(ImageTypeInfo, SingleBankWords) {
  CallContext ctx;
  const std::set<int> whole{kImageTypeEmaxIBank,     kImageTypeEmuIIIBank,      kImageTypeEmuIIBank,
                            kImageTypeSoundFontBank, kImageTypeEmuIBank,        kImageTypeEmuIFloppyImage,
                            kImageTypeConstruction,  kImageTypeEmaxIIBank,      kImageTypeEmuIIIXBank,
                            kImageTypeSp12SoundBank, kImageTypeEmuIHxcImage,    kImageTypeEsiBank};
  for (ImageType t{0}; t < 70; t = ImageType{t + 1}) {
    ImageTypeInfo info;
    int present = 0;
    ASSERT_TRUE(GetImageTypeInfo(ctx, t, info, present).ok());
    // Types without a bank-side record have no flags to compare. For the others SingleBankWhole is
    // 1 exactly when the type is in the set.
    if (present == 0) continue;
    EXPECT_EQ(info.SingleBankWhole, whole.count(t) == 1 ? 1 : 0) << t;
    EXPECT_EQ(info.SingleBankHalf, 0) << t;
  }
}

// Kind, sampler type, category, fixed size and which records exist, for
// every id of the catalogue.
TEST(ImageTypes, CatalogueColumnsMatchTheTable) {
  CallContext ctx;
  for (const Row& row : golden::Section("MAIN")) {
    const ImageType type{ToInt(row[0])};
    SCOPED_TRACE("image type " + row[0]);
    int kind = 0, os = -1;
    ASSERT_TRUE(GetImageTypeObjectKindEx(ctx, type, kind, &os).ok());
    EXPECT_EQ(kind, ToInt(row[2]));
    // The OS flag is expected by id range, which relies on the Emulator III OS types being
    // numbered together between these two.
    EXPECT_EQ(os, type >= kImageTypeEmuIIIOsFloppyDisk && type <= kImageTypeEmuIIIOsHxcImage ? 1 : 0);

    SamplerType sampler = kSamplerEmaxI;
    ASSERT_TRUE(GetImageTypeSamplerType(ctx, type, 1, 0, 1, 0, sampler).ok());
    EXPECT_EQ(sampler, ToInt(row[3]));

    FixedImageLayout layout{.total = -1, .noFixedSize = -1};
    ASSERT_TRUE(GetImageTypeLayout(ctx, type, 0, layout).ok());
    EXPECT_EQ(layout.total, ToInt(row[6]));
    // A total of 0 marks a type without a fixed size, so the two fields must agree.
    EXPECT_EQ(layout.noFixedSize, layout.total == 0 ? 1 : 0);

    // The category is asked for with 0 and with 1 as the second argument. A "2 or 4" cell means 2
    // for the first and 4 for the second; other numbers must come out the same both ways. A "none"
    // cell is still a successful call, with -2 as its answer.
    int plain = -9, emu1 = -9;
    ASSERT_TRUE(GetImageTypeCategory(ctx, 0, type, plain).ok());
    ASSERT_TRUE(GetImageTypeCategory(ctx, 1, type, emu1).ok());
    if (row[7] == "none") {
      EXPECT_EQ(plain, -2);
    } else if (row[7] == "2 or 4") {
      EXPECT_EQ(plain, 2);
      EXPECT_EQ(emu1, 4);
    } else {
      EXPECT_EQ(plain, ToInt(row[7]));
      EXPECT_EQ(emu1, plain);
    }

    ImageTypeInfo info;
    int bank = 0, osSide = 0;
    ASSERT_TRUE(GetImageTypeInfo(ctx, type, info, bank).ok());
    ASSERT_TRUE(GetImageTypeOsInfo(ctx, type, info, osSide).ok());
    EXPECT_EQ(bank, row[8].find('B') != std::string::npos ? 1 : 0);
    EXPECT_EQ(osSide, row[8].find('O') != std::string::npos ? 1 : 0);
  }
}

TEST(ImageTypes, IdsOutsideTheCatalogueFail) {
  CallContext ctx;
  for (int id : {-2, -1, 8, 9, 59, 999, 1003}) {
    const ImageType type{id};
    SCOPED_TRACE(type);
    int value = 0;
    // A failing lookup still writes its out-value, and each of the three lookups has a code of its
    // own.
    ResultRecord r = GetImageTypeObjectKind(ctx, type, value);
    EXPECT_EQ(r.code, 1389);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, "Image type " + std::to_string(type) + " not supported. QORV can not continue.");
    EXPECT_EQ(value, -2);
    SamplerType sampler = kSamplerEmaxI;
    r = GetImageTypeSamplerType(ctx, type, 1, 0, 1, 0, sampler);
    EXPECT_EQ(r.code, 1387);
    EXPECT_EQ(sampler, kSamplerNone);
    // Back to 0, because value is still -2 from the kind lookup and the check below would pass
    // without a write.
    value = 0;
    r = GetImageTypeCategory(ctx, 0, type, value);
    EXPECT_EQ(r.code, 1498);
    EXPECT_EQ(value, -2);
  }
  SamplerType sampler = kSamplerEmaxI;
  // kSamplerNone alone does not mean failure: this id has no sampler but succeeds, so callers need
  // the result to tell the cases apart.
  EXPECT_TRUE(GetImageTypeSamplerType(ctx, kImageTypeSoftware, 1, 0, 1, 0, sampler).ok());
  EXPECT_EQ(sampler, kSamplerNone);
}

TEST(ImageTypeLayout, FixedLayoutsMatchTheTable) {
  CallContext ctx;
  for (const Row& row : golden::Section("LAYOUT")) {
    // One row serves a whole list of ids that share a layout.
    for (int id : golden::Ints(row[0])) {
      const ImageType type{id};
      SCOPED_TRACE(type);
      FixedImageLayout v{-9, -9, -9, -9, -9, -9, -9};
      ASSERT_TRUE(GetImageTypeLayout(ctx, type, 1, v).ok());
      EXPECT_EQ(v.total, ToInt(row[1]));
      EXPECT_EQ(v.bankArea, ToInt(row[2]));
      EXPECT_EQ(v.osArea, ToInt(row[3]));
      EXPECT_EQ(v.bankHeaderOffset, ToInt(row[4]));
      EXPECT_EQ(v.noFixedSize, 0);
      EXPECT_EQ(v.osPlacement, ToInt(row[5]));
      EXPECT_EQ(v.osOnly, ToInt(row[6]));
    }
  }
  FixedImageLayout layout;
  ASSERT_TRUE(GetImageTypeLayout(ctx, kImageTypeEmaxIHardDiskImage, 0, layout).ok());
  EXPECT_EQ(layout.total, 19915776);
}

TEST(ImageTypeLayout, TypesWithoutFixedSize) {
  CallContext ctx;
  struct Case {
    ImageType type;
    int header; // -7 = left as the caller set it
  } cases[] = {{kImageTypeEmaxIBank, -7},       {kImageTypeSoundFontBank, -7},       {kImageTypeSp12SoundBank, -7},
               {kImageTypeAkaiFloppyImage, -7}, {kImageTypeEmaxIIHardDiskImage, -1}, {kImageTypeWav, -1},
               {kImageTypeTemporary, -1},       {kImageTypeEmuIIIOs, -1},            {kImageTypeAkaiProgram, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The -7 sits in the place of bankHeaderOffset, which shows whether the lookup wrote -1 or
    // left the field alone. For some of these types it is left alone, so callers must set it
    // beforehand.
    FixedImageLayout v{-9, -9, -9, -7, -9, -9, -9};
    ResultRecord r = GetImageTypeLayout(ctx, c.type, 0, v);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(v.total, 0);
    EXPECT_EQ(v.bankArea, 0);
    EXPECT_EQ(v.osArea, 0);
    EXPECT_EQ(v.bankHeaderOffset, c.header);
    EXPECT_EQ(v.noFixedSize, 1);
    EXPECT_EQ(v.osPlacement, -1);
    EXPECT_EQ(v.osOnly, 0);
  }
  FixedImageLayout unused;
  // The same type succeeded above with 0 as the third argument. With 1 the caller insists on a
  // fixed size, and its lack becomes an error.
  const ResultRecord r = GetImageTypeLayout(ctx, kImageTypeEmaxIIHardDiskImage, 1, unused);
  EXPECT_EQ(r.code, 1955);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "The image type has no fixed size. Reasoncode is 4.");
}

TEST(ImageTypeIds, OnlyTheSpecialIdsNameTheProgramsOwnFolders) {
  for (ImageType t : {kImageTypeSoftware, kImageTypeTemporary, kImageTypeLog}) EXPECT_TRUE(IsProgramFolderId(t)) << t;
  for (ImageType t : {kImageTypeNone, kImageTypeAny, kImageTypeLeftUnset, kImageTypeEmaxIEmx, kImageTypeEsiBank})
    EXPECT_FALSE(IsProgramFolderId(t)) << t;
}

} // namespace
} // namespace qorv
