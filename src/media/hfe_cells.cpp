#include "media/hfe_cells.h"

#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "base/uncovered.h"
#include "catalogue/hfe_shapes.h"
#include "catalogue/image_types.h"
#include "media/hfe_geometry.h"

namespace qorv {

namespace {

std::uint8_t CellAt(const std::uint8_t* packed, int cell) {
  return static_cast<std::uint8_t>((packed[cell >> 3] >> (7 - (cell & 7))) & 1u);
}

// Entry v: the eight cells of the packed byte v, the earliest first.
constexpr std::array<std::array<std::uint8_t, 8>, 256> kCellsOfByte = [] {
  std::array<std::array<std::uint8_t, 8>, 256> table{};
  for (unsigned v = 0; v < 256; ++v)
    for (unsigned k = 0; k < 8; ++k) table[v][k] = static_cast<std::uint8_t>((v >> (7 - k)) & 1u);
  return table;
}();

// Entry v: the data cells (bits 6, 4, 2 and 0) of eight MFM cells as four bits.
constexpr std::array<std::uint8_t, 256> kMfmDataBits = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v)
    table[v] = static_cast<std::uint8_t>((v >> 3 & 8u) | (v >> 2 & 4u) | (v >> 1 & 2u) | (v & 1u));
  return table;
}();

// Tables of a CRC polynomial, most significant bit first. Entry b of table
// k: the register after byte b entered a zero register and k zero bytes
// followed it. By linearity eight bytes then go in at once.
using CrcTables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr CrcTables MakeCrcTables(std::uint16_t polynomial) {
  CrcTables t{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned reg = b << 8;
    for (int k = 0; k < 8; ++k) reg = (reg & 0x8000u) != 0 ? ((reg << 1) ^ polynomial) & 0xFFFFu : (reg << 1) & 0xFFFFu;
    t[0][b] = static_cast<std::uint16_t>(reg);
  }
  for (std::size_t k = 1; k < 8; ++k)
    for (unsigned b = 0; b < 256; ++b) {
      const unsigned r = t[k - 1][b];
      t[k][b] = static_cast<std::uint16_t>(((r & 0xFFu) << 8) ^ t[0][r >> 8]);
    }
  return t;
}
constexpr CrcTables kCrcTables1021 = MakeCrcTables(0x1021);
constexpr CrcTables kCrcTables8005 = MakeCrcTables(0x8005);

std::uint64_t ReverseBitsInEachByte(std::uint64_t x) {
  x = (x >> 1 & 0x5555555555555555ull) | (x & 0x5555555555555555ull) << 1;
  x = (x >> 2 & 0x3333333333333333ull) | (x & 0x3333333333333333ull) << 2;
  return (x >> 4 & 0x0F0F0F0F0F0F0F0Full) | (x & 0x0F0F0F0F0F0F0F0Full) << 4;
}

void AppendBytes(std::vector<std::uint8_t>* bytes, std::vector<std::uint8_t>* masks, std::uint8_t value,
                 std::uint8_t mask, int repeat, int& count) {
  if (repeat <= 0) return;
  const auto n = static_cast<std::size_t>(repeat);
  if (bytes != nullptr) bytes->insert(bytes->end(), n, value);
  if (masks != nullptr) masks->insert(masks->end(), n, mask);
  count += repeat;
}

void AppendMark(std::vector<std::uint8_t>* bytes, std::vector<std::uint8_t>* masks, const HfeMark& mark,
                int& count) {
  for (int i = 0; i < mark.count && i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    AppendBytes(bytes, masks, mark.bytes[k], mark.clockMasks[k], 1, count);
  }
}

} // namespace

// A transform of every byte alike: its loop tells a fuzzer nothing.
QORV_UNCOVERED void ReverseBitsOfBytes(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, from + i, 8);
    word = ReverseBitsInEachByte(word);
    std::memcpy(to + i, &word, 8);
  }
  for (; i < n; ++i) to[i] = BitReverseTable[from[i]];
}

