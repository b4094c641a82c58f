// Little- and big-endian packing of integers into bytes, the one way binary
// formats are read and written; p is the first byte in memory.
#pragma once

#include <cstdint>

namespace qorv {

// ---- Little-endian ----------------------------------------------------------

// Values too large for the field keep their low bits; a negative value is
// stored as its two's complement.
inline void PutLe16(std::uint8_t* p, std::uint32_t value) {
  // The casts drop everything above bit 15: 0x12345 is stored as 45 23.
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t value) {
  // Shifting the value, rather than copying its memory, gives the same bytes on a host of either
  // byte order.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void PutLe64(std::uint8_t* p, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline std::uint16_t GetLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8);
}
inline std::uint32_t GetLe32(const std::uint8_t* p) {
  // Each byte is widened to unsigned 32 bits first; as a promoted int, a byte of 0x80 or more
  // shifted by 24 would reach the sign bit.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint64_t GetLe64(const std::uint8_t* p) {
  // The first four bytes are the low half. The high half is widened before its shift, because
  // shifting a 32-bit value by 32 is undefined.
  return static_cast<std::uint64_t>(GetLe32(p)) | static_cast<std::uint64_t>(GetLe32(p + 4)) << 32;
}
// The cast brings the sign back: FF FF reads as 0xFFFF and becomes -1.
inline std::int16_t GetLeI16(const std::uint8_t* p) { return static_cast<std::int16_t>(GetLe16(p)); }

// The same packing under the names the text utilities give it (value first).
inline void StoreU32LE(std::uint32_t value, std::uint8_t* bytes) { PutLe32(bytes, value); }
inline void StoreI32LE(std::int32_t value, std::uint8_t* bytes) { PutLe32(bytes, static_cast<std::uint32_t>(value)); }
inline void StoreU16LE(std::uint16_t value, std::uint8_t* bytes) { PutLe16(bytes, value); }
inline void StoreI16LE(std::int16_t value, std::uint8_t* bytes) {
  PutLe16(bytes, static_cast<std::uint16_t>(value));
}
inline std::uint32_t LoadU32LE(const std::uint8_t* bytes) { return GetLe32(bytes); }
inline std::uint32_t LoadU32LEAlt(const std::uint8_t* bytes) { return GetLe32(bytes); }
inline std::uint16_t LoadU16LE(const std::uint8_t* bytes) { return GetLe16(bytes); }
inline std::int16_t LoadI16LE(const std::uint8_t* bytes) { return GetLeI16(bytes); }

// Subtracting from 255 flips all eight bits, so 0x0F gives 0xF0 and a second call restores the
// byte.
inline std::uint8_t InvertByteBits(std::uint8_t byte) { return static_cast<std::uint8_t>(255 - byte); }

// ---- Big-endian -------------------------------------------------------------

inline std::uint16_t GetBe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned>(p[0]) << 8 | p[1]);
}
inline std::uint32_t GetBe24(const std::uint8_t* p) {
  // The result fills bits 0 to 23 and is not sign-extended: FF FF FF reads as 16777215.
  return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}
inline std::uint32_t GetBe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
inline void PutBe24(std::uint8_t* p, std::uint32_t value) {
  // Bits 24 to 31 are dropped without notice: 0x01020304 is stored as 02 03 04.
  p[0] = static_cast<std::uint8_t>(value >> 16);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value);
}
inline void PutBe32(std::uint8_t* p, std::uint32_t value) {
  // Four bytes are written with no bounds check here; ByteWriter tests the range before it calls
  // this.
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

} // namespace qorv
