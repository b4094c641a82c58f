#include <gtest/gtest.h>

#include <vector>

#include "catalogue/image_types.h"
#include "media/hfe_cells.h"
#include "media/hfe_codec.h"
#include "media/hfe_plan.h"

namespace qorv {
namespace {

// A patterned image: no two sectors alike.
std::vector<std::uint8_t> Pattern(std::size_t n, unsigned seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * seed + i / 512 + seed);
  return v;
}

class HfeCodec : public ::testing::Test {
protected:
  std::unique_ptr<HfeImageState> State(ImageType type, std::int32_t variant = -1) {
    return NewHfeImageState(ctx, 1, type, variant, -1);
  }

  // The HFE bytes of `tracks` tracks from `first` and their track span.
  std::vector<std::uint8_t> Encode(const HfeImageState& s, const std::vector<std::uint8_t>& data,
                                   std::uint32_t first, std::uint32_t* written = nullptr) {
    const std::uint32_t trackData = static_cast<std::uint32_t>(s.meta->trackList[0].dataBytes);
    const std::uint32_t tracks = static_cast<std::uint32_t>(data.size()) / trackData;
    std::vector<std::uint8_t> hfe(tracks * RoundedBlock(s));
    std::uint32_t out = 0, consumed = 0;
    std::int32_t reason = 0;
    const ResultRecord r = EncodeHfeTrackRange(ctx, &s, data.data(), static_cast<std::uint32_t>(data.size()), first,
                                               hfe.data(), static_cast<std::uint32_t>(hfe.size()), &out, &consumed,
                                               &reason);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(consumed, data.size());
    EXPECT_EQ(reason, 1);
    if (written != nullptr) *written = out;
    return hfe;
  }

  static std::uint32_t RoundedBlock(const HfeImageState& s) {
    return static_cast<std::uint32_t>((s.meta->trackList[0].length + 511) / 512 * 512);
  }

  // Packed MFM cells of a side of an Emax track 0 with the given sector
  // numbers; `idCrcFlip` flips bits of the ID CRC of the sector at that slot.
  std::vector<std::uint8_t> MfmSide(const std::vector<int>& numbers, int cylinder, int slotToSpoil = -1,
                                    int crcBytesToSpoil = 0) {
    HfeTrackLayout layout;
    GetHfeTrackLayout(ctx, kImageTypeEmaxIHxcImage, 0, 0, layout);
    std::vector<std::uint8_t> bytes, masks;
    int count = 0;
    BuildHfeTrackPart(ctx, layout, kHfePartTrackStart, {0, 0, 0, 0}, 0, nullptr, &bytes, &masks, &count);
    const std::vector<std::uint8_t> data = Pattern(512 * 10, 3);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const std::size_t idStart = bytes.size();
      BuildHfeTrackPart(ctx, layout, kHfePartIdField, {cylinder, 0, numbers[i], 512}, 0, nullptr, &bytes, &masks,
                        &count);
      if (static_cast<int>(i) == slotToSpoil) {
        if (crcBytesToSpoil >= 1) bytes[idStart + 20] ^= 0x10;
        if (crcBytesToSpoil >= 2) bytes[idStart + 21] ^= 0x10;
      }
      BuildHfeTrackPart(ctx, layout, kHfePartDataField, {0, 0, 0, 512}, 0, data.data() + 512 * (numbers[i] - 1), &bytes,
                        &masks, &count);
    }
    const int fill = (12544 - 2 * static_cast<int>(bytes.size())) / 2;
    BuildHfeTrackPart(ctx, layout, kHfePartFinalFill, {0, 0, 0, 0}, fill, nullptr, &bytes, &masks, &count);
    std::vector<std::uint8_t> cells(12544);
    EncodeMfmBytes(ctx, bytes.data(), masks.data(), static_cast<int>(bytes.size()), 0, cells.data(), nullptr, nullptr);
    return cells;
  }