ResultRecord GetHfeTrackLayout(CallContext&, ImageType imageType, std::int32_t variant,
                               std::int32_t reserved, HfeTrackLayout& out) {
  const HfeTrackLayout* layout = HfeTrackLayoutOf(imageType, variant);
  out = layout != nullptr ? *layout : HfeTrackLayout{};
  if (layout == nullptr)
    return MakeResult(2176, 'F',
                      Format(" Internal error. HxC track meta data is missing. Reasoncode is %d/%d/%d",
                             imageType.value(), variant, reserved));
  return InitResultRecord();
}

ResultRecord BuildHfeTrackPart(CallContext& ctx, HfeTrackLayout layout, int part, const HfeSectorId& id, int fillCount,
                               const std::uint8_t* data, std::vector<std::uint8_t>* bytes,
                               std::vector<std::uint8_t>* clockMasks, int* count) {
  const int cylinder = id.cylinder, head = id.head, sector = id.sector, size = id.size;
  int n = 0;
  if (count != nullptr) *count = 0;
  if (part == kHfePartDataField && (data == nullptr || size < 1))
    return MakeResult(2177, 'F',
                      " Internal error. HxC sector data can not be encoded because no data is available");
  // The CRC needs the bytes even when the caller only wants the masks; a
  // caller that wants only the count gets it without them.
  std::vector<std::uint8_t> own;
  std::vector<std::uint8_t>* out = bytes != nullptr ? bytes : clockMasks != nullptr ? &own : nullptr;
  auto append = [&](std::uint8_t value, std::uint8_t mask, int repeat) {
    AppendBytes(out, clockMasks, value, mask, repeat, n);
  };
  auto appendCrc = [&](std::size_t crcStart) {
    if (out == nullptr) {
      n += 2;
      return;
    }
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    ComputeCrc16(ctx, out->data() + crcStart, static_cast<int>(out->size() - crcStart),
                 layout.crcReflected, layout.crcPolynomial, layout.crcInit, &first, &second);
    append(first, 0xFF, 1);
    append(second, 0xFF, 1);
  };
  switch (part) {
  case kHfePartTrackStart:
    append(layout.preIndexGapByte, 0xFF, layout.preIndexGapLength + layout.preIndexGapExtra);
    append(layout.indexSyncByte, 0xFF, layout.indexSyncLength);
    AppendMark(out, clockMasks, layout.indexMarkSync, n);
    AppendMark(out, clockMasks, layout.indexMark, n);
    append(layout.gap1Byte, 0xFF, layout.gap1Length);
    break;
  case kHfePartIdField: {
    append(layout.idSyncByte, 0xFF, layout.idSyncLength);
    std::size_t crcStart = out != nullptr ? out->size() : 0;
    AppendMark(out, clockMasks, layout.idMarkSync, n);
    AppendMark(out, clockMasks, layout.idMark, n);
    if (layout.idCrcFieldsOnly == 1 && out != nullptr) crcStart = out->size();
    if (cylinder >= 0) append(static_cast<std::uint8_t>(cylinder), 0xFF, 1);
    if (head >= 0) append(static_cast<std::uint8_t>(head), 0xFF, 1);
    if (sector >= 0) append(static_cast<std::uint8_t>(sector), 0xFF, 1);
    if (size >= 0) {
      std::uint8_t code = 0;
      std::int32_t s = size;
      ConvertSectorSizeCode(ctx, kHfeSizeToCode, &code, &s);
      append(code, 0xFF, 1);
    }
    appendCrc(crcStart);
    append(layout.idTrailerByte, 0xFF, layout.idTrailerLength);
    append(layout.gap2Byte, 0xFF, layout.gap2Length);
    break;
  }
  case kHfePartDataField: {
    append(layout.dataSyncByte, 0xFF, layout.dataSyncLength);
    std::size_t crcStart = out != nullptr ? out->size() : 0;
    AppendMark(out, clockMasks, layout.dataMarkSync, n);
    AppendMark(out, clockMasks, layout.dataMark, n);
    if (layout.dataCrcFieldsOnly == 1 && out != nullptr) crcStart = out->size();
    if (out != nullptr) out->insert(out->end(), data, data + size);
    if (clockMasks != nullptr) clockMasks->insert(clockMasks->end(), static_cast<std::size_t>(size), 0xFF);
    n += size;
    appendCrc(crcStart);
    append(layout.dataTrailerByte, 0xFF, layout.dataTrailerLength);
    append(layout.gap3Byte, 0xFF, layout.gap3Length);
    break;
  }
  case kHfePartFinalFill:
    append(layout.gap4Byte, 0xFF, fillCount);
    break;
  default:
    break;
  }
  if (count != nullptr) *count = n;
  return InitResultRecord();
}

