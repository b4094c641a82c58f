/*
 * Tests how a bank's header is checked and turned into a BankHeader and an EiiiBankLayout, and how
 * bank files are listed. Test banks come from EiiiBankBuilder, get a few bytes overwritten at
 * fixed offsets, and then go one of three ways: through Check as bytes in memory, through PutBank
 * and ReadEiiiBankHeader as a file, or through GetEiiiBankDetails as entries of a list. In the
 * first two ways a refused header gives a result code; in a listing it becomes the entry's status
 * while the call itself succeeds. The fixture's header and layout are shared by the calls of one
 * test, so they are read right after the call they belong to.
 */
#include "base/format.h"
#include "catalogue/image_types.h"
#include "samplers/emu3/emu3_bank_header.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "samplers/emu3/emu3_bank_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class EiiiBankHeaderTest : public EiiiBankFileTest {
protected:
  // Checks a bank held in memory, without a file behind the location. The entry's number and name
  // are fixed because they come back in the results: 7 as the bank number and both in the error
  // text, "Bank 7: STRINGS is invalid."
  ResultRecord Check(const EiiiBytes& bytes, ImageType imageType = kImageTypeEmuIIIBank) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    DiskIndexEntry entry;
    entry.number = 7;
    entry.name = "STRINGS";
    entry.size = static_cast<std::uint32_t>(bytes.size());
    // Both outputs start empty, so that values of an earlier Check in the same test cannot pass
    // for results of this one; the test of the codes relies on it when it expects no locations
    // after a refusal.
    header = BankHeader{};
    layout = EiiiBankLayout{};
    return CheckEiiiBankHeader(ctx, l, &header, &layout, 1, bytes, entry);
  }
  BankHeader header;
  EiiiBankLayout layout;
};

TEST_F(EiiiBankHeaderTest, ChecksInOrderWithTheirCodes) {
  struct Case {
    std::size_t at;
    std::uint8_t value;
    std::int32_t code, status;
  };
  // One wrong byte per row, with the result code and the header status it must give: 514 to 519 go
  // with 1 to 6. The last two rows hold the largest accepted values next to refused ones: 42
  // passes at 0x2C where 43 fails, and 99 passes at 0x5C where 100 fails. Code 0 goes with status
  // 99, a good header.
  const std::vector<Case> cases{{0, 'X', 514, 1},   {0x28, 43, 515, 2}, {0x2C, 43, 516, 3}, {0x5C, 100, 517, 4},
                                {0x60, 101, 518, 5}, {0x12, 0x1F, 519, 6}, {0x2C, 42, 0, 99}, {0x5C, 99, 0, 99}};
  for (const Case& c : cases) {
    // Built anew for each row, so that a refusal can come from the one changed byte alone.
    EiiiBytes b = EiiiBankBuilder{}.Build();
    b[c.at] = c.value;
    const ResultRecord r = Check(b);
    EXPECT_EQ(r.code, c.code) << c.at;
    EXPECT_EQ(header.status, c.status) << c.at;
    if (c.code != 0) {
      EXPECT_EQ(r.text, "Bank 7: STRINGS is invalid. Errorcode is " + std::to_string(c.code) + ".");
      EXPECT_TRUE(header.locations.empty());
    }
  }
  EiiiBytes b = EiiiBankBuilder{}.Build();
  b[0x5C] = 200;
  EXPECT_EQ(Check(b).code, 517) << "an Emulator III allows 99";
  EiiiBankBuilder x;
  x.code = 4;
  b = x.Build();
  b[0x5C] = 200;
  // 999 is 0x3E7 and needs two bytes, unlike the 200 written as a single byte at 0x5C.
  PutLe16At(b, 0x60, 999);
  EXPECT_EQ(Check(b).code, 0) << "the IIIX allows 255 and 999";
}

