// Little- and big-endian packing of integers into bytes, the one way binary
// formats are read and written. "bytes" is the first byte in memory.
#pragma once

#include <cstdint>

namespace qorv {

// ---- Little-endian ----------------------------------------------------------

inline void StoreU32LE(std::uint32_t value, std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
  bytes[2] = static_cast<std::uint8_t>(value >> 16);
  bytes[3] = static_cast<std::uint8_t>(value >> 24);
}
inline void StoreI32LE(std::int32_t value, std::uint8_t* bytes) {
  StoreU32LE(static_cast<std::uint32_t>(value), bytes);
}
// Values above 65535 keep their low 16 bits.
inline void StoreU16LE(std::uint32_t value, std::uint8_t* bytes) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}
// A negative value is stored as value + 65536.
inline void StoreI16LE(std::int32_t value, std::uint8_t* bytes) {
  StoreU16LE(static_cast<std::uint32_t>(value < 0 ? value + 65536 : value), bytes);
}
inline std::uint32_t LoadU32LE(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
inline std::uint32_t LoadU32LEAlt(const std::uint8_t* bytes) { return LoadU32LE(bytes); }
inline std::uint32_t LoadU16LE(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}
inline std::int32_t LoadI16LE(const std::uint8_t* bytes) {
  const std::int32_t v = static_cast<std::int32_t>(LoadU16LE(bytes));
  return v >= 32768 ? v - 65536 : v;
}
inline std::uint8_t InvertByteBits(std::uint8_t byte) { return static_cast<std::uint8_t>(255 - byte); }

// Short forms used by the format codecs.
inline std::uint16_t GetLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(LoadU16LE(p)); }
inline std::uint32_t GetLe32(const std::uint8_t* p) { return LoadU32LE(p); }
inline std::int16_t GetLeI16(const std::uint8_t* p) { return static_cast<std::int16_t>(LoadI16LE(p)); }
inline std::int32_t GetLeI32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadU32LE(p)); }
inline void PutLe16(std::uint8_t* p, std::uint32_t value) { StoreU16LE(value, p); }
inline void PutLe32(std::uint8_t* p, std::uint32_t value) { StoreU32LE(value, p); }

// ---- Big-endian -------------------------------------------------------------

inline std::uint16_t GetBe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned>(p[0]) << 8 | p[1]);
}
inline std::uint32_t GetBe24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}
inline std::uint32_t GetBe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
inline std::int16_t GetBeI16(const std::uint8_t* p) { return static_cast<std::int16_t>(GetBe16(p)); }
inline std::int32_t GetBeI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetBe32(p)); }
inline void PutBe16(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value);
}
inline void PutBe24(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 16);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value);
}
inline void PutBe32(std::uint8_t* p, std::uint32_t value) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

} // namespace qorv