std::int32_t ListHfeTypesOfEncoding(CallContext&, std::int32_t encoding, int mode, int index) {
  if (mode == kHfeCountTypes) {
    switch (encoding) {
    case 0: return 4;
    case 3: return 2;
    default: return 0;
    }
  }
  switch (encoding) {
  case 0:
    switch (index) {
    case 0: return 46;
    case 1: return 47;
    case 2: return 48;
    case 3: return 54;
    default: return kImageTypeNone;
    }
  case 3:
    switch (index) {
    case 0: return 44;
    case 1: return 45;
    default: return kImageTypeNone;
    }
  default: return kImageTypeNone;
  }
}

ResultRecord EstimateHfeSectorOverhead(CallContext& ctx, std::int32_t encoding, std::int32_t reserved,
                                       std::int32_t* headerOverhead, std::int32_t* sectorOverhead) {
  std::int32_t bestSector = 0;
  std::int32_t bestHeader = 0;
  const int n = ListHfeTypesOfEncoding(ctx, encoding, kHfeCountTypes, 0);
  for (int i = 0; i < n; ++i) {
    HfeTrackLayout layout;
    const ResultRecord r =
        GetHfeTrackLayout(ctx, ImageType{ListHfeTypesOfEncoding(ctx, encoding, kHfeTypeAt, i)}, -1, reserved, layout);
    if (!r.ok()) return r;
    const std::int32_t sector = layout.idSyncLength + layout.dataSyncLength + layout.idMarkSync.count +
                                layout.idMark.count + layout.dataMarkSync.count +
                                layout.dataMark.count + layout.gap2Length + layout.gap3Length +
                                layout.idFieldLength + layout.idTrailerLength +
                                layout.dataTrailerLength;
    const std::int32_t header = layout.preIndexGapLength + layout.preIndexGapExtra +
                                layout.indexSyncLength + layout.indexMarkSync.count +
                                layout.indexMark.count + layout.gap1Length;
    if (i == 0 || sector > bestSector) {
      bestSector = sector;
      bestHeader = header;
    }
  }
  if (headerOverhead != nullptr) *headerOverhead = bestHeader;
  if (sectorOverhead != nullptr) *sectorOverhead = bestSector;
  return InitResultRecord();
}