  // Decodes a hand-made side 0 of track 0 of an Emax image.
  std::int32_t DecodeSide(const std::vector<std::uint8_t>& cells, std::string* text = nullptr,
                          std::int32_t* weak = nullptr) {
    auto s = State(kImageTypeEmaxIHxcImage);
    HfeTrackSide side;
    InitHfeTrackSide(ctx, 1, kImageTypeEmaxIHxcImage, 0, 0, 0, 0, 2, s->meta.get(), &side);
    side.cells = cells;
    std::vector<std::uint8_t> out(5120);
    std::int32_t bytes = 0, outcome = -1;
    std::string t;
    EXPECT_TRUE(DecodeHfeTrackSide(ctx, s.get(), &side, out.data(), &bytes, &outcome, &t).ok());
    if (text != nullptr) *text = t;
    if (weak != nullptr) *weak = side.weakCrcCount;
    return outcome;
  }

  CallContext ctx;
};

TEST_F(HfeCodec, SectorOrder) {
  std::int32_t slotOf[10], at[10];
  BuildSectorOrder(ctx, 0, 2, 0, 2, 10, 0, 0, slotOf, at);
  EXPECT_EQ(at[0], 0);
  BuildSectorOrder(ctx, 0, 2, 0, 2, 10, 0, 1, slotOf, at);
  EXPECT_EQ(at[0] + 1, 9); // track 0 side 1 starts with sector number 9
  EXPECT_EQ(slotOf[8], 0);
  BuildSectorOrder(ctx, 0, 2, 0, 2, 10, 3, 1, slotOf, at);
  EXPECT_EQ(at[0], (10 - 14 % 10) % 10);
  // Akai high density: both sides of a track shift by (track + 1) * 4.
  BuildSectorOrder(ctx, 0, 4, 2, 2, 10, 0, 0, slotOf, at);
  EXPECT_EQ(at[0], 6);
  BuildSectorOrder(ctx, 0, 4, 2, 2, 10, 0, 1, slotOf, at);
  EXPECT_EQ(at[0], 6);
  // Without skew slot equals sector; interleave 1 skips a slot.
  BuildSectorOrder(ctx, 0, 0, 0, 2, 5, 7, 1, slotOf, at);
  EXPECT_EQ(std::vector<std::int32_t>(at, at + 5), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  BuildSectorOrder(ctx, 1, 0, 0, 2, 5, 0, 0, slotOf, at);
  EXPECT_EQ(std::vector<std::int32_t>(slotOf, slotOf + 5), (std::vector<std::int32_t>{0, 2, 4, 1, 3}));
}

TEST_F(HfeCodec, RoundTripEveryType) {
  struct Case {
    ImageType type;
    std::int32_t variant;
  };
  for (const Case c : {Case{kImageTypeEmuIHxcImage, 2}, Case{kImageTypeEmuIIHxcImage, 0},
                       Case{kImageTypeEmaxIHxcImage, 0}, Case{kImageTypeEmaxIIHxcImage, 0},
                       Case{kImageTypeAkaiHxcImage, 0}, Case{kImageTypeAkaiHxcImage, 1},
                       Case{kImageTypeEmuIIIOsHxcImage, 0}}) {
    auto s = State(c.type, c.variant);
    const std::uint32_t trackData = static_cast<std::uint32_t>(s->meta->trackList[0].dataBytes);
    const std::vector<std::uint8_t> data = Pattern(trackData * 3, static_cast<unsigned>(c.type));
    std::uint32_t written = 0;
    const std::vector<std::uint8_t> hfe = Encode(*s, data, 5, &written);
    EXPECT_EQ(written, hfe.size()) << c.type;
    std::vector<std::uint8_t> back(data.size(), 0);
    std::uint32_t copied = 0;
    std::int32_t reason = 0;
    const ResultRecord r = DecodeHfeTrack(ctx, s.get(), hfe.data(), static_cast<std::uint32_t>(hfe.size()), 5, 0,
                                          static_cast<std::uint32_t>(back.size()), back.data(), &copied, &reason);
    ASSERT_TRUE(r.ok()) << c.type << r.text;
    EXPECT_EQ(copied, data.size());
    EXPECT_EQ(back, data) << c.type;
    EXPECT_EQ(PeekHfeDecodeStatus(ctx, s.get()), 0);
    // A window inside the run.
    std::vector<std::uint8_t> window(700);
    ASSERT_TRUE(DecodeHfeTrack(ctx, s.get(), hfe.data(), static_cast<std::uint32_t>(hfe.size()), 5, trackData - 300,
                               700, window.data(), &copied, &reason).ok());
    EXPECT_EQ(copied, 700u);
    EXPECT_TRUE(std::equal(window.begin(), window.end(), data.begin() + trackData - 300)) << c.type;
  }
}

TEST_F(HfeCodec, OneStateDecodesRunAfterRun) {
  // A state keeps its decode buffers from run to run: each run, good or
  // spoilt, longer or shorter than the one before, decodes as with a fresh state.
  struct Case {
    ImageType type;
    std::int32_t variant;
  };
  for (const Case c : {Case{kImageTypeEmuIHxcImage, 2}, Case{kImageTypeEmuIIHxcImage, 0},
                       Case{kImageTypeEmaxIHxcImage, 0}, Case{kImageTypeEmaxIIHxcImage, 0},
                       Case{kImageTypeAkaiHxcImage, 0}, Case{kImageTypeAkaiHxcImage, 1},
                       Case{kImageTypeEmuIIIOsHxcImage, 0}}) {
    auto kept = State(c.type, c.variant);
    const std::uint32_t trackData = static_cast<std::uint32_t>(kept->meta->trackList[0].dataBytes);
    const std::vector<std::uint8_t> three = Encode(*kept, Pattern(trackData * 3, 5), 5);
    const std::vector<std::uint8_t> one = Encode(*kept, Pattern(trackData, 9), 2);
    std::vector<std::uint8_t> spoilt = three;
    spoilt[RoundedBlock(*kept) + 2600] ^= 0x5A; // in the data cells of track 6, side 0
    struct Run {
      const std::vector<std::uint8_t>* hfe;
      std::uint32_t first;
    };
    for (const Run run : {Run{&three, 5}, Run{&one, 2}, Run{&spoilt, 5}, Run{&one, 2}, Run{&three, 5}}) {
      auto fresh = State(c.type, c.variant);
      std::vector<std::uint8_t> a(trackData * 3, 0xEE), b(trackData * 3, 0xEE);
      std::uint32_t copiedA = 0, copiedB = 0;
      std::int32_t reasonA = 0, reasonB = 0;
      const auto size = static_cast<std::uint32_t>(run.hfe->size());
      ClearHfeDecodeStatus(ctx, kept.get());
      const ResultRecord ra = DecodeHfeTrack(ctx, kept.get(), run.hfe->data(), size, run.first, 0,
                                             static_cast<std::uint32_t>(a.size()), a.data(), &copiedA, &reasonA);
      const ResultRecord rb = DecodeHfeTrack(ctx, fresh.get(), run.hfe->data(), size, run.first, 0,
                                             static_cast<std::uint32_t>(b.size()), b.data(), &copiedB, &reasonB);
      EXPECT_EQ(ra.code, rb.code) << c.type;
      EXPECT_EQ(ra.text, rb.text) << c.type;
      EXPECT_EQ(copiedA, copiedB) << c.type;
      EXPECT_EQ(reasonA, reasonB) << c.type;
      EXPECT_EQ(a, b) << c.type;
      EXPECT_EQ(PeekHfeDecodeStatus(ctx, kept.get()), PeekHfeDecodeStatus(ctx, fresh.get())) << c.type;
    }
    // The good run after all that still gives its data.
    std::vector<std::uint8_t> back(trackData * 3);
    std::uint32_t copied = 0;
    std::int32_t reason = 0;
    ASSERT_TRUE(DecodeHfeTrack(ctx, kept.get(), three.data(), static_cast<std::uint32_t>(three.size()), 5, 0,
                               static_cast<std::uint32_t>(back.size()), back.data(), &copied, &reason).ok());
    EXPECT_EQ(back, Pattern(trackData * 3, 5)) << c.type;
  }
}

TEST_F(HfeCodec, SectorCellsOfASide) {
  // A side cut right after its last data field's CRC still decodes; one cell
  // byte less does not.
  struct Case {
    ImageType type;
    std::int32_t variant;
  };
  for (const Case c : {Case{kImageTypeEmuIHxcImage, 2}, Case{kImageTypeEmuIIHxcImage, 0},
                       Case{kImageTypeEmaxIHxcImage, 0}, Case{kImageTypeEmaxIIHxcImage, 0},
                       Case{kImageTypeAkaiHxcImage, 0}, Case{kImageTypeAkaiHxcImage, 1},
                       Case{kImageTypeEmuIIIOsHxcImage, 0}}) {
    auto s = State(c.type, c.variant);
    std::int32_t needed = 0;
    ASSERT_TRUE(GetHfeSectorCellBytes(ctx, c.type, c.variant, &needed).ok());
    EXPECT_LT(needed, s->params.cellBytesPerSide) << c.type;
    HfeTrackSide side;
    InitHfeTrackSide(ctx, kHfeSideWithCells, c.type, c.variant, 0, 3, 0, s->meta->sideCount, s->meta.get(), &side);
    const std::vector<std::uint8_t> data = Pattern(static_cast<std::size_t>(side.dataBytes), 5);
    std::int32_t encoded = 0, outcome = 0;
    std::string text;
    ASSERT_TRUE(EncodeHfeTrack(ctx, s.get(), &side, data.data(), side.dataBytes, &encoded, &outcome, &text).ok());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(side.dataBytes));
    std::int32_t bytes = 0;
    side.cellBytes = needed;
    ASSERT_TRUE(DecodeHfeTrackSide(ctx, s.get(), &side, out.data(), &bytes, &outcome, &text).ok());
    EXPECT_EQ(outcome, kHfeSideDone) << c.type;
    EXPECT_EQ(out, data) << c.type;
    side.cellBytes = needed - 1;
    ASSERT_TRUE(DecodeHfeTrackSide(ctx, s.get(), &side, out.data(), &bytes, &outcome, &text).ok());
    EXPECT_NE(outcome, kHfeSideDone) << c.type;
  }
}

