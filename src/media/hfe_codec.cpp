/*
 * Turns the sector data of HFE disk images into track cells and back, for MFM sides and E-mu FM
 * sides. On the way in, a data range is split into track sides, each side is built part by part
 * into a packed cell buffer, and the buffers go out as bit-reversed 256-byte pieces. On the way
 * back the pieces are gathered into one side's cells, which are searched for sync patterns,
 * checked by CRC and copied out by sector. A side record carries cells, encoding and sector layout
 * between these steps, so it must be set up with cells before it is encoded or decoded. Damaged
 * data is told by an outcome code, internal errors by the result record.
 */
#include "media/hfe_codec.h"

#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "base/helpers.h"
#include "base/uncovered.h"
#include "catalogue/hfe_shapes.h"
#include "catalogue/image_types.h"
#include "media/hfe_cells.h"
#include "media/hfe_plan.h"

namespace qorv {

namespace {

// SetUpTrackSide cuts a layout's sector count to this before it copies sizes and offsets, so both
// vectors of a side record hold exactly sectorCount entries.
constexpr int kMaxSectors = 10;

// Either CRC byte matching accepts a field; `weak` tells that only one did.
bool CrcMatches(std::uint8_t first, std::uint8_t second, const std::uint8_t* stored, bool& weak) {
  // Computed 12 34 against stored 12 99 gives a true and b false: accepted, with weak set. When
  // neither byte matches, weak is false as well, so it means something only after a true return.
  const bool a = first == stored[0];
  const bool b = second == stored[1];
  weak = a != b;
  return a || b;
}

// ---- Encoding ----------------------------------------------------------------

// The cells of one side while it is encoded, packed as they are stored
// (earliest in bit 7). Every write is bounded by the side's buffer.
class SideWriter {
public:
  SideWriter(CallContext& ctx, const HfeTrackSide& side)
      : ctx_(ctx), side_(side), mfm_(side.encoding == kHfeEncodingMfm) {
    // The zeros matter for E-mu FM, where AppendFmBits only ORs nibbles in: a byte with old bits
    // would keep them.
    packed_.assign(static_cast<std::size_t>(side.bufferBytes), 0);
  }

  // The unit depends on the encoding: packed bytes for MFM, single cells for E-mu FM. used()
  // follows the same unit, so their difference is the room left, and EncodeHfeTrack divides it by
  // 2 or by 32 accordingly.
  int capacity() const { return mfm_ ? side_.bufferBytes : side_.bufferBytes * 8; }
  int used() const { return mfm_ ? bytes_ : cellPos_; }

  // Appends a part's bytes; false with the coder status, the position and the
  // byte that did not fit.
  bool Append(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& masks, int& status,
              std::uint8_t& failedByte) {
    status = 0;
    if (mfm_) {
      const int n = static_cast<int>(bytes.size());
      // A data byte becomes 16 cells, thus two packed bytes. EncodeMfmBytes is given no capacity,
      // so this test is what bounds its writes; a part that does not fit is refused whole, before
      // anything is written.
      if (bytes_ + 2 * n > side_.bufferBytes) {
        status = 1;
        failedByte = bytes.empty() ? 0 : bytes[0];
        return false;
      }
      // lastBit_ goes in and comes back: whether the first clock cell of a part is 1 depends on
      // the last data bit of the part before it, so parts must be appended in track order.
      EncodeMfmBytes(ctx_, bytes.data(), masks.data(), n, lastBit_, packed_.data() + bytes_, &lastBit_, nullptr);
      bytes_ += 2 * n;
      return true;
    }
    for (const std::uint8_t b : bytes) {
      // E-mu FM bytes go out least significant bit first, while AppendFmBits counts bit 0 as the
      // most significant, hence the reversal. The clock masks play no role here. Unlike the MFM
      // branch, bytes before the failing one stay written.
      if (!AppendFmBits(BitReverseTable[b], 0, 7, status)) {
        failedByte = b;
        return false;
      }
    }
    return true;
  }

  // The E-mu FM cells 0, 1, 0, bit of the bits first..last of the value (bit
  // 0 the most significant), with the statuses of EncodeEmuFmBits. Each bit
  // takes four cells, so every bit fills one half of a packed byte: a cell
  // array for the whole side, packed at the end, cost most of an encode.
  bool AppendFmBits(std::uint8_t value, int first, int last, int& status) {
    status = 0;
    const int room = capacity();
    // A side without a buffer takes the bits as a success and leaves the position where it was, as
    // EncodeEmuFmBits does without capacity.
    if (room <= 0) return true;
    if (first < 0 || last > 7 || first > last) {
      status = 2;
      return false;
    }
    if (cellPos_ < 0 || cellPos_ + 4 * (last - first + 1) > room) {
      status = 1;
      return false;
    }
    // cellPos_ moves in steps of four, so bit 2 of it tells which half of the packed byte is next.
    // For value 0x80 at position 0, the first bit gives nibble 5 in the high half and the second
    // gives nibble 4 in the low half: the byte becomes 0x54.
    for (int i = first; i <= last; ++i, cellPos_ += 4) {
      const unsigned nibble = 0x4u | ((value >> (7 - i)) & 1u);
      const unsigned shift = (cellPos_ & 4) != 0 ? 0u : 4u;
      packed_[static_cast<std::size_t>(cellPos_ >> 3)] |= static_cast<std::uint8_t>(nibble << shift);
    }
    return true;
  }