ResultRecord GetHfeSectorCellBytes(CallContext& ctx, ImageType imageType, std::int32_t variant,
                                   std::int32_t* cellBytes) {
  if (cellBytes != nullptr) *cellBytes = 0;
  HfeTrackLayout layout;
  ResultRecord r = GetHfeTrackLayout(ctx, imageType, variant, 0, layout);
  if (!r.ok()) return r;
  HfeMeta geometry;
  InitHfeGeometry(ctx, kHfeStandardGeometry, imageType, variant, 0, &geometry);
  const bool mfm = geometry.trackEncoding == kHfeEncodingMfm;
  const std::vector<std::int32_t> sizes = GetHfeSectorLayout(ctx, imageType, variant).sizes;
  const int sectors = std::min(static_cast<int>(sizes.size()), 10);
  int bytes = 0;
  int count = 0;
  r = BuildHfeTrackPart(ctx, layout, kHfePartTrackStart, {0, 0, 0, 0}, 0, nullptr, nullptr, nullptr, &count);
  if (!r.ok()) return r;
  bytes += count;
  std::int64_t extraCells = 0;
  for (int k = 0; k < sectors; ++k) {
    if (mfm)
      r = BuildHfeTrackPart(ctx, layout, kHfePartIdField, {0, 0, k + 1, sizes[k]}, 0, nullptr, nullptr, nullptr,
                            &count);
    else
      r = BuildHfeTrackPart(ctx, layout, kHfePartIdField, {0, -1, -1, -1}, 0, nullptr, nullptr, nullptr, &count);
    if (!r.ok()) return r;
    bytes += count;
    // Four more bits after each ID field where the type's encoder puts them.
    if (HfeIdFieldTail(imageType)) extraCells += 16;
    const std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max(sizes[k], 1)), 0);
    r = BuildHfeTrackPart(ctx, layout, kHfePartDataField, {0, 0, 0, sizes[k]}, 0, data.data(), nullptr, nullptr,
                          &count);
    if (!r.ok()) return r;
    bytes += count;
  }
  if (sectors > 0) bytes -= layout.dataTrailerLength + layout.gap3Length;
  const std::int64_t cells = static_cast<std::int64_t>(bytes) * (mfm ? 16 : 32) + extraCells;
  if (cellBytes != nullptr) *cellBytes = static_cast<std::int32_t>((cells + 7) / 8);
  return r;
}

void ConvertSectorSizeCode(CallContext&, int direction, std::uint8_t* code, std::int32_t* size) {
  if (code == nullptr || size == nullptr) return;
  if (direction == kHfeCodeToSize) {
    *size = *code <= 7 ? 128 << *code : 0;
    return;
  }
  *code = 255;
  for (std::uint8_t c = 0; c <= 7; ++c)
    if (*size == (128 << c)) *code = c;
}

int EncodeMfmBytes(CallContext&, const std::uint8_t* bytes, const std::uint8_t* clockMasks, int count,
                   int previousBit, std::uint8_t* cells, int* lastBit, int* cellCount) {
  if (count < 0) count = 0;
  if (cellCount != nullptr) *cellCount = 16 * count;
  int bit = previousBit;
  if (cells != nullptr && bytes != nullptr) {
    // The clock masks keep every data cell, so the data bit before a byte is
    // bit 0 of the byte before it: no byte waits for the one before.
    // A set first clock cell means a 0 data cell beside it, so clearing the
    // clock after a 1 is all the rule asks.
    auto put = [&](int i, unsigned before, unsigned mask) {
      const unsigned word = MfmCellTable[bytes[i]] & mask & ~(before << 15);
      cells[2 * i] = static_cast<std::uint8_t>(word >> 8);
      cells[2 * i + 1] = static_cast<std::uint8_t>(word);
    };
    if (count > 0) put(0, previousBit == 1 ? 1u : 0u, FmCellTable[clockMasks != nullptr ? clockMasks[0] : 0x00]);
    if (clockMasks != nullptr)
      for (int i = 1; i < count; ++i) put(i, bytes[i - 1] & 1u, FmCellTable[clockMasks[i]]);
    else
      for (int i = 1; i < count; ++i) put(i, bytes[i - 1] & 1u, FmCellTable[0x00]);
    if (count > 0) bit = bytes[count - 1] & 1;
  }
  if (lastBit != nullptr) *lastBit = bit;
  return 2 * count;
}