TEST_F(HfeCodec, SingleSidedHalvesAreZero) {
  auto s = State(kImageTypeEmuIHxcImage);
  const std::vector<std::uint8_t> hfe = Encode(*s, Pattern(3584, 9), 0);
  ASSERT_EQ(hfe.size(), 31744u);
  for (std::size_t block = 0; block < 62; ++block)
    for (std::size_t i = 256; i < 512; ++i) ASSERT_EQ(hfe[block * 512 + i], 0) << block;
}

TEST_F(HfeCodec, EmuFmSideFillsItsBufferExactly) {
  // Cells before the final fill: 116880 (type 45) and 116896 (type 44); the
  // fill of 0xFF bytes (316 with a last half byte, or 315) ends the buffer.
  for (const ImageType type : {kImageTypeEmuIIHxcImage, kImageTypeEmuIHxcImage}) {
    auto s = State(type);
    HfeTrackSide side;
    InitHfeTrackSide(ctx, 1, type, s->variant, 0, 0, 0, s->meta->sideCount, s->meta.get(), &side);
    ASSERT_EQ(side.bufferBytes, 15872);
    const std::vector<std::uint8_t> data = Pattern(3584, 5);
    std::int32_t encoded = 0, outcome = 0;
    std::string text;
    ASSERT_TRUE(EncodeHfeTrack(ctx, s.get(), &side, data.data(), 3584, &encoded, &outcome, &text).ok());
    EXPECT_EQ(outcome, kHfeSideDone);
    EXPECT_EQ(encoded, 3584);
    // The two zero trailer bytes after the data CRC, then 0xFF to the end.
    const int gap3At = (type == 45 ? 116880 : 116896) / 8 - 20 * 4;
    for (int i = gap3At - 8; i < gap3At; ++i) EXPECT_EQ(side.cells[static_cast<std::size_t>(i)], 0x44) << type;
    for (int i = gap3At; i < 15872; ++i) ASSERT_EQ(side.cells[static_cast<std::size_t>(i)], 0x55) << type << " " << i;
  }
}