// Banks without presets or with samples only may hold the format's "none"
// (all 32 bits set) in their information values; the sampler reads them.
TEST_F(EiiiBankHeaderTest, InformationValuesOfNoneAreRead) {
  // The three models differ in their limits for these fields (99 or 255 at 0x5C, for instance),
  // but "none" must pass in each of them.
  for (const int code : {3, 4, 9}) {
    EiiiBankBuilder x;
    x.code = code;
    x.samples.push_back({1, EiiiSampleBytes({})});
    EiiiBytes b = x.Build();
    PutLe32At(b, 0x5C, 0xFFFFFFFF);
    PutLe32At(b, 0x60, 0xFFFFFFFF);
    PutLe32At(b, 0x64, 0xFFFFFFFF);
    ASSERT_EQ(Check(b).code, 0) << code;
    EXPECT_EQ(header.status, 99);
    // All 32 bits set is -1 when read as a signed number, so "none" reaches the caller as -1 and
    // not as a large preset number.
    EXPECT_EQ(header.startupPreset, -1) << code;
    EXPECT_EQ(header.startupSequence, -1) << code;
    EXPECT_EQ(header.familyValue, -1) << code;
    EXPECT_EQ(header.sampleCount, 1);
    ASSERT_EQ(header.locations.size(), 1u);
    // Only the whole field set is none: a large 16-bit value stays refused.
    PutLe32At(b, 0x5C, 0xFFFF);
    EXPECT_EQ(Check(b).code, 517) << code;
    // The field at 0x5C is checked before the one at 0x60. Left at 0xFFFF it would give 517 again,
    // and 518 would not be reached.
    PutLe32At(b, 0x5C, 0);
    PutLe32At(b, 0x60, 0xFFFF);
    EXPECT_EQ(Check(b).code, 518) << code;
  }
  // The overview of bank files lists such a bank as good.
  EiiiBankBuilder esi;
  esi.code = 9;
  EiiiBytes b = esi.Build();
  PutLe32At(b, 0x5C, 0xFFFFFFFF);
  std::vector<ImageDetails> list(1);
  list[0].location = PutBank("A.ESI", b, kImageTypeEsiBank);
  // The layout list may be null when the caller wants just the details.
  ASSERT_TRUE(GetEiiiBankDetails(ctx, 0, list, nullptr, {}).ok());
  EXPECT_EQ(list[0].location.status, 1);
  EXPECT_EQ(list[0].bank.samplerCode, 9);
}

TEST_F(EiiiBankHeaderTest, FamilyTextsAndHeaderFields) {
  EiiiBankBuilder x;
  x.code = 4;
  EiiiBytes b = x.Build();
  // Offset 14 is the fifteenth character. The family is told by offsets 0 to 13, so the changed
  // letter must leave the code at 4.
  b[14] = 'Z';
  ASSERT_TRUE(Check(b).ok());
  EXPECT_EQ(header.samplerCode, 4) << "fourteen characters decide";
  x.code = 9;
  ASSERT_TRUE(Check(x.Build()).ok());
  EXPECT_EQ(header.samplerCode, 9);
  // The name keeps its padding: nine characters and seven spaces make up the sixteen of the field.
  EXPECT_EQ(header.name, "TEST BANK       ");
  EXPECT_EQ(header.bankNumber, 7);
  EXPECT_EQ(layout.bankNumber, 7);
  EXPECT_EQ(header.sequenceCount, -1);
  EXPECT_EQ(header.requiredDisks, 1);
  ASSERT_EQ(header.locations.size(), 1u);
}

TEST_F(EiiiBankHeaderTest, LayoutOfPresetsAndSamples) {
  EiiiBankBuilder b;
  // The sizes are chosen so that the offsets tell them apart: preset 3 starts at 0, preset 10 at
  // 200, and the closing node stands at 200 + 150 = 350.
  b.presets[3] = EiiiBytes(200, 0);
  b.presets[10] = EiiiBytes(150, 0);
  b.samples.push_back({2, EiiiSampleBytes({})});
  b.samples.push_back({5, EiiiSampleBytes({})});
  EiiiBytes bytes = b.Build();
  // An entry at the area's size and one of 0 are no samples.
  PutLe32At(bytes, 0x204 + 4 * 6, 0x400000 + testing::EiiiSampleBytes({}).size() * 2);
  // The changed entry is that of sample 7, as sample n has its entry at 0x204 + 4 * (n - 1). It
  // points exactly to the end of the two samples, so it starts no sample and the count stays 2.
  ASSERT_TRUE(Check(bytes).ok());
  EXPECT_EQ(header.presetCount, 2);
  ASSERT_EQ(layout.presets.size(), 3u);
  EXPECT_EQ(layout.presets[0].presetNumber, 3);
  EXPECT_EQ(layout.presets[0].offset, 0);
  EXPECT_EQ(layout.presets[1].presetNumber, 10);
  EXPECT_EQ(layout.presets[1].offset, 200);
  // The list has one node more than the bank has presets. The extra one carries the number after
  // the last possible preset, 100 here and 256 for code 4, and its offset gives the end of the
  // last preset.
  EXPECT_EQ(layout.presets[2].presetNumber, 100) << "the closing node";
  EXPECT_EQ(layout.presets[2].offset, 350);
  EXPECT_EQ(layout.presetAreaStart, 1790);
  EXPECT_EQ(header.sampleCount, 2);
  ASSERT_EQ(layout.samples.size(), 2u);
  EXPECT_EQ(layout.samples[0].sampleNumber, 2);
  EXPECT_EQ(layout.samples[1].sampleNumber, 5);
  // The samples follow the presets directly, so their area starts at 1790 + 350 = 2140.
  EXPECT_EQ(layout.sampleAreaStart, 1790 + 350);

  b.code = 4;
  bytes = b.Build();
  ASSERT_TRUE(Check(bytes).ok()) << "the small table holds only 0x1A6FE";
  ASSERT_EQ(layout.presets.size(), 3u);
  EXPECT_EQ(layout.presets[1].offset, 200);
  EXPECT_EQ(layout.presets[2].presetNumber, 256);
  EXPECT_EQ(layout.presetAreaStart, 11046);
  EXPECT_EQ(header.sampleCount, 2);
}