int DecodeMfmBytes(CallContext&, const std::uint8_t* cells, int cellCount, int start, int byteCount,
                   std::uint8_t* out, int* status) {
  auto fail = [&](int s) {
    if (status != nullptr) *status = s;
    return -1;
  };
  if (status != nullptr) *status = 0;
  if (byteCount == 0 || out == nullptr) return start;
  if (cells == nullptr || byteCount < 0 || start < 0) return fail(2);
  if (cellCount - start < 16 * byteCount) return fail(1);
  int p = start;
  for (int b = 0; b < byteCount; ++b) {
    unsigned value = 0;
    for (int i = 0; i < 8; ++i) {
      const std::uint8_t clock = cells[p];
      const std::uint8_t data = cells[p + 1];
      if (clock == 1 && data == 1) return fail(3);
      value = (value << 1) | (data & 1u);
      p += 2;
    }
    out[b] = static_cast<std::uint8_t>(value);
  }
  return p;
}

int EncodeEmuFmBits(CallContext&, std::uint8_t value, int firstBit, int lastBit, int position,
                    std::uint8_t* cells, int capacity, int* status) {
  if (status != nullptr) *status = 0;
  if (cells == nullptr || capacity <= 0) return position;
  if (firstBit < 0 || lastBit > 7 || firstBit > lastBit) {
    if (status != nullptr) *status = 2;
    return -1;
  }
  if (position < 0 || position + 4 * (lastBit - firstBit + 1) > capacity) {
    if (status != nullptr) *status = 1;
    return -1;
  }
  for (int i = firstBit; i <= lastBit; ++i) {
    cells[position++] = 0;
    cells[position++] = 1;
    cells[position++] = 0;
    cells[position++] = static_cast<std::uint8_t>((value >> (7 - i)) & 1u);
  }
  return position;
}

int DecodeEmuFmBytes(CallContext&, const std::uint8_t* cells, int cellCount, int start, int byteCount,
                     std::uint8_t* out, int* status) {
  auto fail = [&](int s) {
    if (status != nullptr) *status = s;
    return -1;
  };
  if (status != nullptr) *status = 0;
  if (cells == nullptr || out == nullptr || byteCount < 0 || start < 0) return fail(2);
  if (cellCount - start < 32 * byteCount) return fail(1);
  int p = start;
  for (int b = 0; b < byteCount; ++b) {
    unsigned work = 0;
    for (int g = 0; g < 4; ++g) {
      // A group's eight cells are taken at once and tested together.
      std::array<std::uint8_t, 8> c{};
      std::memcpy(c.data(), cells + p, 8);
      if ((c[0] | c[2] | c[4] | c[6]) != 0) return fail(3);
      if (((c[1] ^ 1u) | (c[5] ^ 1u)) != 0) return fail(4);
      work = (work << 1) | (c[3] & 1u);
      work = (work << 1) | (c[7] & 1u);
      p += 8;
    }
    out[b] = BitReverseTable[work & 0xFFu];
  }
  return p;
}

int EncodeEmuFmPattern(CallContext&, const std::uint8_t* bytes, int count, std::uint8_t* packed,
                       int* cellCount) {
  if (count < 0) count = 0;
  if (cellCount != nullptr) *cellCount = 32 * count;
  if (packed != nullptr && bytes != nullptr) {
    for (int i = 0; i < count; ++i) {
      for (int pair = 0; pair < 4; ++pair) {
        const unsigned a = (bytes[i] >> (7 - 2 * pair)) & 1u;
        const unsigned b = (bytes[i] >> (6 - 2 * pair)) & 1u;
        packed[4 * i + pair] = static_cast<std::uint8_t>(0x44u | a << 4 | b);
      }
    }
  }
  return 4 * count;
}

void PackCellBits(CallContext&, int mode, const std::uint8_t* cells, int count, int start,
                  std::uint8_t* byte) {
  if (cells == nullptr || byte == nullptr) return;
  unsigned value = mode == kHfePackFresh ? 0u : *byte;
  for (int k = start; k < start + count && k <= 7; ++k)
    if (k >= 0 && cells[k] != 0) value |= 1u << (7 - k);
  *byte = static_cast<std::uint8_t>(value);
}