  // The cells; the writer is done with them.
  void Store(std::vector<std::uint8_t>& out) { out = std::move(packed_); }

private:
  CallContext& ctx_;
  // Borrowed, not copied: the record must outlive the writer. EncodeHfeTrack replaces the record's
  // cells through Store, but bufferBytes, which sets the limits here, stays as it was.
  const HfeTrackSide& side_;
  bool mfm_;
  std::vector<std::uint8_t> packed_;
  // Position in packed bytes, moved by MFM parts only; cellPos_ is its counterpart in cells for
  // E-mu FM. The one that does not belong to the encoding stays 0.
  int bytes_ = 0;
  int cellPos_ = 0;
  // Starts at 0, so the first byte of a side is encoded as if a 0 data bit came before it.
  int lastBit_ = 0;
};

// The stage names the step that ran out of room: 1 track start, 2 ID field, 3 the half-byte tail
// after an ID field, 4 data field, 5 final fill. Stage 3 has its own result code, whose text has
// no place for the byte. Position and capacity are in the writer's unit.
ResultRecord CoderFailure(int stage, int status, const HfeTrackSide& side, int position, int capacity,
                          std::uint8_t byte) {
  if (stage == 3)
    return MakeResult(kHfeHeaderNotEncodedNoRoom,
                      Format(kHfeHeaderNotEncodedNoRoomText,
                             status, side.imageType.value(), side.encoding, position, capacity));
  return MakeResult(kHfeHeaderNotEncoded,
                    Format(kHfeHeaderNotEncodedText,
                           stage, status, side.imageType.value(), side.encoding, position, capacity, byte));
}

// ---- Decoding ----------------------------------------------------------------

struct RememberedId {
  // Holds an ID field that passed its CRC but does not belong to this side. A later one overwrites
  // it, so the message names the last. MFM fills track, side, sector and size code; E-mu FM fills
  // only a, with the linear index, and leaves the rest 0.
  bool present = false;
  int a = 0, b = 0, c = 0, d = 0;
};

// The remembered ID appears only when no header was found: an ID of track 1, side 0, sector 3,
// size code 2 adds ", reasoncode is 1/0/3/2". That shows the side holds good IDs, but for another
// place or size.
std::string OutcomeText(std::int32_t outcome, bool mfm, const RememberedId& id) {
  const char* cap = mfm ? "Sector" : "Track";
  const char* small = mfm ? "sector" : "track";
  switch (outcome) {
  case kHfeHeaderNotFound: {
    const std::string extra = id.present ? Format(", reasoncode is %d/%d/%d/%d", id.a, id.b, id.c, id.d) : "";
    return Format("%s header not found or incorrect (disk image formatted incorrectly%s)", cap, extra.c_str());
  }
  case kHfeDataMarkNotFound:
  case kHfeDataNotFound: return Format("%s data not found (disk image formatted incorrectly%s)", cap, "");
  case kHfeDataCrcError: return Format("CRC error on %s data%s", small, "");
  default: return std::string();
  }
}

// For failures that are not the disk image's fault. The code tells which step of a scan gave up,
// the status is what the cell search or decoder returned.
ResultRecord ScanFailure(std::int32_t code, int status) {
  return MakeResult(code, 'F', Format(" Internal error. HxC data could not be scanned. Reasoncode is %d.", status));
}

// Two separate answers: a record that is not ok means the scan itself failed, and the outcome then
// stays kHfeSideFailed; with an ok record the outcome says what the cells held. DecodeSide
// therefore tests the record first.
struct SideResult {
  ResultRecord record;
  std::int32_t outcome = kHfeSideFailed;
};

// Works on the packed cells themselves: MFM sides are what most images hold.
SideResult DecodeMfmSide(CallContext& ctx, HfeTrackSide& side, const std::uint8_t* cells, int n, std::uint8_t* out,
                         RememberedId& remembered) {
  // The scan goes through the cells once, taking an ID field and then its data field; pos never
  // moves back. Sectors may lie in any slot order, because the number in the ID decides where the
  // data lands in out.
  SideResult res;
  const std::uint8_t sync[3] = {0xA1, 0xA1, 0xA1};
  // The mask drops one clock cell: A1 alone encodes to cells 44A9, and with clock mask 0A to 4489.
  // The pattern is thus 4489 three times, 48 cells, which differs from an A1 A1 A1 written as
  // plain data with mask FF.
  const std::uint8_t masks[3] = {0x0A, 0x0A, 0x0A};
  std::uint8_t pattern[6];
  int patternCells = 0;
  EncodeMfmBytes(ctx, sync, masks, 3, 0, pattern, nullptr, &patternCells);
  // Per sector: 0 not read, 2 ID found and data awaited, 1 data copied to out. Only 1 counts in
  // the sum at the end.
  std::vector<int> state(static_cast<std::size_t>(side.sectorCount), 0);
  std::vector<std::uint8_t> field; // a data field; written whole before it is read
  int read = 0;
  int pos = 0;
  // Status 1 or 2 means that the cells ran out, which is an outcome; other statuses are internal
  // errors under failCode. Either way res is already filled when this returns false, so the caller
  // only has to return it.
  auto findSync = [&](int from, std::int32_t failCode, int& at) -> bool {
    int status = 0;
    at = FindCellPattern(ctx, cells, n, kHfePackedCells, pattern, patternCells, from, &status);
    if (at >= 0) return true;
    if (status == 1 || status == 2) {
      res.outcome = kHfeHeaderNotFound;
    } else {
      res.record = ScanFailure(failCode, status);
    }
    return false;
  };
  while (true) {
    // The ID field.
    int at = 0;
    if (!findSync(pos, 2171, at)) return res;
    // Decoding starts at the sync itself: bytes 0 to 2 are A1, 3 the mark, 4 to 7 track, side,
    // sector and size code, 8 and 9 the CRC.
    std::uint8_t id[10];
    int status = 0;
    int next = DecodeMfmPackedBytes(ctx, cells, n, at, 10, id, &status);
    if (next < 0) {
      if (status == 1) {
        res.outcome = kHfeHeaderNotFound;
        return res;
      }
      if (status != 3) {
        res.record = ScanFailure(2172, status);
        return res;
      }
      // Cells that break the MFM rule make a bad ID: the search goes on.
      pos = at + 1;
      continue;
    }
    // Moved on before the checks, so each continue below resumes behind these ten bytes and the
    // loop cannot find the same sync again.
    pos = next;
    std::uint8_t c0 = 0, c1 = 0;
    // The sum takes in the three sync bytes and the mark, eight bytes in all, with the register
    // starting at FFFF.
    ComputeCrc16(ctx, id, 8, 0, 0x1021, 0xFFFF, &c0, &c1);
    bool weak = false;
    // This also passes over the data field that follows a rejected ID: its sync is found like any
    // other, but its mark is FB, not FE.
    if (id[3] != 0xFE || !CrcMatches(c0, c1, id + 8, weak)) continue;
    std::uint8_t code = id[7];
    std::int32_t size = 0;
    ConvertSectorSizeCode(ctx, kHfeCodeToSize, &code, &size);
    const int number = id[6];
    // The range test on the number must stand before the size test, which uses number - 1 as an
    // index. The size comes from the code, for example 2 for 512, and must equal the layout's
    // size, since the data field is decoded and copied with it.
    if (id[4] != side.track || id[5] != side.side || number < 1 || number > side.sectorCount ||
        size != side.sectorSizes[static_cast<std::size_t>(number - 1)]) {
      remembered = {true, id[4], id[5], id[6], id[7]};
      continue;
    }
    if (weak) ++side.weakCrcCount;
    const auto k = static_cast<std::size_t>(number - 1);
    state[k] = 2;
    // The data field.
    if (!findSync(pos, 2173, at)) return res;
    // Only the sync and the mark are decoded at first, to learn whether a data field follows
    // before size + 6 bytes are read as one.
    std::uint8_t mark[4];
    next = DecodeMfmPackedBytes(ctx, cells, n, at, 4, mark, &status);
    if (next < 0) {
      if (status == 1) {
        res.outcome = kHfeHeaderNotFound;
        return res;
      }
      if (status != 3) {
        res.record = ScanFailure(2174, status);
        return res;
      }
      mark[3] = 0; // not a data mark
    }
    // Back to the sync, not behind the mark. The data field's CRC covers sync and mark, so the
    // field is decoded from here; and if the mark is not FB, this may be the next ID field, which
    // the loop must be able to find again.
    pos = at;
    if (mark[3] != 0xFB) {
      state[k] = 0;
      continue;
    }
    // Three sync bytes, the mark, the data and two CRC bytes: 518 for a 512-byte sector, with the
    // CRC taken over the first 516 and stored at index 516.
    field.resize(static_cast<std::size_t>(size) + 6);
    next = DecodeMfmPackedBytes(ctx, cells, n, at, size + 6, field.data(), &status);
    if (next < 0) {
      if (status == 1) {
        res.outcome = kHfeHeaderNotFound;
        return res;
      }
      if (status != 3) {
        res.record = ScanFailure(2175, status);
        return res;
      }
      res.outcome = kHfeDataCrcError; // cells that break the MFM rule carry no good data
      return res;
    }
    pos = next;
    ComputeCrc16(ctx, field.data(), size + 4, 0, 0x1021, 0xFFFF, &c0, &c1);
    // One bad data field ends the whole side; sectors behind it are not tried. Those copied before
    // remain in out, but DecodeSide then reports 0 decoded bytes.
    if (!CrcMatches(c0, c1, field.data() + size + 4, weak)) {
      res.outcome = kHfeDataCrcError;
      return res;
    }
    if (weak) ++side.weakCrcCount;
    std::memcpy(out + side.sectorOffsets[k], field.data() + 4, static_cast<std::size_t>(size));
    state[k] = 1;
    ++read;
    // Counts data fields, not different sectors. If sector 3 of 9 turns up twice before sector 9,
    // the loop ends after nine fields with sector 9 unread, and the sum below shows the gap.
    if (read >= side.sectorCount) {
      res.outcome = kHfeSideDone;
      break;
    }
    if (pos >= n) {
      res.outcome = kHfeHeaderNotFound;
      return res;
    }
  }
  // Sectors count up to the first one not read.
  std::int32_t sum = 0;
  // With four sectors of 512 and states 1, 1, 0, 1 the sum is 1024: the last sector does not
  // count, as its data lies behind a hole. Anything but the full dataBytes turns a done side into
  // kHfeDataNotFound.
  for (std::size_t k = 0; k < state.size() && state[k] == 1; ++k) sum += side.sectorSizes[k];
  if (sum != side.dataBytes) res.outcome = kHfeDataNotFound;
  return res;
}

// Eight cells from cell p of packed cells, the earliest in bit 7; p + 8 lies
// within the cells. An accessor alike for every input: out of the coverage feedback.
QORV_UNCOVERED unsigned EightCellsAt(const std::uint8_t* packed, int p) {
  // For p = 11, k is 3: the low five bits of byte 1 and the top three of byte 2 make the result.
  // An aligned p returns early, so the last byte can be read without touching the one after it.
  const int k = p & 7;
  const unsigned first = packed[p >> 3];
  if (k == 0) return first;
  return ((first << k) | (static_cast<unsigned>(packed[(p >> 3) + 1]) >> (8 - k))) & 0xFFu;
}

// DecodeEmuFmBytes on packed cells (`n` of them): the same results.
int DecodeEmuFmPackedBytes(const std::uint8_t* packed, int n, int start, int byteCount, std::uint8_t* out,
                           int* status) {
  *status = 0;
  if (byteCount < 0 || start < 0) {
    *status = 2;
    return -1;
  }
  // Eight data bits of four cells each make 32 cells per byte. With this checked once up front,
  // the loop needs no bounds test of its own.
  if (n - start < 32 * byteCount) {
    *status = 1;
    return -1;
  }
  int p = start;
  for (int b = 0; b < byteCount; ++b) {
    unsigned work = 0;
    for (int g = 0; g < 4; ++g, p += 8) {
      // Cells 0, 2, 4 and 6 are 0, cells 1 and 5 the clock; 3 and 7 the data.
      const unsigned c = EightCellsAt(packed, p);
      // The zero cells are tested before the clock cells, so a group that breaks both rules gives
      // status 3. Bytes decoded before a bad group stay in out; the callers here do not use them.
      if ((c & 0xAAu) != 0) {
        *status = 3;
        return -1;
      }
      if ((c & 0x44u) != 0x44u) {
        *status = 4;
        return -1;
      }
      // Each group gives two data bits. Group 54 has cell 3 set and cell 7 clear and yields binary
      // 10; followed by three groups of 44 it makes work 0x80.
      work = (work << 2) | ((c >> 3) & 2u) | (c & 1u);
    }
    // The earliest bit has ended up in bit 7, but bytes are stored least significant bit first, so
    // work 0x80 stands for the byte 0x01.
    out[b] = BitReverseTable[work & 0xFFu];
  }
  return p;
}

// The first place from `from` on where the 64 cells of `pattern` lie, as
// FindCellPattern finds it in a cell array: the packed search takes at most
// 56 cells, so the last eight are compared at each place it finds.
int FindEmuFmMarks(CallContext& ctx, const std::uint8_t* packed, int n, const std::uint8_t* pattern, int from,
                   int* status) {
  constexpr int kCells = 64;
  constexpr int kSearched = 56;
  // Fewer than 64 cells left counts as a pattern longer than the rest, the same status that
  // FindCellPattern uses for it.
  if (kCells > n - from) {
    *status = 2;
    return -1;
  }
  while (true) {
    const int at = FindCellPattern(ctx, packed, n, kHfePackedCells, pattern, kSearched, from, status);
    if (at < 0) return -1;
    // A match of the first 56 cells may lie too near the end for the other eight. This test keeps
    // EightCellsAt within the cells.
    if (at > n - kCells) {
      *status = 1;
      return -1;
    }
    if (EightCellsAt(packed, at + kSearched) == pattern[kSearched / 8]) return at;
    // Goes on by a single cell, since the real marks may overlap a place where only the first 56
    // cells agreed.
    from = at + 1;
  }
}

// Such a side is read as one ID field and one data field: after the first ID with the right linear
// index, the next marks must lead to the data, and the side is finished or given up there.
SideResult DecodeEmuFmSide(CallContext& ctx, HfeTrackSide& side, const std::uint8_t* cells, int n,
                           std::uint8_t* out, RememberedId& remembered) {
  SideResult res;
  // Reversed because EncodeEmuFmPattern sends the most significant bit first: FA goes in as 5F and
  // 96 as 69, and the cells are then those of FA and 96 sent least significant bit first.
  const std::uint8_t marks[2] = {BitReverseTable[0xFA], BitReverseTable[0x96]};
  std::uint8_t pattern[8];
  EncodeEmuFmPattern(ctx, marks, 2, pattern, nullptr);
  // One size serves the whole side, that of the first sector. A layout without sectors falls back
  // to 3584, and the copy at the end is limited by dataBytes in either case.
  const int dataSize = side.sectorSizes.empty() ? 3584 : side.sectorSizes[0];
  int pos = 0;
  while (true) {
    if (pos >= n) {
      res.outcome = kHfeHeaderNotFound;
      return res;
    }
    int status = 0;
    int at = FindEmuFmMarks(ctx, cells, n, pattern, pos, &status);
    if (at < 0) {
      if (status == 1 || status == 2)
        res.outcome = kHfeHeaderNotFound;
      else
        res.record = ScanFailure(2126, status);
      return res;
    }
    // Two mark bytes, the linear index and two CRC bytes. The CRC covers the index byte alone,
    // unlike MFM, where the sync and mark are included.
    std::uint8_t id[5];
    int next = DecodeEmuFmPackedBytes(cells, n, at, 5, id, &status);
    if (next < 0) {
      if (status == 1) {
        res.outcome = kHfeHeaderNotFound;
        return res;
      }
      if (status == 2) {
        res.record = ScanFailure(2128, status);
        return res;
      }
      pos = at + 1; // cells that break the FM rule make a bad ID
      continue;
    }
    pos = next;
    std::uint8_t c0 = 0, c1 = 0;
    ComputeCrc16(ctx, id + 2, 1, 1, 0x8005, 0x0000, &c0, &c1);
    bool weak = false;
    if (!CrcMatches(c0, c1, id + 3, weak)) continue;
    // An ID of another track or side is remembered for the message, and the search goes on behind
    // it.
    if (id[2] != side.linearIndex) {
      remembered = {true, id[2], 0, 0, 0};
      continue;
    }
    if (weak) ++side.weakCrcCount;
    at = FindEmuFmMarks(ctx, cells, n, pattern, pos, &status);
    if (at < 0) {
      if (status == 1 || status == 2)
        res.outcome = kHfeDataMarkNotFound;
      else
        res.record = ScanFailure(2129, status);
      return res;
    }
    std::uint8_t mark[2];
    // The 64 cells at this place have just matched the marks, so this decode mainly moves the
    // position behind them to the first data byte.
    next = DecodeEmuFmPackedBytes(cells, n, at, 2, mark, &status);
    if (next < 0) {
      if (status == 1)
        res.outcome = kHfeDataMarkNotFound;
      else
        res.record = ScanFailure(2131, status);
      return res;
    }
    pos = next;
    // Holds data and CRC only; the marks were passed before and are not part of the sum.
    std::vector<std::uint8_t> field(static_cast<std::size_t>(dataSize) + 2);
    next = DecodeEmuFmPackedBytes(cells, n, pos, dataSize + 2, field.data(), &status);
    if (next < 0) {
      if (status == 1)
        res.outcome = kHfeDataNotFound;
      else if (status == 2)
        res.record = ScanFailure(2130, status);
      else
        res.outcome = kHfeDataCrcError; // cells that break the FM rule carry no good data
      return res;
    }
    ComputeCrc16(ctx, field.data(), dataSize, 1, 0x8005, 0x0000, &c0, &c1);
    if (!CrcMatches(c0, c1, field.data() + dataSize, weak)) {
      res.outcome = kHfeDataCrcError;
      return res;
    }
    if (weak) ++side.weakCrcCount;
    // A layout whose dataBytes is smaller than the field gets only its share, so the caller's
    // buffer needs dataBytes bytes and no more.
    std::memcpy(out, field.data(), static_cast<std::size_t>(std::min(dataSize, side.dataBytes)));
    res.outcome = kHfeSideDone;
    return res;
  }
}

} // namespace

// ---- Track side records ------------------------------------------------------

namespace {

// What setting up a side record does with the room its cells had: the cells
// are cleared, or the room is kept for a decoder that writes them first.
enum class CellRoom { kCleared, kKept };

// Which side of which track a side record stands for, of how many sides.
struct HfeSidePlace {
  std::int32_t track = 0;
  std::int32_t side = 0;
  std::int32_t sideCount = 0;
};

void SetUpTrackSide(CallContext& ctx, int flag, ImageType imageType, std::int32_t variant, std::int32_t reserved,
                    const HfeSidePlace& place, const HfeMeta* meta, HfeTrackSide* record, CellRoom room) {
  const std::int32_t track = place.track, side = place.side, sideCount = place.sideCount;
  if (record == nullptr) return;
  std::vector<std::uint8_t> cells;
  // Taken out before the record is reset, as the assignment below would free the room that is
  // meant to be used again.
  if (room == CellRoom::kKept) cells = std::move(record->cells);
  *record = HfeTrackSide{};
  record->imageType = imageType;
  record->variant = variant;
  record->revision = reserved;
  record->track = track;
  record->side = side;
  // Sides are numbered through the disk: track 5, side 1 of two sides gives 11. E-mu FM writes
  // this number in its ID field in place of track and side.
  record->linearIndex = track * sideCount + side;
  // Another flag or image type leaves a record with type and place but no cells, and any kept room
  // is released. Neither EncodeHfeTrack nor DecodeSide accepts such a record.
  if (flag != kHfeSideWithCells || IsHfeImageType(ctx, imageType) != 1) return;
  HfeMeta standard;
  if (meta == nullptr) {
    InitHfeGeometry(ctx, kHfeStandardGeometry, imageType, variant, reserved, &standard);
    meta = &standard;
  }
  record->encoding = meta->trackEncoding;
  // Track 0 may be coded differently from the rest of the disk, with a separate choice for each of
  // its two sides, so the encoding has to be settled per side.
  if (track == 0 && side == 0 && meta->track0Side0AltEncoding == 1) record->encoding = meta->track0Side0Encoding;
  if (track == 0 && side == 1 && meta->track0Side1AltEncoding == 1) record->encoding = meta->track0Side1Encoding;
  const HfeSectorLayout sectors = GetHfeSectorLayout(ctx, imageType, variant);
  record->sectorCount = std::min(sectors.count, kMaxSectors);
  record->dataBytes = sectors.bytes;
  record->sectorSizes.assign(sectors.sizes.begin(), sectors.sizes.begin() + record->sectorCount);
  record->sectorOffsets.assign(sectors.offsets.begin(), sectors.offsets.begin() + record->sectorCount);
  // The list's length covers both sides, so one side gets half. A length of 25000 gives 12500 cell
  // bytes, and the buffer is rounded up to 12544, which is 49 whole pieces of 256.
  if (track >= 0 && static_cast<std::size_t>(track) < meta->trackList.size())
    record->cellBytes = meta->trackList[static_cast<std::size_t>(track)].length / 2;
  record->bufferBytes = RoundUp(record->cellBytes, 256);
  record->cells = std::move(cells);
  // Old cells stay in the kept room. The caller must overwrite the buffer to its end, as
  // DecodeHfeTrack does by filling what the file did not supply.
  if (room == CellRoom::kKept)
    record->cells.resize(static_cast<std::size_t>(record->bufferBytes));
  else
    record->cells.assign(static_cast<std::size_t>(record->bufferBytes), 0);
}

} // namespace

void InitHfeTrackSide(CallContext& ctx, int flag, ImageType imageType, std::int32_t variant,
                      std::int32_t reserved, std::int32_t track, std::int32_t side,
                      std::int32_t sideCount, const HfeMeta* meta, HfeTrackSide* record) {
  SetUpTrackSide(ctx, flag, imageType, variant, reserved, {track, side, sideCount}, meta, record, CellRoom::kCleared);
}

std::vector<HfeTrackSide> NewHfeTrackSideArray(CallContext& ctx, int flag, ImageType imageType,
                                               std::int32_t variant, std::int32_t reserved,
                                               std::int32_t firstTrack, std::int32_t trackCount,
                                               const HfeMeta* meta) {
  std::vector<HfeTrackSide> sides;
  if (trackCount < 1) return sides;
  HfeMeta standard;
  // Worked out once for the whole array and handed down; otherwise SetUpTrackSide would build the
  // standard geometry again for every side.
  if (meta == nullptr) {
    InitHfeGeometry(ctx, kHfeStandardGeometry, imageType, variant, reserved, &standard);
    meta = &standard;
  }
  const std::int32_t sideCount = std::max(1, meta->sideCount);
  sides.resize(static_cast<std::size_t>(trackCount) * static_cast<std::size_t>(sideCount));
  std::size_t i = 0;
  // Track by track and side by side within a track. EncodeHfeTrackRange takes its input data in
  // this order, so changing it would put data on the wrong sides.
  for (std::int32_t t = firstTrack; t < firstTrack + trackCount; ++t)
    for (std::int32_t s = 0; s < sideCount; ++s)
      InitHfeTrackSide(ctx, flag, imageType, variant, reserved, t, s, sideCount, meta, &sides[i++]);
  return sides;
}

void BuildSectorOrder(CallContext&, int interleave, int skew, int skewMode, int sideCount, int sectorCount,
                      int track, int side, std::int32_t* slotOfSector, std::int32_t* sectorAtSlot) {
  const int n = sectorCount;
  if (n <= 0 || slotOfSector == nullptr || sectorAtSlot == nullptr) return;
  std::vector<int> slot(static_cast<std::size_t>(n), 0);
  int base = 0;
  int current = 0;
  // Places each sector interleave + 1 slots after the one before, starting again one slot further
  // when the end is passed. With 9 sectors and interleave 1, sectors 0 to 8 take slots 0, 2, 4, 6,
  // 8, 1, 3, 5, 7.
  for (int k = 0; k < n; ++k) {
    if (k > 0) {
      current += interleave + 1;
      if (current >= n) current = ++base;
    }
    slot[static_cast<std::size_t>(k)] = current % n;
  }
  std::vector<int> at(static_cast<std::size_t>(n), 0);
  for (int k = 0; k < n; ++k) at[static_cast<std::size_t>(slot[static_cast<std::size_t>(k)])] = k;
  // The skew turns the whole order by an amount that grows from side to side or track to track.
  // With 9 sectors, skew 2, two sides, track 3 and side 1, mode 0 gives 7 * 2 mod 9 = 5, and mode
  // 1, which counts tracks only, gives 6.
  if (skew != 0 && sideCount != 0) {
    int a = sideCount, b = side;
    if (skewMode != 0) {
      a = 1;
      b = skewMode == 1 || sideCount == 1 ? 0 : 1;
    }
    // The second modulo brings a negative skew back into range: -2 becomes 7 with 9 sectors.
    const int offset = (((track * a + b) * skew) % n + n) % n;
    std::vector<int> rotated(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) rotated[static_cast<std::size_t>((offset + i) % n)] = at[static_cast<std::size_t>(i)];
    at = rotated;
  }
  // Both outputs come from the final order, so each is the inverse of the other. Sector indices
  // count from 0 here; the ID field adds 1.
  for (int s = 0; s < n; ++s) {
    sectorAtSlot[s] = at[static_cast<std::size_t>(s)];
    slotOfSector[at[static_cast<std::size_t>(s)]] = s;
  }
}

// ---- Encoding ----------------------------------------------------------------

ResultRecord EncodeHfeTrack(CallContext& ctx, const HfeImageState* state, HfeTrackSide* record,
                            const std::uint8_t* sideData, std::int32_t dataLength,
                            std::int32_t* encodedBytes, std::int32_t* outcome, std::string* errorText) {
  // The outputs are set before any check, so an early return leaves 0 bytes, a failed outcome and
  // an empty text.
  if (encodedBytes != nullptr) *encodedBytes = 0;
  if (outcome != nullptr) *outcome = kHfeSideFailed;
  if (errorText != nullptr) errorText->clear();
  int reason = 0;
  // The order of the tests matters: each one reads through pointers that the tests before it have
  // found present.
  if (state == nullptr || record == nullptr)
    reason = 1;
  else if (state->meta == nullptr || record->cells.empty() || sideData == nullptr)
    reason = 2;
  else if (state->meta->trackList.empty())
    reason = 3;
  else if (record->track >= state->meta->trackCount || record->side >= state->meta->sideCount)
    reason = 4;
  if (reason == 4)
    return MakeResult(kHfeTrackOutOfRange);
  if (reason != 0)
    return MakeResult(kHfeBuffersMissing,
                      Format(kHfeBuffersMissingText,
                             reason));
  HfeTrackLayout layout;
  ResultRecord r = GetHfeTrackLayout(ctx, record->imageType, record->variant, record->revision, layout);
  if (!r.ok()) return r;
  const int n = record->sectorCount;
  // At least one entry, even for a side without sectors; BuildSectorOrder returns at once when n
  // is 0.
  std::vector<std::int32_t> slotOf(static_cast<std::size_t>(std::max(n, 1)));
  std::vector<std::int32_t> sectorAt(static_cast<std::size_t>(std::max(n, 1)));
  BuildSectorOrder(ctx, layout.interleave, layout.skew, layout.skewMode, state->meta->sideCount, n,
                   record->track, record->side, slotOf.data(), sectorAt.data());
  std::vector<int> encoded(static_cast<std::size_t>(std::max(n, 1)), 0);
  if (record->encoding != kHfeEncodingMfm && record->encoding != kHfeEncodingEmuFm)
    return MakeResult(2165, 'F',
                      Format("Internal error. The HxC encoding format is not supported. Reasoncode is %X",
                             static_cast<unsigned>(record->encoding)));
  const bool mfm = record->encoding == kHfeEncodingMfm;
  SideWriter writer(ctx, *record);
  std::vector<std::uint8_t> bytes, masks;
  int status = 0;
  std::uint8_t failed = 0;
  auto part = [&](int which, int cylinder, int head, int sector, int size, int fill,
                  const std::uint8_t* data) -> ResultRecord {
    bytes.clear();
    masks.clear();
    int count = 0;
    ResultRecord pr =
        BuildHfeTrackPart(ctx, layout, which, {cylinder, head, sector, size}, fill, data, &bytes, &masks, &count);
    if (!pr.ok()) return pr;
    if (!writer.Append(bytes, masks, status, failed)) {
      // Maps the four track parts to the stage numbers of CoderFailure. Stage 3 is skipped because
      // the tail after an ID field is written outside this lambda.
      static constexpr int kStage[4] = {1, 2, 4, 5};
      return CoderFailure(kStage[which], status, *record, writer.used(), writer.capacity(), failed);
    }
    return pr;
  };
  r = part(kHfePartTrackStart, 0, 0, 0, 0, 0, nullptr);
  if (!r.ok()) return r;
  for (int s = 0; s < n; ++s) {
    const auto k = static_cast<std::size_t>(sectorAt[static_cast<std::size_t>(s)]);
    const std::int32_t size = record->sectorSizes[k];
    const std::int32_t offset = record->sectorOffsets[k];
    // MFM identifies a sector by track, side, number from 1 and size. E-mu FM writes the linear
    // index alone, and each -1 leaves an ID byte out.
    if (mfm)
      r = part(kHfePartIdField, record->track, record->side, static_cast<int>(k) + 1, size, 0, nullptr);
    else
      r = part(kHfePartIdField, record->linearIndex, -1, -1, -1, 0, nullptr);
    if (!r.ok()) return r;
    // Four bits of the gap byte, 16 cells, so what follows starts half a byte later. The writer
    // can do this because it works in steps of four cells, and the decoder because it searches for
    // marks at any cell.
    if (HfeIdFieldTail(record->imageType) &&
        !writer.AppendFmBits(BitReverseTable[layout.gap2Byte], 0, 3, status))
      return CoderFailure(3, status, *record, writer.used(), writer.capacity(), 0);
    // A sector beyond the data given is left out; the count below tells it.
    if (offset < 0 || offset + size > dataLength) continue;
    r = part(kHfePartDataField, 0, 0, 0, size, 0, sideData + offset);
    if (!r.ok()) return r;
    encoded[k] = 1;
  }
  if (mfm) {
    // The room left is in packed bytes and each fill byte takes two: 544 bytes left call for a
    // fill count of 272.
    r = part(kHfePartFinalFill, 0, 0, 0, 0, (writer.capacity() - writer.used()) / 2, nullptr);
    if (!r.ok()) return r;
  } else {
    // Counted in cells here: 100 left make three whole gap bytes of 32 cells and one further bit
    // of four. The room is a multiple of four, so the buffer is filled to its last cell.
    const int rest = writer.capacity() - writer.used();
    const int whole = rest / 32;
    const int bits = (rest % 32) / 4;
    for (int i = 0; i < whole; ++i)
      if (!writer.AppendFmBits(BitReverseTable[layout.gap4Byte], 0, 7, status))
        return CoderFailure(5, status, *record, writer.used(), writer.capacity(), layout.gap4Byte);
    if (bits > 0 && !writer.AppendFmBits(BitReverseTable[layout.gap4Byte], 0, bits - 1, status))
      return CoderFailure(5, status, *record, writer.used(), writer.capacity(), layout.gap4Byte);
  }
  // Only now does the record change: after a failure in any part above it still holds its former
  // cells.
  writer.Store(record->cells);
  std::int32_t sum = 0;
  // Stops at the first sector left out, by sector number and not by slot, the same way
  // DecodeMfmSide adds up what it read.
  for (int k = 0; k < n && encoded[static_cast<std::size_t>(k)] == 1; ++k) sum += record->sectorSizes[static_cast<std::size_t>(k)];
  if (encodedBytes != nullptr) *encodedBytes = sum;
  // A side with missing sectors is stored and the result is ok all the same; only the outcome and
  // the text tell of it, so callers have to look at both result and outcome.
  if (sum != dataLength) {
    if (outcome != nullptr) *outcome = kHfeHeaderNotFound;
    if (errorText != nullptr)
      *errorText =
          Format("Number of encoded HxC data bytes does not match the expected size. Reasoncode is %d/%d", sum,
                 dataLength);
  } else if (outcome != nullptr) {
    *outcome = kHfeSideDone;
  }
  return InitResultRecord();
}

ResultRecord EncodeHfeTrackRange(CallContext& ctx, const HfeImageState* state, const std::uint8_t* data,
                                 std::uint32_t dataLength, std::uint32_t firstTrack, std::uint8_t* hfe,
                                 std::uint32_t hfeCapacity, std::uint32_t* hfeWritten,
                                 std::uint32_t* dataEncoded, std::int32_t* reason) {
  if (hfeWritten != nullptr) *hfeWritten = 0;
  if (dataEncoded != nullptr) *dataEncoded = 0;
  if (reason != nullptr) *reason = 0;
  if (data == nullptr) return MakeResult(2154, 'F', " Internal error. No input data buffer found.");
  if (hfe == nullptr) return MakeResult(2155, 'F', " Internal error. No HxC data buffer found.");
  if (state == nullptr || state->meta == nullptr)
    return MakeResult(2156, 'F',
                      Format(" Internal error. No HxC input meta data found. Reasoncode is %d", state == nullptr ? 1 : 2));
  // Nothing to encode is a success, with reason 1 and both counts 0.
  if (dataLength == 0) {
    if (reason != nullptr) *reason = 1;
    return InitResultRecord();
  }
  const HfeMeta& meta = *state->meta;
  const HfeTypeParams& params = state->params;
  int bad = 0;
  std::int32_t tracks = 0;
  // Also requires a list entry for each track of the image, as the code below indexes trackList by
  // track number without further tests.
  if (firstTrack >= static_cast<std::uint32_t>(meta.trackCount) || meta.trackList.size() < static_cast<std::size_t>(meta.trackCount)) {
    bad = 1;
  } else if (params.dataBytesPerSide == 0 || meta.sideCount == 0) {
    bad = 2;
  } else {
    std::uint32_t file = 0;
    std::uint32_t bytes = dataLength;
    std::int32_t status = kHfeRangeMissing;
    // The status tells all that matters here; nothing is reported.
    (void)ConvertHfeTrackRange(ctx, state, kHfeFromDataBytes,
                               {.useTrackList = kHfeTrackList, .report = kHfeReportNothing, .bothSides = kHfeBothSides},
                               static_cast<std::int32_t>(firstTrack), &tracks, &file, &bytes, &status);
    // The data must fill a whole number of tracks from firstTrack on; the conversion gives that
    // number in tracks.
    if (status != kHfeRangeExact || tracks < 1) bad = 3;
  }
  const HfeTrackEntry* first = bad == 0 ? &meta.trackList[firstTrack] : nullptr;
  std::vector<HfeTrackSide> sides;
  if (bad == 0) {
    sides = NewHfeTrackSideArray(ctx, kHfeSideWithCells, state->imageType, state->variant, meta.revision,
                                 static_cast<std::int32_t>(firstTrack), tracks, &meta);
    // Every side must fit into the caller's buffer.
    for (const HfeTrackSide& s : sides) {
      const std::int64_t at =
          static_cast<std::int64_t>(meta.trackList[static_cast<std::size_t>(s.track)].blockOffset - first->blockOffset) * 512;
      // The last piece of the side, and the zero half after it on one side.
      const std::int64_t pieces = s.bufferBytes / 256;
      // With 49 pieces, side 0 of two ends at 48 * 512 + 256 = 24832 bytes after the track's start
      // and side 1 at 25088. A single side ends at 25088 too, because it also writes the zero
      // half. All sides are tested before the first one is written.
      const std::int64_t halves = meta.sideCount == 1 ? 2 : 1;
      const std::int64_t end = pieces > 0 ? at + (pieces - 1) * 512 + 256 * (s.side + halves) : at;
      if (at < 0 || end > hfeCapacity) bad = 4;
    }
  }
  if (bad != 0)
    return MakeResult(kHfeEncoderInputInvalid,
                      Format(kHfeEncoderInputInvalidText,
                             bad, firstTrack, meta.trackCount, dataLength, params.dataBytesPerSide, meta.sideCount));
  std::uint32_t consumed = 0;
  std::uint32_t stored = 0;
  for (HfeTrackSide& s : sides) {
    // The division relies on the test above that refuses a sideCount of 0.
    const std::int32_t trackData = meta.trackList[static_cast<std::size_t>(s.track)].dataBytes / meta.sideCount;
    if (consumed + static_cast<std::uint32_t>(trackData) > dataLength) {
      return MakeResult(kHfeEncoderInputInvalid,
                        Format(kHfeEncoderInputInvalidText,
                               3, firstTrack, meta.trackCount, dataLength, params.dataBytesPerSide, meta.sideCount));
    }
    std::int32_t done = 0;
    std::int32_t outcome = kHfeSideFailed;
    std::string text;
    const ResultRecord r = EncodeHfeTrack(ctx, state, &s, data + consumed, trackData, &done, &outcome, &text);
    if (!r.ok()) return r;
    // Sides encoded earlier are already in the caller's buffer at this point, but hfeWritten and
    // dataEncoded still say 0.
    if (outcome != kHfeSideDone) {
      if (reason != nullptr) *reason = outcome;
      return MakeResult(2168, 'E', Format(" HxC data error: %s. Reasoncode is %d", text.c_str(), outcome));
    }
    // A done side has encoded exactly trackData bytes, so the next side starts right behind them.
    consumed += static_cast<std::uint32_t>(done);
    // Each 256-byte piece goes out bit-reversed, the other side's half after it.
    const std::int64_t at =
        static_cast<std::int64_t>(meta.trackList[static_cast<std::size_t>(s.track)].blockOffset - first->blockOffset) * 512 +
        256 * s.side;
    // A block of 512 bytes holds one piece of side 0 and then one of side 1: piece 2 of side 1
    // goes to 256 + 1024 = 1280 from the track's start.
    for (std::int32_t piece = 0; piece * 256 < s.bufferBytes; ++piece) {
      std::uint8_t* dst = hfe + at + 512 * piece;
      const std::uint8_t* src = s.cells.data() + 256 * piece;
      ReverseBitsOfBytes(src, dst, 256);
      stored += 256;
      // The half of the absent side is cleared and counted, so a piece always accounts for a full
      // block of 512 bytes on a one-sided image.
      if (meta.sideCount == 1) {
        std::memset(dst + 256, 0, 256);
        stored += 256;
      }
    }
  }
  if (hfeWritten != nullptr) *hfeWritten = stored;
  if (dataEncoded != nullptr) *dataEncoded = consumed;
  if (reason != nullptr) *reason = 1;
  return InitResultRecord();
}

// ---- Decoding ----------------------------------------------------------------

namespace {

ResultRecord DecodeSide(CallContext& ctx, HfeTrackSide* record, std::uint8_t* out, std::int32_t* decodedBytes,
                        std::int32_t* outcome, std::string* text) {
  if (decodedBytes != nullptr) *decodedBytes = 0;
  if (outcome != nullptr) *outcome = kHfeSideFailed;
  if (text != nullptr) text->clear();
  if (record == nullptr || out == nullptr)
    return MakeResult(kHfeDataUnreadable, Format(kHfeDataUnreadableText, 1));
  // Only the cells that belong to the track are searched, not the padding up to the next 256:
  // 12500 cell bytes give 100000 cells although the buffer holds 12544 bytes.
  const int cellCount = std::min(record->cellBytes, static_cast<std::int32_t>(record->cells.size())) * 8;
  if (cellCount <= 0) return MakeResult(kHfeDataUnreadable, Format(kHfeDataUnreadableText, 1));
  RememberedId remembered;
  SideResult res;
  const bool mfm = record->encoding == kHfeEncodingMfm;
  if (mfm) {
    res = DecodeMfmSide(ctx, *record, record->cells.data(), cellCount, out, remembered);
  } else if (record->encoding == kHfeEncodingEmuFm) {
    res = DecodeEmuFmSide(ctx, *record, record->cells.data(), cellCount, out, remembered);
  } else {
    return MakeResult(2125, 'F',
                      Format(" Internal error. HxC encoding scheme is not supported. Reasoncode is %d.", record->encoding));
  }
  if (!res.record.ok()) return res.record;
  if (outcome != nullptr) *outcome = res.outcome;
  if (text != nullptr) *text = OutcomeText(res.outcome, mfm, remembered);
  // All or nothing: a side that is not done reports 0 bytes, even if some of its sectors were
  // copied to out.
  if (decodedBytes != nullptr && res.outcome == kHfeSideDone) *decodedBytes = record->dataBytes;
  return res.record;
}

// Lends the state's decode buffers to one DecodeHfeTrack call, and takes
// them back on every way out.
struct LentBuffers {
  HfeImageState& state;
  HfeTrackSide side;
  std::vector<std::uint8_t> decoded;
  // The vectors are moved, so their memory is used again from call to call. Until the destructor
  // runs, the state's own buffers must not be relied on.
  explicit LentBuffers(HfeImageState& s) : state(s), decoded(std::move(s.buffers.decoded)) {
    side.cells = std::move(s.buffers.cells);
  }
  ~LentBuffers() {
    state.buffers.cells = std::move(side.cells);
    state.buffers.decoded = std::move(decoded);
  }
  // A copy would hand buffers back to the same state a second time and overwrite the real ones.
  LentBuffers(const LentBuffers&) = delete;
  LentBuffers& operator=(const LentBuffers&) = delete;
};

} // namespace

ResultRecord DecodeHfeTrackSide(CallContext& ctx, const HfeImageState*, HfeTrackSide* record, std::uint8_t* out,
                                std::int32_t* decodedBytes, std::int32_t* outcome, std::string* text) {
  return DecodeSide(ctx, record, out, decodedBytes, outcome, text);
}

ResultRecord DecodeHfeTrack(CallContext& ctx, HfeImageState* state, const std::uint8_t* hfe,
                            std::uint32_t hfeLength, std::uint32_t firstTrack, std::uint32_t offset,
                            std::uint32_t count, std::uint8_t* out, std::uint32_t* copied, std::int32_t* reason) {
  if (copied != nullptr) *copied = 0;
  if (reason != nullptr) *reason = 0;
  if (hfe == nullptr || hfeLength == 0)
    return MakeResult(2122, 'F', " Internal error. No HxC input data buffer found");
  if (state == nullptr || state->meta == nullptr)
    return MakeResult(2123, 'F',
                      Format(" Internal error. No HxC input meta data found. Reasoncode is %d", state == nullptr ? 1 : 2));
  if (out == nullptr || count == 0) return InitResultRecord();
  const HfeMeta& meta = *state->meta;
  // The smaller of list size and trackCount, with a negative trackCount taken as 0, so that later
  // indexes stay inside the list.
  const auto listSize = static_cast<std::uint32_t>(std::min<std::size_t>(meta.trackList.size(),
                                                                         static_cast<std::size_t>(std::max(0, meta.trackCount))));
  std::int32_t tracks = 0;
  if (firstTrack < listSize) {
    const std::int64_t base = meta.trackList[firstTrack].blockOffset;
    // Finds how many tracks the input holds by comparing its length with the distance between
    // track starts. Starts at blocks 2, 52 and 102 make 25600 bytes one track and 51200 two. The
    // list's last track has no start after it, so a rounded track length stands in.
    for (std::uint32_t t = firstTrack + 1; t <= listSize && tracks == 0; ++t) {
      std::int64_t span = 0;
      if (t < listSize)
        span = (meta.trackList[t].blockOffset - base) * 512;
      else
        span = (meta.trackList[listSize - 1].blockOffset - base) * 512 +
               RoundUp(meta.trackList[firstTrack].length, 512);
      if (span == hfeLength) tracks = static_cast<std::int32_t>(t - firstTrack);
    }
  }
  if (tracks == 0) {
    if (reason != nullptr) *reason = 2;
    return MakeResult(2124, 'E',
                      " Inconsistency error. Size of HxC data buffer does not correspond to a multiple of HxC track sizes");
  }
  // One side record at a time, its buffers the state's.
  LentBuffers lent(*state);
  HfeTrackSide& s = lent.side;
  std::vector<std::uint8_t>& decoded = lent.decoded;
  const std::int32_t sideCount = std::max(1, meta.sideCount);
  const std::int64_t base = meta.trackList[firstTrack].blockOffset;
  std::uint64_t runPosition = 0; // of the side's first byte in the run's decoded data
  std::uint32_t done = 0;
  bool weak = false;
  // Added in 64 bits, so a large offset plus count cannot wrap round to a small end.
  const std::uint64_t windowEnd = static_cast<std::uint64_t>(offset) + count;
  // Runs through the sides in the order of the data: with two sides, index 3 is side 1 of the
  // second track. Sides before the window are decoded as well, and an error in one of them ends
  // the call.
  for (std::int32_t index = 0; index < tracks * sideCount; ++index) {
    SetUpTrackSide(ctx, kHfeSideWithCells, state->imageType, state->variant, meta.revision,
                   {static_cast<std::int32_t>(firstTrack) + index / sideCount, index % sideCount, sideCount}, &meta,
                   &s, CellRoom::kKept);
    // The side's cells from its 256-byte halves, each byte bit-reversed; what
    // the file does not hold stays 0.
    const std::int64_t at = (meta.trackList[static_cast<std::size_t>(s.track)].blockOffset - base) * 512 + 256 * s.side;
    std::size_t filled = 0;
    for (std::int32_t piece = 0; piece * 256 < s.cellBytes; ++piece) {
      const std::int32_t n = std::min(256, s.cellBytes - piece * 256);
      const std::int64_t from = at + 512 * piece;
      // The first piece that is not wholly in the input ends the loop; filled then marks where the
      // real cells stop.
      if (from < 0 || from + n > static_cast<std::int64_t>(hfeLength)) break;
      ReverseBitsOfBytes(hfe + from, s.cells.data() + piece * 256, static_cast<std::size_t>(n));
      filled = static_cast<std::size_t>(piece) * 256 + static_cast<std::size_t>(n);
    }
    // The buffer still holds cells of the side decoded before. Without this, old sectors behind
    // the filled part could be found again.
    std::fill(s.cells.begin() + static_cast<std::ptrdiff_t>(filled), s.cells.end(), 0);
    decoded.assign(static_cast<std::size_t>(std::max(s.dataBytes, 1)), 0);
    std::int32_t bytes = 0;
    std::int32_t outcome = kHfeSideFailed;
    std::string text;
    const ResultRecord r = DecodeHfeTrackSide(ctx, state, &s, decoded.data(), &bytes, &outcome, &text);
    if (!r.ok()) {
      // What earlier sides put into out remains valid, so its length is reported even though the
      // call fails.
      if (copied != nullptr) *copied = done;
      return r;
    }
    if (outcome != kHfeSideDone) {
      if (copied != nullptr) *copied = done;
      if (reason != nullptr) *reason = outcome;
      // Only outcomes from 100 up are kept in the state; smaller ones reach the caller through
      // reason alone.
      if (outcome >= 100) SetHfeDecodeStatus(ctx, state, kHfeStatusSet, outcome);
      return MakeResult(2132, 'E', Format(" HxC data error: %s. Reasoncode is %d", text.c_str(), outcome));
    }
    if (s.weakCrcCount > 0) weak = true;
    // The part of this side that falls into the window.
    const std::uint64_t sideEnd = runPosition + static_cast<std::uint64_t>(bytes);
    // With offset 4000, count 1000 and sides of 4608 bytes, the first side gives 608 bytes to the
    // start of out and the second gives 392 behind them. A side wholly before the window has hi
    // below lo and copies nothing.
    const std::uint64_t lo = std::max<std::uint64_t>(runPosition, offset);
    const std::uint64_t hi = std::min<std::uint64_t>(sideEnd, windowEnd);
    if (hi > lo) {
      std::memcpy(out + (lo - offset), decoded.data() + (lo - runPosition), static_cast<std::size_t>(hi - lo));
      done += static_cast<std::uint32_t>(hi - lo);
    }
    runPosition = sideEnd;
    // Sides after the window are not decoded, so faults in them go unnoticed by this call.
    if (done >= count) break;
  }
  if (copied != nullptr) *copied = done;
  if (reason != nullptr) *reason = 1;
  // The call still succeeds; the status is the only sign that a field passed on one CRC byte. It
  // covers every side decoded, also those before the window. A run without weak fields does not
  // reset an older status.
  if (weak) SetHfeDecodeStatus(ctx, state, kHfeStatusSet, kHfeWeakCrc);
  return InitResultRecord();
}

// ---- Decode status -------------------------------------------------------------

void ClearHfeDecodeStatus(CallContext&, HfeImageState* state) {
  if (state != nullptr) state->decodeStatus = 0;
}

void SetHfeDecodeStatus(CallContext&, HfeImageState* state, int flag, std::int32_t outcome) {
  // Setting adds 200 to the outcome, so outcome 100 is kept as 300. Any other flag clears the
  // status, whatever outcome is given.
  if (state != nullptr) state->decodeStatus = flag == kHfeStatusSet ? 200 + outcome : 0;
}

std::int32_t PeekHfeDecodeStatus(CallContext&, const HfeImageState* state) {
  return state != nullptr ? state->decodeStatus : 0;
}

std::int32_t GetHfeDecodeStatus(CallContext&, HfeImageState* state, int clearFlag) {
  if (state == nullptr) return 0;
  // Read before the clearing, so kHfeStatusTake returns the old value and leaves 0 for the next
  // caller; other flags only read, like PeekHfeDecodeStatus.
  const std::int32_t value = state->decodeStatus;
  if (clearFlag == kHfeStatusTake) state->decodeStatus = 0;
  return value;
}

} // namespace qorv