TEST_F(HfeCodec, MfmSideLayout) {
  auto s = State(kImageTypeEmaxIHxcImage);
  const std::vector<std::uint8_t> hfe = Encode(*s, Pattern(10240, 7), 0);
  ASSERT_EQ(hfe.size(), 25088u);
  // 32 gap bytes of 0x4E after a 0 bit: 0x9254 then 0x9254 (the last bit is 0).
  EXPECT_EQ(BitReverseTable[hfe[0]], 0x92);
  EXPECT_EQ(BitReverseTable[hfe[1]], 0x54);
  // The first sync of side 1 sits where side 0's does: after 32 gap and 12 zero bytes.
  EXPECT_EQ(BitReverseTable[hfe[256 + 88]], 0x44);
  EXPECT_EQ(BitReverseTable[hfe[256 + 89]], 0x89);
}

TEST_F(HfeCodec, RunLengthsMustBeWholeTracks) {
  auto s = State(kImageTypeEmaxIHxcImage);
  std::vector<std::uint8_t> hfe(25088 * 5 / 2);
  std::vector<std::uint8_t> out(100);
  std::uint32_t copied = 0;
  std::int32_t reason = 0;
  const ResultRecord r = DecodeHfeTrack(ctx, s.get(), hfe.data(), static_cast<std::uint32_t>(hfe.size()), 0, 0, 100,
                                        out.data(), &copied, &reason);
  EXPECT_EQ(r.code, 2124);
  EXPECT_EQ(reason, 2);
  const std::vector<std::uint8_t> data(15000, 1);
  std::vector<std::uint8_t> buffer(25088 * 2);
  std::uint32_t written = 0, consumed = 0;
  const ResultRecord e = EncodeHfeTrackRange(ctx, s.get(), data.data(), 15000, 0, buffer.data(),
                                             static_cast<std::uint32_t>(buffer.size()), &written, &consumed, &reason);
  EXPECT_EQ(e.code, 2157);
  EXPECT_EQ(e.text, " Inconsistency error. Input data for HxC encoder is invalid. Reasoncode is 3.0.80.15000.5120.2");
  // Room for one track only.
  const std::vector<std::uint8_t> two(20480, 1);
  EXPECT_EQ(EncodeHfeTrackRange(ctx, s.get(), two.data(), 20480, 0, buffer.data(), 25088, &written, &consumed,
                                &reason).code,
            2157);
  EXPECT_EQ(EncodeHfeTrackRange(ctx, s.get(), two.data(), 20480, 79, buffer.data(),
                                static_cast<std::uint32_t>(buffer.size()), &written, &consumed, &reason).code,
            2157);
}