void UnpackByteBits(CallContext&, std::uint8_t value, int count, int startBit, std::uint8_t* cells,
                    int* written) {
  int n = 0;
  if (cells != nullptr && startBit >= 0) {
    for (int i = startBit; i <= 7 && n < count; ++i) cells[n++] = static_cast<std::uint8_t>((value >> (7 - i)) & 1u);
  }
  if (written != nullptr) *written = n;
}

std::vector<std::uint8_t> UnpackCellBits(CallContext& ctx, const std::uint8_t* packed, int bitCount, int startBit,
                                         int* status) {
  std::vector<std::uint8_t> cells;
  UnpackCellBitsInto(ctx, packed, bitCount, startBit, &cells, status);
  return cells;
}

void UnpackCellBitsInto(CallContext&, const std::uint8_t* packed, int bitCount, int startBit,
                        std::vector<std::uint8_t>* cells, int* status) {
  if (status != nullptr) *status = 0;
  if (cells == nullptr) return;
  if (packed == nullptr || startBit < 0 || bitCount <= startBit) {
    cells->clear();
    if (status != nullptr) *status = 1;
    return;
  }
  // Every cell is written below: what the room held before does not matter.
  cells->resize(static_cast<std::size_t>(bitCount - startBit));
  std::uint8_t* out = cells->data();
  int bit = startBit;
  for (; bit < bitCount && (bit & 7) != 0; ++bit) *out++ = CellAt(packed, bit);
  // Whole bytes eight cells at a time, eight bytes to a step gathered in a
  // block and stored at once: a track side holds over a hundred thousand
  // cells, and checked builds pay for every step through the output.
  for (; bitCount - bit >= 64; bit += 64, out += 64) {
    std::array<std::uint8_t, 8> in{};
    std::memcpy(in.data(), packed + (bit >> 3), 8);
    std::array<std::array<std::uint8_t, 8>, 8> block{};
    for (std::size_t k = 0; k < 8; ++k) block[k] = kCellsOfByte[in[k]];
    std::memcpy(out, block.data(), 64);
  }
  for (; bitCount - bit >= 8; bit += 8, out += 8) std::memcpy(out, kCellsOfByte[packed[bit >> 3]].data(), 8);
  for (; bit < bitCount; ++bit) *out++ = CellAt(packed, bit);
}

int FindCellPattern(CallContext& ctx, const std::uint8_t* cells, int cellCount, int cellsUnpacked,
                    const std::uint8_t* pattern, int patternCells, int start, int* status) {
  auto done = [&](int s, int pos) {
    if (status != nullptr) *status = s;
    return pos;
  };
  if (cells == nullptr || pattern == nullptr || patternCells <= 0 || start < 0) return done(3, -1);
  if (patternCells > cellCount - start) return done(2, -1);
  const int last = cellCount - patternCells;
  if (cellsUnpacked != kHfeCellArray && patternCells >= 16 && patternCells <= 56) {
    // Packed cells. A match at cell 8i + k puts pattern cells 8 - k to 15 - k
    // into byte i + 1: that byte tells the few places worth comparing whole.
    std::uint64_t want = 0;
    for (int i = 0; i < patternCells; ++i) want = want << 1 | CellAt(pattern, i);
    std::array<std::uint8_t, 256> shifts{}; // bit k: a match may start at cell k of the byte before
    for (int k = 0; k < 8; ++k) shifts[(want >> (patternCells - 16 + k)) & 0xFFu] |= static_cast<std::uint8_t>(1u << k);
    const int lastByte = (cellCount - 1) >> 3;
    auto cellsFrom = [&](int p) { // the patternCells cells from p on, the earliest highest
      std::uint64_t w = 0;
      const int first = p >> 3;
      for (int b = 0; b < 8; ++b) w = w << 8 | (first + b <= lastByte ? cells[first + b] : 0u);
      return (w << (p & 7)) >> (64 - patternCells);
    };
    for (int i = start >> 3; 8 * i <= last; ++i) {
      unsigned candidates = shifts[cells[i + 1]];
      while (candidates != 0) {
        const int k = __builtin_ctz(candidates);
        candidates &= candidates - 1;
        const int p = 8 * i + k;
        if (p >= start && p <= last && cellsFrom(p) == want) return done(0, p);
      }
    }
    return done(1, -1);
  }
  int s = 0;
  const std::vector<std::uint8_t> want = UnpackCellBits(ctx, pattern, patternCells, 0, &s);
  if (s != 0) return done(4, -1);
  std::vector<std::uint8_t> unpacked;
  const std::uint8_t* hay = cells;
  int offset = 0; // cell index of hay[0]
  if (cellsUnpacked != kHfeCellArray) {
    unpacked = UnpackCellBits(ctx, cells, cellCount, start, &s);
    if (s != 0) return done(5, -1);
    hay = unpacked.data();
    offset = start;
  }
  // The first cells are compared at once: nearly every place fails there.
  // Eight of them go as one word, without a call for every place.
  const auto head = static_cast<std::size_t>(std::min(patternCells, 8));
  std::uint64_t firstEight = 0;
  if (head == 8) std::memcpy(&firstEight, want.data(), 8);
  for (int p = start; p <= last; ++p) {
    const std::uint8_t* at = hay + (p - offset);
    if (head == 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, at, 8);
      if (eight != firstEight) continue;
    } else if (std::memcmp(at, want.data(), head) != 0) {
      continue;
    }
    if (std::memcmp(at + head, want.data() + head, static_cast<std::size_t>(patternCells) - head) == 0)
      return done(0, p);
  }
  return done(1, -1);
}