TEST_F(EiiiBankHeaderTest, BankFilesBySize) {
  EiiiBytes b = EiiiBankBuilder{}.Build();
  // An empty bank is its header alone: the 1790 of presetAreaStart plus the 76 bytes in front of
  // the point that area starts are counted from.
  ASSERT_EQ(b.size(), 1866u);
  const LocationRecord exact = PutBank("A.E3B", b);
  ASSERT_TRUE(ReadEiiiBankHeader(ctx, exact, &header, &layout).ok());
  EXPECT_EQ(header.presetCount, 0);
  EXPECT_EQ(layout.presets.size(), 1u) << "only the closing node";
  // With 1865 bytes the file ends inside the header, which is refused; a file cut later, in its
  // samples, is not.
  b.pop_back();
  const LocationRecord shorter = PutBank("B.E3B", b);
  const ResultRecord r = ReadEiiiBankHeader(ctx, shorter, &header, &layout);
  EXPECT_EQ(r.code, 1484);
  EXPECT_NE(r.text.find("has an incorrect size."), std::string::npos) << r.text;
  // The same good file under a type of another family: the type alone must lead to the refusal,
  // with severity 'F'.
  LocationRecord other = exact;
  other.imageType = kImageTypeEmaxIBank;
  const ResultRecord f = ReadEiiiBankHeader(ctx, other, &header, &layout);
  EXPECT_EQ(f.code, 1485);
  EXPECT_EQ(f.severity, 'F');
  EiiiBankBuilder x;
  x.code = 4;
  EiiiBytes cut = x.Build();
  // 5000 bytes would hold the 1866 of an Emulator III header, but code 4 needs 76 + 11046 = 11122.
  cut.resize(5000);
  EXPECT_EQ(ReadEiiiBankHeader(ctx, PutBank("C.E3X", cut, kImageTypeEmuIIIXBank), &header, &layout).code, 1484)
      << "a IIIX shorter than its header";
}

TEST_F(EiiiBankHeaderTest, OverviewStatusesAndLayouts) {
  EiiiBytes good = EiiiBankBuilder{}.Build();
  EiiiBytes badName = good;
  badName[0x11] = 0x05;
  EiiiBytes notBank = good;
  notBank[1] = 'X';
  EiiiBytes tooShort = good;
  tooShort.resize(1865);
  std::vector<ImageDetails> list(5);
  list[0].location = PutBank("A.E3B", good);
  list[1].location = PutBank("B.E3B", badName);
  list[2].location = PutBank("C.E3B", notBank);
  list[3].location = PutBank("D.E3B", tooShort);
  list[4].location = PutBank("E.E3B", good);
  // A status set beforehand keeps the entry out of the check: its file is good, yet the 5 must not
  // turn into 1.
  list[4].location.status = 5;
  EiiiBankLayoutList layouts;
  ASSERT_TRUE(GetEiiiBankDetails(ctx, 0, list, &layouts, {}).ok());
  EXPECT_EQ(list[0].location.status, 1);
  EXPECT_EQ(list[1].location.status, 35);
  EXPECT_EQ(list[2].location.status, 30);
  EXPECT_EQ(list[3].location.status, 36);
  EXPECT_EQ(list[4].location.status, 5) << "passed over";
  // One layout per list entry, also for those refused or passed over, so that an index into the
  // list fits the layouts too.
  EXPECT_EQ(layouts.size(), 5u);
  EXPECT_EQ(list[0].bank.samplerCode, 3);
  int found = -1;
  EXPECT_EQ(GetNthEiiiListNode(ctx, layouts, 0, &found), &layouts[0]);
  EXPECT_EQ(found, 1);
  EiiiBankLayoutList two(2);
  // Index 3 lies past a list of two: the result is null and the found flag goes back to 0, from
  // the 1 of the call before.
  EXPECT_EQ(GetNthEiiiListNode(ctx, two, 3, &found), nullptr);
  EXPECT_EQ(found, 0);

  std::vector<ImageDetails> missing(1);
  missing[0].location = list[0].location;
  missing[0].location.fullPath = Win("Images\\NONE.E3B");
  ASSERT_TRUE(GetEiiiBankDetails(ctx, 0, missing, nullptr, {}).ok());
  EXPECT_EQ(missing[0].location.status, 9) << "a file that cannot be opened";
  // Copied again because the call before has set the status to 9 and the path names a missing
  // file.
  missing[0].location = list[0].location;
  missing[0].location.imageType = kImageTypeEmaxIBank;
  // A file that cannot be opened marks its entry and the call succeeds, but a type of another
  // family ends the whole call with 511.
  EXPECT_EQ(GetEiiiBankDetails(ctx, 0, missing, nullptr, {}).code, 511);
}