TEST_F(HfeCodec, DecodingFaults) {
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(DecodeSide(MfmSide(all, 0)), kHfeSideDone);
  // A duplicate sector 3 in place of sector 4.
  EXPECT_EQ(DecodeSide(MfmSide({1, 2, 3, 3, 5, 6, 7, 8, 9, 10}, 0)), kHfeDataNotFound);
  // One wrong ID CRC byte is tolerated, and counted.
  std::int32_t weak = 0;
  EXPECT_EQ(DecodeSide(MfmSide(all, 0, 2, 1), nullptr, &weak), kHfeSideDone);
  EXPECT_EQ(weak, 1);
  // Both wrong: that ID is skipped and the search runs out.
  std::string text;
  EXPECT_EQ(DecodeSide(MfmSide(all, 0, 2, 2), &text), kHfeHeaderNotFound);
  EXPECT_EQ(text, "Sector header not found or incorrect (disk image formatted incorrectly)");
  // Cells that break the MFM rule inside an ID make a bad ID, not an internal error.
  std::vector<std::uint8_t> broken = MfmSide(all, 0);
  broken[2 * (32 + 604 * 3 + 16)] = 0xFF; // the cylinder byte of the fourth ID
  EXPECT_EQ(DecodeSide(broken, &text), kHfeHeaderNotFound);
  // IDs of another cylinder are remembered for the message.
  EXPECT_EQ(DecodeSide(MfmSide({1, 2}, 5), &text), kHfeHeaderNotFound);
  EXPECT_EQ(text, "Sector header not found or incorrect (disk image formatted incorrectly, reasoncode is 5/0/2/2)");
}