// Kept out of the coverage feedback as a transform: what tells is how the
// caller compares the sum it gives.
QORV_UNCOVERED void ComputeCrc16(CallContext&, const std::uint8_t* bytes, int count, int reflected,
                  std::uint16_t polynomial, std::uint16_t initial, std::uint8_t* first,
                  std::uint8_t* second) {
  std::uint8_t hi = 0;
  std::uint8_t lo = 0;
  if (bytes != nullptr && count > 0) {
    // Through the tables of the polynomial, eight bytes at a time; the
    // codec's two polynomials have theirs built by the compiler.
    CrcTables other{};
    const CrcTables* t = &kCrcTables1021;
    if (polynomial == 0x8005) {
      t = &kCrcTables8005;
    } else if (polynomial != 0x1021) {
      other = MakeCrcTables(polynomial);
      t = &other;
    }
    const bool reverse = reflected == 1;
    auto in = [&](int i) -> unsigned { return reverse ? BitReverseTable[bytes[i]] : bytes[i]; };
    unsigned reg = initial;
    int i = 0;
    // The eight bytes of a step are taken (and reversed) together: checked
    // builds pay for every access to the caller's bytes.
    for (; i + 8 <= count; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i, 8);
      if (reverse) word = ReverseBitsInEachByte(word);
      std::array<std::uint8_t, 8> b{};
      std::memcpy(b.data(), &word, 8);
      reg = (*t)[7][(reg >> 8) ^ b[0]] ^ (*t)[6][(reg & 0xFFu) ^ b[1]] ^ (*t)[5][b[2]] ^ (*t)[4][b[3]] ^
            (*t)[3][b[4]] ^ (*t)[2][b[5]] ^ (*t)[1][b[6]] ^ (*t)[0][b[7]];
    }
    for (; i < count; ++i) reg = ((reg << 8) ^ (*t)[0][((reg >> 8) ^ in(i)) & 0xFFu]) & 0xFFFFu;
    hi = static_cast<std::uint8_t>(reg >> 8);
    lo = static_cast<std::uint8_t>(reg);
    if (reflected == 1) {
      hi = BitReverseTable[hi];
      lo = BitReverseTable[lo];
    }
  }
  if (first != nullptr) *first = hi;
  if (second != nullptr) *second = lo;
}