// A bank file cut short in its samples is listed, with a warning that names
// the file, the bytes missing and the samples that reach into them; a file
// cut into its header stays refused for its size.
TEST_F(EiiiBankHeaderTest, ABankFileCutInItsSamplesIsListedWithAWarning) {
  struct Row {
    int code;
    const char* file;
    ImageType type;
  };
  const Row rows[] = {{3, "A.E3B", kImageTypeEmuIIIBank}, {4, "A.E3X", kImageTypeEmuIIIXBank}, {9, "A.ESI", kImageTypeEsiBank}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    EiiiBankBuilder b;
    b.code = row.code;
    EiiiSampleSpec two;
    two.number = 2;
    b.samples.push_back({1, EiiiSampleBytes({})});
    b.samples.push_back({2, EiiiSampleBytes(two)});
    const EiiiBytes whole = b.Build();
    struct Cut {
      std::size_t shorter;
      const char* says;
    };
    const std::size_t last = EiiiSampleBytes(two).size();
    // One byte more than sample 2 holds reaches into the end of sample 1, so both are named. The
    // string must outlive the rows below, which keep a pointer to its characters.
    const std::string intoFirst = Format("%zu bytes of its bank are missing: samples 1, 2 are cut.", last + 1);
    const Cut cuts[] = {{0, ""}, {1, "1 byte of its bank is missing: sample 2 is cut."}, {last + 1, intoFirst.c_str()}};
    for (const Cut& cut : cuts) {
      SCOPED_TRACE(cut.shorter);
      EiiiBytes bytes = whole;
      bytes.resize(bytes.size() - cut.shorter);
      std::vector<ImageDetails> list(1);
      list[0].location = PutBank(row.file, bytes, row.type);
      ASSERT_TRUE(GetEiiiBankDetails(ctx, 0, list, nullptr, {}).ok());
      EXPECT_EQ(list[0].bank.sampleCount, 2) << "its header is read";
      if (cut.shorter == 0) {
        EXPECT_EQ(list[0].location.status, 1);
        EXPECT_TRUE(list[0].failure.ok()) << list[0].failure.text;
        continue;
      }
      // The cut bank gets neither the 1 of a good file nor the 36 of one cut into its header; the
      // details of the missing bytes travel in the entry's failure, as a warning.
      EXPECT_EQ(list[0].location.status, 25) << "usable, as an image smaller than formatted";
      EXPECT_EQ(list[0].failure.code, 5124);
      EXPECT_EQ(list[0].failure.severity, 'W');
      const std::string& text = list[0].failure.text;
      EXPECT_NE(text.find(std::string(row.file) + " has an incorrect size. " + cut.says), std::string::npos) << text;
    }
  }
}

// The family's hard disks, their images and its bank files hold banks of the
// plain layout; its operating-system floppies and every other type do not.
TEST(EiiiPlainLayout, TypesOfThePlainLayout) {
  // Runs from -3, below the valid types, up to kImageTypeCount, then goes on at kImageTypeSoftware
  // up to 1002; values between these two are not tried.
  for (ImageType type{-3}; type <= 1002; type = type == kImageTypeCount ? kImageTypeSoftware : ImageType{type + 1}) {
    const bool plain = type == kImageTypeEmuIIIHardDisk || type == kImageTypeEmuIIIHardDiskImage ||
                       type == kImageTypeEmuIIIBank || type == kImageTypeEmuIIIXBank || type == kImageTypeEsiBank;
    EXPECT_EQ(IsEiiiPlainLayoutType(type), plain ? 1 : 0) << type;
  }
}

} // namespace
} // namespace qorv