TEST_F(HfeCodec, DecodeStatusOfARun) {
  auto s = State(kImageTypeEmaxIHxcImage);
  std::vector<std::uint8_t> hfe = Encode(*s, Pattern(10240, 3), 0);
  // Side 0 replaced by a hand-made side: one ID with a single wrong CRC byte.
  auto place = [&](const std::vector<std::uint8_t>& cells) {
    for (std::size_t i = 0; i < 12544; ++i) hfe[(i / 256) * 512 + i % 256] = BitReverseTable[cells[i]];
  };
  place(MfmSide({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 4, 1));
  std::vector<std::uint8_t> out(10240);
  std::uint32_t copied = 0;
  std::int32_t reason = 0;
  ASSERT_TRUE(DecodeHfeTrack(ctx, s.get(), hfe.data(), 25088, 0, 0, 10240, out.data(), &copied, &reason).ok());
  EXPECT_EQ(copied, 10240u);
  EXPECT_EQ(out, Pattern(10240, 3));
  EXPECT_EQ(GetHfeDecodeStatus(ctx, s.get(), kHfeStatusKeep), 304);
  EXPECT_EQ(GetHfeDecodeStatus(ctx, s.get(), kHfeStatusTake), 304);
  EXPECT_EQ(GetHfeDecodeStatus(ctx, s.get(), kHfeStatusKeep), 0);
  // The status belongs to the image: another image's decoding leaves it alone.
  auto other = State(kImageTypeEmaxIHxcImage);
  SetHfeDecodeStatus(ctx, other.get(), kHfeStatusSet, kHfeDataCrcError);
  EXPECT_EQ(PeekHfeDecodeStatus(ctx, s.get()), 0);
  EXPECT_EQ(PeekHfeDecodeStatus(ctx, other.get()), 303);
  EXPECT_EQ(PeekHfeDecodeStatus(ctx, nullptr), 0);
  // A duplicate sector fails the run with the side's outcome.
  place(MfmSide({1, 2, 3, 3, 5, 6, 7, 8, 9, 10}, 0));
  const ResultRecord r = DecodeHfeTrack(ctx, s.get(), hfe.data(), 25088, 0, 0, 10240, out.data(), &copied, &reason);
  EXPECT_EQ(r.code, 2132);
  EXPECT_EQ(reason, 102);
  EXPECT_EQ(r.text, " HxC data error: Sector data not found (disk image formatted incorrectly). Reasoncode is 102");
  EXPECT_EQ(PeekHfeDecodeStatus(ctx, s.get()), 302);
  SetHfeDecodeStatus(ctx, s.get(), kHfeStatusClear, 103);
  EXPECT_EQ(PeekHfeDecodeStatus(ctx, s.get()), 0);
}

TEST_F(HfeCodec, MfmSideThatDoesNotFitIsRefused) {
  // A side buffer too small for its layout: no byte is written beyond it.
  auto s = State(kImageTypeEmaxIHxcImage);
  HfeTrackSide side;
  InitHfeTrackSide(ctx, 1, kImageTypeEmaxIHxcImage, 0, 0, 0, 0, 2, s->meta.get(), &side);
  side.bufferBytes = 6144;
  side.cells.assign(6144, 0);
  const std::vector<std::uint8_t> data = Pattern(5120, 1);
  std::int32_t encoded = 0, outcome = -1;
  std::string text;
  const ResultRecord r = EncodeHfeTrack(ctx, s.get(), &side, data.data(), 5120, &encoded, &outcome, &text);
  EXPECT_EQ(r.code, 2164);
  EXPECT_EQ(r.text.rfind(" Track header data could not be encoded into HxC format. Reasoncode is 2/1/46/0/6104/6144/0", 0), 0u)
      << r.text;
  EXPECT_EQ(outcome, kHfeSideFailed);
  EXPECT_EQ(side.cells.size(), 6144u);
}

TEST_F(HfeCodec, EmuFmCrcError) {
  auto s = State(kImageTypeEmuIIHxcImage);
  std::vector<std::uint8_t> hfe = Encode(*s, Pattern(7168, 11), 0);
  // Flip one data bit of the first data byte of side 0: cells sit bit-reversed in the file.
  const std::size_t dataCell = 640 + 576 + 16 + 6 * 32 + 3;
  const std::size_t byte = dataCell / 8;
  hfe[(byte / 256) * 512 + byte % 256] ^= static_cast<std::uint8_t>(1u << (dataCell % 8));
  std::vector<std::uint8_t> out(7168);
  std::uint32_t copied = 0;
  std::int32_t reason = 0;
  const ResultRecord r = DecodeHfeTrack(ctx, s.get(), hfe.data(), static_cast<std::uint32_t>(hfe.size()), 0, 0, 7168,
                                        out.data(), &copied, &reason);
  EXPECT_EQ(r.code, 2132);
  EXPECT_EQ(reason, 103);
  EXPECT_EQ(r.text, " HxC data error: CRC error on track data. Reasoncode is 103");
}

} // namespace
} // namespace qorv
