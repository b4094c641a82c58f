#include <gtest/gtest.h>

#include <vector>

#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
#include "base/byte_access.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_tuning.h"

namespace qorv::testing {
namespace {

TEST(Emu1Layout, PartRangesOfTheImageTypes) {
  CallContext ctx;
  // A floppy image holds 7168 bytes before its bank, so part 3 moves from 57344 to 64512. In a
  // half bank parts 2 and 3 give the same range.
  struct Case { ImageType type; int part, first, last; } cases[] = {
      {kImageTypeEmuIHalfBank, 3, 0, 57343},
      {kImageTypeEmuIHalfBank, 2, 0, 57343},
      {kImageTypeEmuIFloppyImage, 1, 7168, 125439},
      {kImageTypeEmuIBank, 1, 0, 118271},
      {kImageTypeEmuIBank, 3, 57344, 114687},
      {kImageTypeEmuIFloppyImage, 3, 64512, 121855},
      {kImageTypeEmuIHxcImage, 4, 0, 7167}};
  for (const Case& c : cases) {
    ImageBlockRange range{.first = -1, .last = -1};
    ASSERT_TRUE(GetEmuIPartRange(ctx, c.type, c.part, range).ok());
    EXPECT_EQ(range.first, c.first) << c.type << "/" << c.part;
    EXPECT_EQ(range.last, c.last) << c.type << "/" << c.part;
    // The expected ranges are whole blocks of 3584 bytes: 57344 bytes are 16 blocks, a bank is 33
    // and the area before it is 2.
    EXPECT_EQ(range.blockSize, 3584);
  }
}

// A bank, a half bank, a floppy image (plain or HxC) and an operating system
// each have their size; every other type has none.
TEST(Emu1Layout, FileSizeOfEveryType) {
  // Runs from -3 through kImageTypeCount, then jumps to kImageTypeSoftware and goes on while the
  // type is at most 1002.
  for (ImageType type{-3}; type <= 1002; type = type == kImageTypeCount ? kImageTypeSoftware : ImageType{type + 1}) {
    std::int32_t want = 0;
    // Two sounds of 57344 bytes and one block of 3584 make 118272; the 7168 bytes in front bring
    // an image to 125440.
    if (type == kImageTypeEmuIBank) want = 118272;
    if (type == kImageTypeEmuIHalfBank) want = 57344;
    if (type == kImageTypeEmuIFloppyImage || type == kImageTypeEmuIHxcImage) want = 125440;
    if (type == kImageTypeEmuIOs) want = 7168;
    EXPECT_EQ(GetEmuIFileSize(type), want) << type;
  }
}

TEST(Emu1Layout, KeyAreaSplits) {
  CallContext ctx;
  // The lower half has 24 keys, so six areas take 4 keys each and the sixth is 35 to 38. A range
  // across the border at 38, such as 15 to 39, matches no split: the call still succeeds, with all
  // four fields set to 0.
  struct Case { int low, high, count, area, upper, found; } cases[] = {
      {39, 63, 1, 1, 1, 1}, {51, 63, 2, 2, 1, 1}, {15, 39, 0, 0, 0, 0}, {15, 38, 1, 1, 0, 1},
      {35, 38, 6, 6, 0, 1}, {23, 30, 3, 2, 0, 1}, {16, 20, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    EmuIKeyAreaSplit split{.count = -1, .area = -1, .upper = -1, .found = -1};
    ASSERT_TRUE(FindEmuIKeyAreaSplit(ctx, c.low, c.high, split).ok());
    EXPECT_EQ(split.count, c.count) << c.low << ".." << c.high;
    EXPECT_EQ(split.area, c.area) << c.low << ".." << c.high;
    EXPECT_EQ(split.upper, c.upper) << c.low << ".." << c.high;
    EXPECT_EQ(split.found, c.found) << c.low << ".." << c.high;
  }
}

TEST(Emu1Layout, KeyAreaTableHasNoRowForFiveAreas) {
  CallContext ctx;
  for (int a = 0; a <= 6; ++a)
    for (int f = 0; f < 3; ++f) EXPECT_EQ(GetEmuIKeyArea(ctx, 5, a, f), 0);
  // Of four lower areas the third is 27 to 32, and field 2 gives its original key, 27 + 3 = 30.
  // Field 1 is the highest key, and an area number above the count gives 0.
  EXPECT_EQ(GetEmuIKeyArea(ctx, 4, 3, 2), 30);
  EXPECT_EQ(GetEmuIKeyArea(ctx, 6, 6, 1), 38);
  EXPECT_EQ(GetEmuIKeyArea(ctx, 2, 3, 0), 0);
}

TEST(Emu1Layout, SoundNames) {
  CallContext ctx;
  // Code 7 reads like code 2. The swap flag exchanges the two names for codes 0, 1, 2 and 7, but
  // code 3 keeps the upper sound first with or without it.
  struct Case { int code, longForm, swap; const char* text; } cases[] = {
      {0, 1, 0, "LOWER"}, {0, 0, 0, "Lowr"}, {1, 1, 0, "UPPER"}, {1, 0, 0, "Uppr"}, {2, 1, 0, "LOWER AND UPPER"},
      {7, 0, 0, "LwUp"}, {3, 1, 0, "UPPER AND LOWER"}, {3, 0, 1, "UpLw"}, {0, 1, 1, "UPPER"}, {1, 0, 1, "Lowr"},
      {2, 1, 1, "UPPER AND LOWER"}, {7, 0, 1, "UpLw"}};
  for (const Case& c : cases) {
    std::string text;
    FormatEmuISoundName(ctx, c.code, c.longForm, c.swap, &text);
    EXPECT_EQ(text, c.text) << c.code << " " << c.longForm << " " << c.swap;
  }
}

TEST(Emu1Layout, SampleCodecMatchesTheTable) {
  CallContext ctx;
  BuildMuLawTable();
  std::vector<std::uint8_t> codes{0x7F, 0xFF, 0x80, 0x00, 0x10};
  // Each one-byte code decodes to a 16-bit little-endian value, hence twice the size.
  std::vector<std::uint8_t> values(2 * codes.size());
  ASSERT_TRUE(DecodeMuLawSamples(ctx, codes, values).ok());
  ByteReader in(values);
  // The codes are not complemented: the top bit is the sign, 0x7F is the largest value, and both
  // 0x00 and 0x80 give 0.
  EXPECT_EQ(in.GetLeI16(0), 32124);
  EXPECT_EQ(in.GetLeI16(2), -32124);
  EXPECT_EQ(in.GetLeI16(4), 0);
  EXPECT_EQ(in.GetLeI16(6), 0);
  EXPECT_EQ(in.GetLeI16(8), 4 * (33 * 2 - 33));
  // Every decoded value encodes back to a code that decodes the same.
  std::vector<std::uint8_t> all(256);
  for (int c = 0; c < 256; ++c) all[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
  std::vector<std::uint8_t> decoded(512), again(256), twice(512);
  ASSERT_TRUE(DecodeMuLawSamples(ctx, all, decoded).ok());
  ASSERT_TRUE(EncodeMuLawSamples(ctx, decoded, again).ok());
  ASSERT_TRUE(DecodeMuLawSamples(ctx, again, twice).ok());
  // Values are compared instead of codes because 0x00 and 0x80 both decode to 0, so one of them
  // cannot come back as itself.
  EXPECT_EQ(decoded, twice);
}

TEST(Emu1Tuning, WrittenWordsReadBack) {
  CallContext ctx;
  // 500 cents lies above the limit of 117 and is stored as 635, which reads back as 116. A value
  // of -1 skips the check of the low ten bits and allows one cent of difference on reading.
  struct Case { int cents, value, readBack; } cases[] = {{500, 635, 116}, {100, 631, 99}, {0, 608, 0}, {-500, -1, -118}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> table(50, 0);
    int written = 0;
    ASSERT_TRUE(WriteEmuIKeyTuning(ctx, 1, 1, c.cents, table, &written).ok());
    EXPECT_EQ(written, 50);
    const int word = ByteReader(table).GetLe16(2 * (27 - 15));
    if (c.value >= 0) {
      EXPECT_EQ(word & 0x3FF, c.value) << c.cents;
    }
    // The bits above the low ten must hold 2048 and, from bit 13 up, the group counted from zero.
    EXPECT_EQ(word & ~0x3FF, 2048 + 8192 * 2) << "key 27 is in group 3 of one area";
    EmuIKeyTuning tuning;
    ASSERT_TRUE(GetEmuIKeyTuning(ctx, 1, 27, 1, table, tuning).ok());
    EXPECT_NEAR(tuning.cents, c.readBack, c.value >= 0 ? 0 : 1) << c.cents;
    EXPECT_EQ(tuning.lowest, -118);
    EXPECT_EQ(tuning.highest, 117);
  }
}

TEST(Emu1Tuning, ReadingWords) {
  CallContext ctx;
  std::vector<std::uint8_t> table(50, 0);
  ByteWriter w(table);
  w.PutLe16(2 * (27 - 15), 2048 + 8192 * 5 + 608);
  // 700 is not the 608 that means 0 cents, so reading key 39's own word would show up below.
  w.PutLe16(2 * (39 - 15), 2048 + 700);
  EmuIKeyTuning tuning{.cents = 99};
  // Key 20's own word is 0; the 0 cents come from the 608 at key 27, the original key of the
  // single area.
  ASSERT_TRUE(GetEmuIKeyTuning(ctx, 1, 20, 1, table, tuning).ok());
  EXPECT_EQ(tuning.cents, 0);
  // Key 39 belongs to the last area and reads the word of its original key.
  tuning.cents = 99;
  ASSERT_TRUE(GetEmuIKeyTuning(ctx, 1, 39, 1, table, tuning).ok());
  EXPECT_EQ(tuning.cents, 0);
  tuning.cents = 99;
  // The 25 words end at key 39, so key 40 is refused.
  ResultRecord r = GetEmuIKeyTuning(ctx, 1, 40, 1, table, tuning);
  EXPECT_EQ(r.code, 1136);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(tuning.cents, 99) << "a failed read leaves the cents";
  // Mode 0 gives only the limits.
  ASSERT_TRUE(GetEmuIKeyTuning(ctx, 0, 27, 2, table, tuning).ok());
  EXPECT_EQ(tuning.cents, 99);
  EXPECT_EQ(tuning.lowest, -164);
  EXPECT_EQ(tuning.highest, 153);
}

TEST(Emu1Tuning, WordCountsPerArea) {
  CallContext ctx;
  std::vector<std::uint8_t> table(50, 0);
  int a = 0, b = 0;
  ASSERT_TRUE(WriteEmuIKeyTuning(ctx, 2, 1, 0, table, &a).ok());
  // The second area starts where the first ended, at byte 24. It takes 13 words instead of 12
  // because key 39 belongs to the last area, and together they fill the 50 bytes.
  ASSERT_TRUE(WriteEmuIKeyTuning(ctx, 2, 2, 0, std::span<std::uint8_t>(table).subspan(static_cast<std::size_t>(a)), &b).ok());
  EXPECT_EQ(a, 24);
  EXPECT_EQ(b, 26);
}

TEST(Emu1Tuning, RangesAndReachableKeys) {
  CallContext ctx;
  FamilyTuningRange range{.defaultTuning = -1, .step = -1};
  // Root 28 is one semitone above the original key 27, which moves the limits -118 and 117 down by
  // 100. Mode 1 raises the lower limit to -50.
  ASSERT_TRUE(GetEmuITuningRange(ctx, 0, 15, 38, 28, range).ok());
  EXPECT_EQ(range.lowest, -218);
  EXPECT_EQ(range.highest, 17);
  EXPECT_EQ(range.defaultTuning, 0);
  EXPECT_EQ(range.step, 1);
  ASSERT_TRUE(GetEmuITuningRange(ctx, 1, 15, 38, 28, range).ok());
  EXPECT_EQ(range.lowest, -50);
  EXPECT_EQ(range.highest, 17);
  EXPECT_EQ(GetEmuITuningRange(ctx, 1, 15, 25, 20, range).code, 1276);
  EXPECT_EQ(range.lowest, -50) << "a range that is no key area leaves the limits";

  EmuIKeyAreaTuning tuning;
  // The last argument picks the key next to the original one: 1 gives 26, with -118 + 100 = -18 as
  // its lowest, and 2 gives 28, with 117 - 100 = 17 as its highest.
  ASSERT_TRUE(GetEmuIKeyAreaTuning(ctx, 1, 1, 1, tuning).ok());
  EXPECT_EQ(tuning.key, 26);
  EXPECT_EQ(tuning.lowest, -18);
  ASSERT_TRUE(GetEmuIKeyAreaTuning(ctx, 1, 1, 2, tuning).ok());
  EXPECT_EQ(tuning.key, 28);
  EXPECT_EQ(tuning.highest, 17);

  EmuIKeyAreaReach reach;
  // The original key is 39 + 12 = 51, and the reach is one semitone to either side.
  ASSERT_TRUE(CheckEmuIKeyAreaForTarget(ctx, 39, 63, reach).ok());
  EXPECT_EQ(reach.lowestReach, 50);
  EXPECT_EQ(reach.highestReach, 52);
  EXPECT_EQ(reach.originalKey, 51);
  ResultRecord r = CheckEmuIKeyAreaForTarget(ctx, 15, 25, reach);
  EXPECT_EQ(r.code, 1283);
  EXPECT_EQ(r.text, "Key area 15 - 25 not allowed in Emulator-I");
  EXPECT_EQ(reach.originalKey, 51) << "a range that is no key area leaves the reach";
}

TEST(Emu1Tuning, SplitsAndFits) {
  CallContext ctx;
  // The cents equal the remainder minus 100 times the shift: -170 is 30 - 200. A remainder of 50
  // stays, while -51 becomes 49 with a shift of 1.
  struct Case { int cents, remainder, shift; } cases[] = {{130, 30, -1}, {-170, 30, 2}, {50, 50, 0}, {-51, 49, 1}};
  for (const Case& c : cases) {
    int remainder = 0, shift = 0;
    ASSERT_TRUE(SplitCentsToSemitones(ctx, c.cents, &remainder, &shift).ok());
    EXPECT_EQ(remainder, c.remainder) << c.cents;
    EXPECT_EQ(shift, c.shift) << c.cents;
  }
  // raw is the wanted cents plus 100 for each semitone the root lies below key 27, so root 26 with
  // 50 gives 150. That exceeds 117, so fitted stops there and inRange is 0.
  struct Fit { int root, wanted, fitted, raw, in; } fits[] = {
      {27, 117, 117, 117, 1}, {27, -118, -118, -118, 1}, {27, 118, 117, 118, 0}, {28, 0, -100, -100, 1},
      {26, 50, 117, 150, 0}};
  for (const Fit& f : fits) {
    EmuIKeyTuningFit fit{.inRange = -1};
    ASSERT_TRUE(FitEmuIKeyTuning(ctx, 1, 1, 0, f.root, f.wanted, fit).ok());
    EXPECT_EQ(fit.originalKey, 27);
    EXPECT_EQ(fit.fitted, f.fitted) << f.root << " " << f.wanted;
    EXPECT_EQ(fit.raw, f.raw) << f.root << " " << f.wanted;
    EXPECT_EQ(fit.inRange, f.in) << f.root << " " << f.wanted;
  }
}

} // namespace
} // namespace qorv::testing
