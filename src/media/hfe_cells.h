// The low layer of the HFE track codec: how the tracks of each HFE image type
// are laid out, how bytes become MFM and E-mu FM bit cells and back, the cell
// pattern search, the CRC-16 and the three byte tables.
//
// Two forms of cells: a packed cell buffer holds 8 cells per byte with the
// earliest cell in bit 7; a cell array holds one cell (0 or 1) per byte.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "catalogue/hfe_track_layouts.h"
#include "catalogue/image_types.h"
#include "base/result_record.h"

namespace qorv {

// ---- Tables ----------------------------------------------------------------------

// Entry v is v with its bit order reversed.
inline constexpr std::array<std::uint8_t, 256> BitReverseTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned r = 0;
    for (int i = 0; i < 8; ++i)
      if ((v >> i) & 1u) r |= 1u << (7 - i);
    table[v] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

// The MFM cells of a byte after a 0 data bit; cell 15 is the earliest.
inline constexpr std::array<std::uint16_t, 256> MfmCellTable = [] {
  std::array<std::uint16_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned mfm = 0;
    unsigned before = 0; // the data bit before bit 7 counts as 0
    for (int i = 7; i >= 0; --i) {
      const unsigned bit = (b >> i) & 1u;
      if (bit) mfm |= 1u << (2 * i);
      if (bit == 0 && before == 0) mfm |= 1u << (2 * i + 1);
      before = bit;
    }
    table[b] = static_cast<std::uint16_t>(mfm);
  }
  return table;
}();

// Bit i of the byte at cell 2i + 1, a 1 at every even cell: the clock mask
// that the MFM encoder ANDs with an MfmCellTable word.
inline constexpr std::array<std::uint16_t, 256> FmCellTable = [] {
  std::array<std::uint16_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned fm = 0x5555;
    for (int i = 7; i >= 0; --i)
      if ((b >> i) & 1u) fm |= 1u << (2 * i + 1);
    table[b] = static_cast<std::uint16_t>(fm);
  }
  return table;
}();

// Copies n bytes, each with its bit order reversed (the file keeps the
// earliest cell of a byte in bit 0).
void ReverseBitsOfBytes(const std::uint8_t* from, std::uint8_t* to, std::size_t n);

// ---- Track layouts -------------------------------------------------------------

// Track parts of BuildHfeTrackPart.
inline constexpr int kHfePartTrackStart = 0;
inline constexpr int kHfePartIdField = 1;
inline constexpr int kHfePartDataField = 2;
inline constexpr int kHfePartFinalFill = 3;

// The default layout and the type's changes; another image type keeps the
// default and gives code 2176.
ResultRecord GetHfeTrackLayout(CallContext& ctx, ImageType imageType, std::int32_t variant,
                               std::int32_t reserved, HfeTrackLayout& out);

// The ID bytes of a sector; size is also the data field's length.
struct HfeSectorId {
  int cylinder = 0;
  int head = 0;
  int sector = 0;
  int size = 0;
};

// The bytes of one part of a track with one clock mask per byte (0xFF except
// for mark bytes), appended to the outputs that are given. A negative
// cylinder, head, sector or size leaves that ID byte out. `count` receives the
// part's byte count (with neither output given, nothing else is made).
ResultRecord BuildHfeTrackPart(CallContext& ctx, HfeTrackLayout layout, int part, const HfeSectorId& id, int fillCount,
                               const std::uint8_t* data, std::vector<std::uint8_t>* bytes,
                               std::vector<std::uint8_t>* clockMasks, int* count);

// Mode 0: the number of HFE image types of an encoding; mode 1: the type at
// the index (-2 when none).
inline constexpr int kHfeCountTypes = 0;
inline constexpr int kHfeTypeAt = 1;
std::int32_t ListHfeTypesOfEncoding(CallContext& ctx, std::int32_t encoding, int mode, int index);

// The largest per-sector overhead among the HFE types of an encoding, with the
// track-start overhead of that type (the four CRC bytes not counted).
ResultRecord EstimateHfeSectorOverhead(CallContext& ctx, std::int32_t encoding,
                                       std::int32_t reserved, std::int32_t* headerOverhead,
                                       std::int32_t* sectorOverhead);

// The packed cell bytes of one track side from its start to the end of its
// last data field's CRC, as the encoder lays the side out: what a side must
// hold for all its sectors to be found (its last gaps and fill are not needed).
ResultRecord GetHfeSectorCellBytes(CallContext& ctx, ImageType imageType, std::int32_t variant,
                                   std::int32_t* cellBytes);

