// Bounded access to bytes that come from outside (disks, files, samplers).
// Every read or write names its byte order and stays inside the span: one
// that would cross the end does nothing, yields 0 (or an empty text), and sets
// a sticky overrun flag that the caller turns into its own result code once,
// after the whole structure is decoded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/endian.h"
#include "base/uncovered.h"

namespace qorv {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  ByteReader(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  std::size_t size() const { return bytes_.size(); }
  bool overrun() const { return overrun_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  // ---- At an offset ----------------------------------------------------------
  QORV_UNCOVERED std::uint8_t GetU8(std::size_t off) { return Fits(off, 1) ? bytes_[off] : 0; }
  std::int8_t GetI8(std::size_t off) { return static_cast<std::int8_t>(GetU8(off)); }
  QORV_UNCOVERED std::uint16_t GetLe16(std::size_t off) { return Fits(off, 2) ? qorv::GetLe16(At(off)) : 0; }
  QORV_UNCOVERED std::uint32_t GetLe32(std::size_t off) { return Fits(off, 4) ? qorv::GetLe32(At(off)) : 0; }
  QORV_UNCOVERED std::uint64_t GetLe64(std::size_t off) { return Fits(off, 8) ? qorv::GetLe64(At(off)) : 0; }
  std::int16_t GetLeI16(std::size_t off) { return static_cast<std::int16_t>(GetLe16(off)); }
  std::int32_t GetLeI32(std::size_t off) { return static_cast<std::int32_t>(GetLe32(off)); }
  QORV_UNCOVERED std::uint16_t GetBe16(std::size_t off) { return Fits(off, 2) ? qorv::GetBe16(At(off)) : 0; }
  QORV_UNCOVERED std::uint32_t GetBe24(std::size_t off) { return Fits(off, 3) ? qorv::GetBe24(At(off)) : 0; }
  QORV_UNCOVERED std::uint32_t GetBe32(std::size_t off) { return Fits(off, 4) ? qorv::GetBe32(At(off)) : 0; }

  // A text field of a fixed length, every byte as it stands (NULs included).
  QORV_UNCOVERED std::string GetText(std::size_t off, std::size_t len) {
    if (!Fits(off, len)) return std::string();
    return std::string(reinterpret_cast<const char*>(At(off)), len);
  }
  // The same field up to its first NUL.
  QORV_UNCOVERED std::string GetTextZ(std::size_t off, std::size_t len) {
    std::string text = GetText(off, len);
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
  }
  // The bytes of a sub-range; empty (and an overrun) when it crosses the end.
  QORV_UNCOVERED std::span<const std::uint8_t> Sub(std::size_t off, std::size_t len) {
    if (!Fits(off, len)) return {};
    return bytes_.subspan(off, len);
  }
  // out.size() little-endian 16-bit signed fields from off, each as a T, the
  // range checked once; all 0 when it crosses the end.
  template <typename T> void GetLeI16s(std::size_t off, std::span<T> out) {
    if (out.size() > bytes_.size() / 2 || !Fits(off, out.size() * 2)) {
      overrun_ = true;
      std::fill(out.begin(), out.end(), T{});
      return;
    }
    const std::uint8_t* const from = At(off);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<T>(qorv::GetLeI16(from + 2 * i));
  }
  // A reader of a sub-range with an overrun state of its own.
  ByteReader SubReader(std::size_t off, std::size_t len) { return ByteReader(Sub(off, len)); }

  // ---- Sequential, from the read position -------------------------------------
  std::size_t position() const { return pos_; }
  void Seek(std::size_t pos) { pos_ = pos; }
  void Skip(std::size_t n) { pos_ += n; }
  QORV_UNCOVERED std::size_t remaining() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }

  std::uint8_t ReadU8() { return Step(GetU8(pos_), 1); }
  std::uint16_t ReadLe16() { return Step(GetLe16(pos_), 2); }
  std::uint32_t ReadLe32() { return Step(GetLe32(pos_), 4); }
  std::uint64_t ReadLe64() { return Step(GetLe64(pos_), 8); }
  std::uint32_t ReadBe24() { return Step(GetBe24(pos_), 3); }
  std::string ReadText(std::size_t len) { return Step(GetText(pos_, len), len); }
  std::span<const std::uint8_t> ReadBytes(std::size_t len) { return Step(Sub(pos_, len), len); }

 private:
  bool Fits(std::size_t off, std::size_t len) {
    if (off <= bytes_.size() && len <= bytes_.size() - off) return true;
    overrun_ = true;
    return false;
  }
  const std::uint8_t* At(std::size_t off) const { return bytes_.data() + off; }
  template <typename T> T Step(T value, std::size_t n) {
    pos_ += n;
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool overrun_ = false;
};

class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}
  ByteWriter(std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  std::size_t size() const { return bytes_.size(); }
  bool overrun() const { return overrun_; }
  std::span<std::uint8_t> bytes() const { return bytes_; }

  // ---- At an offset ----------------------------------------------------------
  // Values too large for the field keep their low bits.
  QORV_UNCOVERED void PutU8(std::size_t off, std::uint32_t v) {
    if (Fits(off, 1)) bytes_[off] = static_cast<std::uint8_t>(v);
  }
  QORV_UNCOVERED void PutLe16(std::size_t off, std::uint32_t v) {
    if (Fits(off, 2)) qorv::PutLe16(At(off), v);
  }
  QORV_UNCOVERED void PutLe32(std::size_t off, std::uint32_t v) {
    if (Fits(off, 4)) qorv::PutLe32(At(off), v);
  }
  QORV_UNCOVERED void PutBe24(std::size_t off, std::uint32_t v) {
    if (Fits(off, 3)) qorv::PutBe24(At(off), v);
  }
  QORV_UNCOVERED void PutBe32(std::size_t off, std::uint32_t v) {
    if (Fits(off, 4)) qorv::PutBe32(At(off), v);
  }
  // A text field of a fixed length: the text cut to the field, the rest pad.
  QORV_UNCOVERED void PutText(std::size_t off, std::size_t len, const std::string& text, std::uint8_t pad = 0) {
    if (!Fits(off, len)) return;
    for (std::size_t i = 0; i < len; ++i)
      bytes_[off + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : pad;
  }
  QORV_UNCOVERED void PutBytes(std::size_t off, std::span<const std::uint8_t> src) {
    if (!Fits(off, src.size())) return;
    std::copy_n(src.data(), src.size(), At(off));
  }
  QORV_UNCOVERED void Fill(std::size_t off, std::size_t len, std::uint8_t value) {
    if (!Fits(off, len)) return;
    std::fill_n(At(off), len, value);
  }
  QORV_UNCOVERED std::span<std::uint8_t> Sub(std::size_t off, std::size_t len) {
    if (!Fits(off, len)) return {};
    return bytes_.subspan(off, len);
  }
  // The values as little-endian 16-bit fields from off, the range checked
  // once; nothing is written when it crosses the end.
  void PutLe16s(std::size_t off, std::span<const std::int16_t> values) {
    if (values.size() > bytes_.size() / 2 || !Fits(off, values.size() * 2)) {
      overrun_ = true;
      return;
    }
    std::uint8_t* const to = At(off);
    for (std::size_t i = 0; i < values.size(); ++i) qorv::PutLe16(to + 2 * i, static_cast<std::uint16_t>(values[i]));
  }

  // ---- Sequential, from the write position ------------------------------------
  std::size_t position() const { return pos_; }
  void Seek(std::size_t pos) { pos_ = pos; }
  void Skip(std::size_t n) { pos_ += n; }

  void WriteLe16(std::uint32_t v) { PutLe16(pos_, v), pos_ += 2; }

 private:
  bool Fits(std::size_t off, std::size_t len) {
    if (off <= bytes_.size() && len <= bytes_.size() - off) return true;
    overrun_ = true;
    return false;
  }
  std::uint8_t* At(std::size_t off) const { return bytes_.data() + off; }

  std::span<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool overrun_ = false;
};

} // namespace qorv