namespace {

// Decodes bytes four at a time (64 cells) from `at`, whose first cell lies
// `offset` cells into its byte, while their nine packed bytes lie inside the
// cells (up to byte `lastByte` counted from the cells' start `first`); the
// data cells of each 16-cell lane are gathered in place. Returns how many
// bytes it decoded; `brokenLanes` collects the cells that break the MFM rule.
// A transform of every lane alike: its loop tells a fuzzer nothing (the
// caller's test of the broken cells stays in the feedback).
QORV_UNCOVERED int DecodeMfmFourByteLanes(const std::uint8_t* at, unsigned offset, int first, int lastByte,
                                          int byteCount, std::uint8_t* out, std::uint64_t& brokenLanes) {
  int b = 0;
  for (; b + 4 <= byteCount && first + 2 * b + 8 <= lastByte; b += 4) {
    // The nine bytes lie inside the cells (the loop's bound): taken at once.
    std::array<std::uint8_t, 9> p{};
    std::memcpy(p.data(), at + 2 * b, p.size());
    std::uint64_t w = 0;
    for (std::size_t k = 0; k < 8; ++k) w = w << 8 | p[k];
    if (offset != 0) w = w << offset | p[8] >> (8 - offset);
    brokenLanes |= w & (w >> 1) & 0x5555555555555555ull;
    std::uint64_t x = w & 0x5555555555555555ull;
    x = (x | x >> 1) & 0x3333333333333333ull;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | x >> 4) & 0x00FF00FF00FF00FFull;
    out[b] = static_cast<std::uint8_t>(x >> 48);
    out[b + 1] = static_cast<std::uint8_t>(x >> 32);
    out[b + 2] = static_cast<std::uint8_t>(x >> 16);
    out[b + 3] = static_cast<std::uint8_t>(x);
  }
  return b;
}

} // namespace

int DecodeMfmPackedBytes(CallContext&, const std::uint8_t* packed, int cellCount, int start, int byteCount,
                         std::uint8_t* out, int* status) {
  auto fail = [&](int s) {
    if (status != nullptr) *status = s;
    return -1;
  };
  if (status != nullptr) *status = 0;
  if (byteCount == 0 || out == nullptr) return start;
  if (packed == nullptr || byteCount < 0 || start < 0) return fail(2);
  if (cellCount - start < 16 * byteCount) return fail(1);
  // A byte's 16 cells keep the bit offset of the first within their bytes.
  const std::uint8_t* at = packed + (start >> 3);
  const unsigned shift = 8u - static_cast<unsigned>(start & 7);
  const int lastByte = (cellCount - 1) >> 3; // bytes beyond it are not read
  // A clock cell and its data cell both 1 break the MFM rule; the bytes are
  // checked together (what `out` holds after a failure is not told).
  unsigned broken = 0;
  auto decode = [&](int b, unsigned third) {
    const unsigned word =
        ((static_cast<unsigned>(at[2 * b]) << 16 | static_cast<unsigned>(at[2 * b + 1]) << 8 | third) >> shift) & 0xFFFFu;
    broken |= word & (word >> 1) & 0x5555u;
    out[b] = static_cast<std::uint8_t>(kMfmDataBits[word >> 8] << 4 | kMfmDataBits[word & 0xFFu]);
  };
  // Four bytes (64 cells) at a time while their nine packed bytes lie inside the cells.
  std::uint64_t brokenLanes = 0;
  int b = DecodeMfmFourByteLanes(at, static_cast<unsigned>(start & 7), start >> 3, lastByte, byteCount, out,
                                 brokenLanes);
  if (brokenLanes != 0) broken = 1;
  const int last = byteCount - 1;
  for (; b < last; ++b) decode(b, at[2 * b + 2]);
  // Only the last byte's third byte may lie beyond the cells (then unused).
  if (b == last) decode(last, (start >> 3) + 2 * last + 2 <= lastByte ? at[2 * last + 2] : 0u);
  if (broken != 0) return fail(3);
  return start + 16 * byteCount;
}

} // namespace qorv