// Direction 0: code 0..7 to 128 << code (0 otherwise); direction 1: a size to
// its code (255 otherwise).
inline constexpr int kHfeCodeToSize = 0;
inline constexpr int kHfeSizeToCode = 1;
void ConvertSectorSizeCode(CallContext& ctx, int direction, std::uint8_t* code, std::int32_t* size);

// ---- Cell coding -----------------------------------------------------------------

// MFM cells of `count` bytes (two bytes each, high byte first) after the data
// bit `previousBit`. Without clock masks every clock cell is removed. Without
// `cells` only the sizes are returned. The caller provides 2 * count bytes.
// Returns 2 * count.
int EncodeMfmBytes(CallContext& ctx, const std::uint8_t* bytes, const std::uint8_t* clockMasks,
                   int count, int previousBit, std::uint8_t* cells, int* lastBit, int* cellCount);

// Decodes `byteCount` MFM bytes from a cell array at `start`: the position
// after them, or -1 with status 1 (too few cells), 2 (missing input) or 3 (a
// pair of two 1 cells). Status 0 on success.
int DecodeMfmBytes(CallContext& ctx, const std::uint8_t* cells, int cellCount, int start,
                   int byteCount, std::uint8_t* out, int* status);

// DecodeMfmBytes on packed cells (`cellCount` of them): the same results.
int DecodeMfmPackedBytes(CallContext& ctx, const std::uint8_t* packed, int cellCount, int start,
                         int byteCount, std::uint8_t* out, int* status);

// Writes four cells 0, 1, 0, bit for the bits firstBit..lastBit of the value
// (bit 0 the most significant) into a cell array: the new position, or -1 with
// status 2 (bad bit range) or 1 (no room). Without cells or capacity the
// position comes back unchanged.
int EncodeEmuFmBits(CallContext& ctx, std::uint8_t value, int firstBit, int lastBit, int position,
                    std::uint8_t* cells, int capacity, int* status);

// Decodes `byteCount` E-mu FM bytes (32 cells each, least significant bit
// first): the position after them, or -1 with status 1 (too few cells), 2
// (missing input), 3 (a zero cell is 1) or 4 (a clock cell is 0).
int DecodeEmuFmBytes(CallContext& ctx, const std::uint8_t* cells, int cellCount, int start,
                     int byteCount, std::uint8_t* out, int* status);

// Packed cells of E-mu FM bytes, most significant bit first: 0x44 with two
// data bits per byte. Returns 4 * count; `cellCount` receives 32 * count.
int EncodeEmuFmPattern(CallContext& ctx, const std::uint8_t* bytes, int count, std::uint8_t* packed,
                       int* cellCount);

// Cells from index `start` of a cell array (at most `count`, never beyond
// index 7) into bit 7 - k of the byte; mode 1 starts from 0, others or in.
inline constexpr int kHfePackInto = 0;
inline constexpr int kHfePackFresh = 1;
void PackCellBits(CallContext& ctx, int mode, const std::uint8_t* cells, int count, int start,
                  std::uint8_t* byte);
// The bits from `startBit` on (0 the most significant), at most `count`, one
// cell per byte.
void UnpackByteBits(CallContext& ctx, std::uint8_t value, int count, int startBit,
                    std::uint8_t* cells, int* written);
// A new cell array of bitCount - startBit cells from packed bytes; status 1
// missing input, 2 short unpacking (the array is then empty).
std::vector<std::uint8_t> UnpackCellBits(CallContext& ctx, const std::uint8_t* packed, int bitCount,
                                         int startBit, int* status);
// The same into `cells`, whose room is kept from call to call.
void UnpackCellBitsInto(CallContext& ctx, const std::uint8_t* packed, int bitCount, int startBit,
                        std::vector<std::uint8_t>* cells, int* status);

// The first position at or after `start` where the packed pattern matches, or
// -1. `cellsUnpacked` 1: `cells` is a cell array of `cellCount` cells; 0:
// packed bytes holding `cellCount` cells. Status 0 found, 1 not found, 2
// pattern longer than what is left, 3 missing input, 4/5 unpacking failed.
inline constexpr int kHfePackedCells = 0; // cellsUnpacked of FindCellPattern
inline constexpr int kHfeCellArray = 1;
int FindCellPattern(CallContext& ctx, const std::uint8_t* cells, int cellCount, int cellsUnpacked,
                    const std::uint8_t* pattern, int patternCells, int start, int* status);

// ---- CRC -----------------------------------------------------------------------

// CRC-16 over the bytes: `first` is the register's high byte, `second` its low
// byte; reflected, bytes enter bit-reversed and both outputs are bit-reversed.
void ComputeCrc16(CallContext& ctx, const std::uint8_t* bytes, int count, int reflected,
                  std::uint16_t polynomial, std::uint16_t initial, std::uint8_t* first,
                  std::uint8_t* second);

} // namespace qorv
