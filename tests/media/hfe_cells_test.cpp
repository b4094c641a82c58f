/*
 * Checks the cell coders, CRC, pattern search and track-part builder against fixed words, and the
 * packed forms against slower ones. Cells come in two shapes: packed, eight to a byte with the
 * first cell in the top bit, or as an array with one cell per byte. The fixture tests use small
 * inputs worked out by hand and mostly check the status along with the result. The randomised test
 * at the end runs the same data through two forms and requires equal answers, so a change to one
 * form has to keep the other's results and status codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "catalogue/image_types.h"
#include "media/hfe_cells.h"

namespace qorv {
namespace {

class HfeCells : public ::testing::Test {
protected:
  CallContext ctx;

  // Encodes one byte and joins its two cell bytes, first one high, into a 16-cell word. Bit 15 is
  // the clock of the top data bit, bit 14 that data bit, and so on down. previousBit is the data
  // bit before the byte and decides whether the first clock may stay.
  std::uint16_t Mfm(std::uint8_t byte, std::uint8_t mask, int previousBit, int* lastBit = nullptr) {
    std::uint8_t cells[2] = {0, 0};
    EXPECT_EQ(EncodeMfmBytes(ctx, &byte, &mask, 1, previousBit, cells, lastBit, nullptr), 2);
    return static_cast<std::uint16_t>(cells[0] << 8 | cells[1]);
  }
};

TEST_F(HfeCells, Tables) {
  EXPECT_EQ(BitReverseTable[0x01], 0x80);
  EXPECT_EQ(BitReverseTable[0xFA], 0x5F);
  // Clock and data cells alternate, so 0x00 has clocks alone and 0xFF data alone. The entries
  // assume a 0 bit before the byte.
  EXPECT_EQ(MfmCellTable[0x00], 0xAAAA);
  EXPECT_EQ(MfmCellTable[0xFF], 0x5555);
  // Used as an AND mask on an MFM word, an entry keeps all data cells (0x5555) and the clocks
  // whose mask bit is 1.
  EXPECT_EQ(FmCellTable[0x00], 0x5555);
  EXPECT_EQ(FmCellTable[0xFF], 0xFFFF);
}

TEST_F(HfeCells, MfmWords) {
  // With all clocks 0xA1 is 0x44A9. Mask 0x0A drops the clock of bit 2, giving 0x4489, a word that
  // ordinary data never produces at this alignment.
  EXPECT_EQ(Mfm(0xA1, 0x0A, 0), 0x4489);
  EXPECT_EQ(Mfm(0xC2, 0x14, 0), 0x5224);
  EXPECT_EQ(Mfm(0x4E, 0xFF, 0), 0x9254);
  // The table word 0xAAAA loses its first clock after a 1 bit, because a clock is set only between
  // two 0 bits.
  EXPECT_EQ(Mfm(0x00, 0xFF, 1), 0x2AAA);
  EXPECT_EQ(Mfm(0x00, 0xFF, 0), 0xAAAA);
  int last = -1;
  Mfm(0x01, 0xFF, 0, &last);
  EXPECT_EQ(last, 1);
  // No clock masks at all remove every clock cell.
  std::uint8_t byte = 0x00;
  std::uint8_t cells[2];
  EncodeMfmBytes(ctx, &byte, nullptr, 1, 0, cells, nullptr, nullptr);
  EXPECT_EQ(cells[0] | cells[1], 0);
}

TEST_F(HfeCells, MfmRoundTripAndClockViolation) {
  const std::uint8_t bytes[4] = {0x00, 0xA1, 0xFE, 0x5A};
  const std::uint8_t masks[4] = {0xFF, 0x0A, 0xFF, 0xFF};
  std::uint8_t packed[8];
  EncodeMfmBytes(ctx, bytes, masks, 4, 0, packed, nullptr, nullptr);
  int status = -1;
  std::vector<std::uint8_t> cells = UnpackCellBits(ctx, packed, 64, 0, &status);
  ASSERT_EQ(status, 0);
  std::uint8_t out[4];
  // The result is the cell after the last byte, 4 * 16. The clock missing from 0xA1 is accepted,
  // so sync bytes decode like data.
  EXPECT_EQ(DecodeMfmBytes(ctx, cells.data(), 64, 0, 4, out, &status), 64);
  EXPECT_EQ(std::memcmp(out, bytes, 4), 0);
  // Four bytes from cell 1 would need cell 64, one past the end.
  EXPECT_EQ(DecodeMfmBytes(ctx, cells.data(), 64, 1, 4, out, &status), -1);
  EXPECT_EQ(status, 1);
  // Byte 1 starts at cell 16, so these are the clock and data cells of its third bit. A clock
  // beside a 1 bit breaks the MFM rule.
  cells[20] = 1;
  cells[21] = 1;
  EXPECT_EQ(DecodeMfmBytes(ctx, cells.data(), 64, 0, 4, out, &status), -1);
  EXPECT_EQ(status, 3);
}

TEST_F(HfeCells, EmuFmBitsAndBytes) {
  std::uint8_t cells[64];
  int status = -1;
  // The codec sends bytes least significant bit first through the table.
  int p = EncodeEmuFmBits(ctx, BitReverseTable[0xFA], 0, 7, 0, cells, 64, &status);
  p = EncodeEmuFmBits(ctx, BitReverseTable[0x96], 0, 7, p, cells, 64, &status);
  EXPECT_EQ(p, 64);
  // One bit takes four cells, so from 62 it would end at 66 in a buffer of 64. The second refusal
  // is for a bit range whose first index is above its last.
  EXPECT_EQ(EncodeEmuFmBits(ctx, 0, 0, 0, 62, cells, 64, &status), -1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(EncodeEmuFmBits(ctx, 0, 3, 2, 0, cells, 64, &status), -1);
  EXPECT_EQ(status, 2);
  std::uint8_t out[2];
  EXPECT_EQ(DecodeEmuFmBytes(ctx, cells, 64, 0, 2, out, &status), 64);
  EXPECT_EQ(out[0], 0xFA);
  EXPECT_EQ(out[1], 0x96);
  // The mark pattern finds the same cells.
  const std::uint8_t marks[2] = {BitReverseTable[0xFA], BitReverseTable[0x96]};
  std::uint8_t pattern[8];
  int patternCells = 0;
  EXPECT_EQ(EncodeEmuFmPattern(ctx, marks, 2, pattern, &patternCells), 8);
  EXPECT_EQ(patternCells, 64);
  EXPECT_EQ(FindCellPattern(ctx, cells, 64, 1, pattern, 64, 0, &status), 0);
  EXPECT_EQ(status, 0);
  cells[5] = 0; // a clock cell of the first group
  EXPECT_EQ(DecodeEmuFmBytes(ctx, cells, 64, 0, 1, out, &status), -1);
  EXPECT_EQ(status, 4);
  cells[5] = 1;
  // Cell 2 lies between the clock (1) and data (3) cells of the first bit and must be 0. Cell 5 is
  // restored first so that only this break is reported.
  cells[2] = 1;
  EXPECT_EQ(DecodeEmuFmBytes(ctx, cells, 64, 0, 1, out, &status), -1);
  EXPECT_EQ(status, 3);
}

TEST_F(HfeCells, PatternSearch) {
  // Packed cells: 0x00 0x44 0x89 0x00; the pattern 0x4489 sits at cell 8.
  const std::uint8_t packed[4] = {0x00, 0x44, 0x89, 0x00};
  const std::uint8_t pattern[2] = {0x44, 0x89};
  int status = -1;
  EXPECT_EQ(FindCellPattern(ctx, packed, 32, 0, pattern, 16, 0, &status), 8);
  EXPECT_EQ(FindCellPattern(ctx, packed, 32, 0, pattern, 16, 3, &status), 8);
  // From cell 9 the 16 cells still fit into 32 but match nowhere. From cell 20 they would end at
  // 36, which has a status of its own.
  EXPECT_EQ(FindCellPattern(ctx, packed, 32, 0, pattern, 16, 9, &status), -1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(FindCellPattern(ctx, packed, 32, 0, pattern, 16, 20, &status), -1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(FindCellPattern(ctx, nullptr, 32, 0, pattern, 16, 0, &status), -1);
  EXPECT_EQ(status, 3);
}

TEST_F(HfeCells, PackAndUnpack) {
  const std::uint8_t cells[8] = {1, 0, 1, 1, 0, 0, 0, 1};
  std::uint8_t byte = 0x40;
  PackCellBits(ctx, 1, cells, 8, 0, &byte);
  EXPECT_EQ(byte, 0xB1);
  // Mode 1 above replaced the old 0x40; mode 0 merges into it. Cells 1, 0, 1 give 0xA0, and 0x40
  // survives although its cell is 0, hence 0xE0.
  byte = 0x40;
  PackCellBits(ctx, 0, cells, 3, 0, &byte);
  EXPECT_EQ(byte, 0xE0);
  std::uint8_t out[8];
  int written = 0;
  // Takes bits 6 up to but not including 8, counted from the top of the byte.
  UnpackByteBits(ctx, 0xB1, 8, 6, out, &written);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
}

TEST_F(HfeCells, Crc16BothForms) {
  const auto* text = reinterpret_cast<const std::uint8_t*>("123456789");
  std::uint8_t a = 0, b = 0;
  ComputeCrc16(ctx, text, 9, 0, 0x1021, 0xFFFF, &a, &b);
  EXPECT_EQ(a, 0x29);
  EXPECT_EQ(b, 0xB1);
  // The reflected form hands out the low byte first: 0xBB3D arrives as 0x3D, 0xBB.
  ComputeCrc16(ctx, text, 9, 1, 0x8005, 0x0000, &a, &b);
  EXPECT_EQ(a, 0x3D);
  EXPECT_EQ(b, 0xBB);
  const std::uint8_t zero = 0;
  ComputeCrc16(ctx, &zero, 1, 1, 0x8005, 0x0000, &a, &b);
  EXPECT_EQ(a, 0x00);
  EXPECT_EQ(b, 0x00);
  // Preset to 7 to prove that empty input still writes both bytes, as 0 and not as the initial
  // 0xFFFF.
  a = b = 7;
  ComputeCrc16(ctx, text, 0, 0, 0x1021, 0xFFFF, &a, &b);
  EXPECT_EQ(a | b, 0);
}

TEST_F(HfeCells, Overheads) {
  std::int32_t header = 0, sector = 0;
  ASSERT_TRUE(EstimateHfeSectorOverhead(ctx, 0, 0, &header, &sector).ok());
  EXPECT_EQ(sector, 174);
  EXPECT_EQ(header, 296);
  ASSERT_TRUE(EstimateHfeSectorOverhead(ctx, 3, 0, &header, &sector).ok());
  EXPECT_EQ(sector, 45);
  EXPECT_EQ(header, 20);
  EXPECT_EQ(ListHfeTypesOfEncoding(ctx, 0, 0, 0), 4);
  EXPECT_EQ(ListHfeTypesOfEncoding(ctx, 3, 1, 1), kImageTypeEmuIIHxcImage);
  EXPECT_EQ(ListHfeTypesOfEncoding(ctx, 1, 1, 0), kImageTypeNone);
}

TEST_F(HfeCells, SectorSizeCodes) {
  struct Case {
    int direction;
    std::uint8_t code;
    std::int32_t size;
  };
  for (const Case c : {Case{1, 2, 512}, Case{1, 3, 1024}, Case{1, 7, 16384}, Case{1, 255, 1000},
                       Case{0, 0, 128}, Case{0, 8, 0}}) {
    // The output side starts with a value that no case expects (code 0 or size -1), so a call that
    // writes nothing fails. Code 255 marks a size without a code, size 0 a code without a size.
    std::uint8_t code = c.direction == 0 ? c.code : 0;
    std::int32_t size = c.direction == 1 ? c.size : -1;
    ConvertSectorSizeCode(ctx, c.direction, &code, &size);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(size, c.size);
  }
}

TEST_F(HfeCells, LayoutsAndParts) {
  HfeTrackLayout layout;
  EXPECT_EQ(GetHfeTrackLayout(ctx, kImageTypeEmaxIFloppyImage, 0, 0, layout).code, 2176);
  ASSERT_TRUE(GetHfeTrackLayout(ctx, kImageTypeEmaxIHxcImage, 0, 0, layout).ok());
  std::vector<std::uint8_t> bytes, masks;
  int count = 0;
  ASSERT_TRUE(BuildHfeTrackPart(ctx, layout, kHfePartIdField, {3, 1, 7, 512}, 0, nullptr, &bytes, &masks, &count).ok());
  ASSERT_EQ(count, 44);
  // Skips the 12 zero bytes before the sync. The CRC covers the syncs, the mark 0xFE and the four
  // ID bytes; size 512 is stored as code 2.
  const std::vector<std::uint8_t> id(bytes.begin() + 12, bytes.begin() + 22);
  std::uint8_t a = 0, b = 0;
  ComputeCrc16(ctx, id.data(), 8, 0, 0x1021, 0xFFFF, &a, &b);
  EXPECT_EQ(id, (std::vector<std::uint8_t>{0xA1, 0xA1, 0xA1, 0xFE, 3, 1, 7, 2, a, b}));
  EXPECT_EQ(masks[12], 0x0A);
  EXPECT_EQ(masks[15], 0xFF);
  std::vector<std::uint8_t> data(512, 0x11);
  bytes.clear();
  ASSERT_TRUE(
      BuildHfeTrackPart(ctx, layout, kHfePartDataField, {0, 0, 0, 512}, 0, data.data(), &bytes, nullptr, &count).ok());
  EXPECT_EQ(count, 560);
  EXPECT_EQ(BuildHfeTrackPart(ctx, layout, kHfePartDataField, {0, 0, 0, 512}, 0, nullptr, &bytes, nullptr, &count).code,
            2177);
  // The E-mu FM ID field carries one byte.
  ASSERT_TRUE(GetHfeTrackLayout(ctx, kImageTypeEmuIHxcImage, 2, 0, layout).ok());
  // The builder appends to its outputs, so they must be emptied before a whole-vector comparison.
  bytes.clear();
  ASSERT_TRUE(
      BuildHfeTrackPart(ctx, layout, kHfePartIdField, {5, -1, -1, -1}, 0, nullptr, &bytes, nullptr, &count).ok());
  // The CRC covers only the byte 5 and not the marks: 0x03C0, stored low byte first.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0, 0, 0xFA, 0x96, 5, 0xC0, 0x03, 0, 0, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // The Akai track start carries the index mark.
  ASSERT_TRUE(GetHfeTrackLayout(ctx, kImageTypeAkaiHxcImage, 0, 0, layout).ok());
  EXPECT_EQ(layout.gap3Length, 86);
  bytes.clear();
  ASSERT_TRUE(
      BuildHfeTrackPart(ctx, layout, kHfePartTrackStart, {0, 0, 0, 0}, 0, nullptr, &bytes, nullptr, &count).ok());
  EXPECT_EQ(count, 230 + 12 + 4 + 50);
  EXPECT_EQ(bytes[242], 0xC2);
  EXPECT_EQ(bytes[245], 0xFC);
}

// Asked for no bytes and no masks, a part gives the same count as when it is built.
TEST_F(HfeCells, PartCountWithoutOutputs) {
  struct Case {
    ImageType type;
    std::int32_t variant;
    int part, cylinder, head, sector, size, fill;
  };
  const Case cases[] = {
      {kImageTypeEmaxIHxcImage, 0, kHfePartTrackStart, 0, 0, 0, 0, 0},
      {kImageTypeAkaiHxcImage, 1, kHfePartTrackStart, 0, 0, 0, 0, 0},
      {kImageTypeEmaxIHxcImage, 0, kHfePartIdField, 3, 1, 7, 512, 0},
      {kImageTypeEmuIHxcImage, 2, kHfePartIdField, 5, -1, -1, -1, 0},
      {kImageTypeAkaiHxcImage, 0, kHfePartDataField, 0, 0, 0, 1024, 0},
      {kImageTypeEmuIIHxcImage, 0, kHfePartDataField, 0, 0, 0, 3584, 0},
      {kImageTypeEmuIIIOsHxcImage, 0, kHfePartFinalFill, 0, 0, 0, 0, 37}};
  // As long as the largest data field among the cases, so one buffer serves them all.
  const std::vector<std::uint8_t> data(3584, 0x5A);
  for (const Case& c : cases) {
    HfeTrackLayout layout;
    ASSERT_TRUE(GetHfeTrackLayout(ctx, c.type, c.variant, 0, layout).ok());
    // New for each case: bytes left from an earlier part would make the size differ from the
    // count.
    std::vector<std::uint8_t> bytes, masks;
    int built = -1, counted = -1;
    ASSERT_TRUE(BuildHfeTrackPart(ctx, layout, c.part, {c.cylinder, c.head, c.sector, c.size}, c.fill, data.data(),
                                  &bytes, &masks, &built)
                    .ok());
    ASSERT_TRUE(BuildHfeTrackPart(ctx, layout, c.part, {c.cylinder, c.head, c.sector, c.size}, c.fill, data.data(),
                                  nullptr, nullptr, &counted)
                    .ok());
    EXPECT_EQ(counted, built) << c.type << "/" << c.part;
    EXPECT_EQ(static_cast<std::size_t>(built), bytes.size());
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Bit-at-a-time forms of the coders, as the cells and CRC are defined.
std::uint16_t ReferenceCrc(const std::vector<std::uint8_t>& bytes, bool reflected, std::uint16_t polynomial,
                           std::uint16_t initial) {
  // Both forms run through one left-shifting register; reflection is done by reversing bits on the
  // way in and out.
  unsigned reg = initial;
  for (const std::uint8_t byte : bytes) {
    reg ^= static_cast<unsigned>(reflected ? BitReverseTable[byte] : byte) << 8;
    for (int k = 0; k < 8; ++k) reg = (reg & 0x8000u) != 0 ? ((reg << 1) ^ polynomial) & 0xFFFFu : (reg << 1) & 0xFFFFu;
  }
  // Reversing each half without swapping them puts the low byte first, as ComputeCrc16 does:
  // register 0xBCDD becomes 0x3DBB.
  if (reflected) return static_cast<std::uint16_t>(BitReverseTable[reg >> 8] << 8 | BitReverseTable[reg & 0xFF]);
  return static_cast<std::uint16_t>(reg);
}

std::vector<std::uint8_t> Unpacked(const std::vector<std::uint8_t>& packed, int cellCount) {
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(cellCount));
  for (int i = 0; i < cellCount; ++i) cells[static_cast<std::size_t>(i)] = (packed[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1;
  return cells;
}

TEST(HfeCellCoders, FastFormsGiveTheResultsOfTheCellByCellForms) {
  CallContext ctx;
  // The fixed seed repeats the same sequence on each run, so a round number in a failure message
  // can be reproduced.
  std::mt19937 random(7);
  auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
  for (int round = 0; round < 300; ++round) {
    // CRC of every form and length, the tables' polynomials and another.
    std::vector<std::uint8_t> bytes(random() % 40);
    for (std::uint8_t& b : bytes) b = byte();
    for (const std::uint16_t polynomial : {std::uint16_t{0x1021}, std::uint16_t{0x8005}, std::uint16_t{0x3D65}})
      for (const bool reflected : {false, true}) {
        std::uint8_t first = 0, second = 0;
        const std::uint16_t initial = static_cast<std::uint16_t>(random());
        ComputeCrc16(ctx, bytes.data(), static_cast<int>(bytes.size()), reflected ? 1 : 0, polynomial, initial, &first,
                     &second);
        // The reference would return the initial value for no bytes, while ComputeCrc16 gives 0.
        const std::uint16_t want = bytes.empty() ? 0 : ReferenceCrc(bytes, reflected, polynomial, initial);
        ASSERT_EQ(first << 8 | second, want) << round;
      }
    // MFM encoding against the word-after-word rule.
    std::vector<std::uint8_t> masks(bytes.size());
    for (std::uint8_t& m : masks) m = random() % 4 == 0 ? byte() : 0xFF;
    const int previous = static_cast<int>(random() % 2);
    std::vector<std::uint8_t> cells(2 * bytes.size() + 1);
    int lastBit = -1;
    EncodeMfmBytes(ctx, bytes.data(), masks.data(), static_cast<int>(bytes.size()), previous, cells.data(), &lastBit,
                   nullptr);
    int bit = previous;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      std::uint16_t word = static_cast<std::uint16_t>(MfmCellTable[bytes[i]] & FmCellTable[masks[i]]);
      // A set first clock means the first data bit is 0, so clearing the top two cells removes
      // just the clock.
      if (bit == 1 && (word & 0x8000u) != 0) word &= 0x3FFFu;
      bit = word & 1;
      ASSERT_EQ(cells[2 * i] << 8 | cells[2 * i + 1], word) << round << " " << i;
    }
    // Also holds for no bytes: the previous bit must then come back as the last one.
    ASSERT_EQ(lastBit, bit);

    // Packed cells: random ones (rule breaks everywhere) and MFM ones with syncs.
    const int cellCount = 1 + static_cast<int>(random() % 1200);
    std::vector<std::uint8_t> packed(static_cast<std::size_t>((cellCount + 7) / 8)); // exactly: reads beyond it show
    if (round % 2 == 0) {
      for (std::uint8_t& b : packed) b = byte();
    } else {
      // One data byte more than half the packed size, so the shift below can always read the
      // following MFM byte.
      std::vector<std::uint8_t> data(packed.size() / 2 + 1), clock(data.size(), 0xFF);
      for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = random() % 8 == 0 ? 0xA1 : byte();
        if (data[i] == 0xA1) clock[i] = 0x0A;
      }
      std::vector<std::uint8_t> mfm(2 * data.size());
      EncodeMfmBytes(ctx, data.data(), clock.data(), static_cast<int>(data.size()), 0, mfm.data(), nullptr, nullptr);
      // A shift of a few cells puts the bytes off the byte grid.
      const int shift = static_cast<int>(random() % 8);
      for (std::size_t i = 0; i < packed.size(); ++i)
        packed[i] = static_cast<std::uint8_t>((mfm[i] << shift | (i + 1 < mfm.size() ? mfm[i + 1] >> (8 - shift) : 0)) & 0xFF);
    }
    const std::vector<std::uint8_t> array = Unpacked(packed, cellCount);
    int status = -1;
    const int from = static_cast<int>(random() % static_cast<unsigned>(cellCount));
    ASSERT_EQ(UnpackCellBits(ctx, packed.data(), cellCount, from, &status),
              std::vector<std::uint8_t>(array.begin() + from, array.end()));
    for (int trial = 0; trial < 20; ++trial) {
      // May lie up to three cells past the end, so the range refusals are compared too.
      const int start = static_cast<int>(random() % static_cast<unsigned>(cellCount + 4));
      const int count = static_cast<int>(random() % 80);
      std::vector<std::uint8_t> a(static_cast<std::size_t>(count) + 1), b(a.size());
      int sa = -1, sb = -1;
      const int ra = DecodeMfmBytes(ctx, array.data(), cellCount, start, count, a.data(), &sa);
      const int rb = DecodeMfmPackedBytes(ctx, packed.data(), cellCount, start, count, b.data(), &sb);
      ASSERT_EQ(rb, ra) << round << " " << start << " " << count;
      ASSERT_EQ(sb, sa);
      // After a failure only result and status must agree; the output bytes are left unchecked.
      if (ra >= 0) {
        ASSERT_EQ(b, a);
      }
    }
    const std::uint8_t sync[3] = {0xA1, 0xA1, 0xA1}, syncMasks[3] = {0x0A, 0x0A, 0x0A};
    std::uint8_t pattern[8] = {};
    EncodeMfmBytes(ctx, sync, syncMasks, 3, 0, pattern, nullptr, nullptr);
    // 48 must come first: the other lengths overwrite the sync pattern. 20 and 9 end inside a
    // byte, so the unused low bits must not affect the match.
    for (const int patternCells : {48, 16, 20, 56, 9, 64}) {
      if (patternCells != 48) std::memcpy(pattern, packed.data(), std::min<std::size_t>(8, packed.size()));
      for (int trial = 0; trial < 5; ++trial) {
        const int start = static_cast<int>(random() % static_cast<unsigned>(cellCount + 2));
        int sa = -1, sb = -1;
        const int ra = FindCellPattern(ctx, array.data(), cellCount, kHfeCellArray, pattern, patternCells, start, &sa);
        const int rb = FindCellPattern(ctx, packed.data(), cellCount, kHfePackedCells, pattern, patternCells, start, &sb);
        ASSERT_EQ(rb, ra) << round << " " << patternCells << " " << start;
        ASSERT_EQ(sb, sa);
      }
    }
  }
}

} // namespace
} // namespace qorv
