// Lays out Emulator I sounds, key-area blocks, sample headers, tuning words,
// sequence heads and operating system areas for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_access.h"

namespace qorv::testing {

struct Emu1Header {
  int w0 = 0, w1 = 0, w2 = 0, w3 = 0, w4 = 0, w5 = 0;
};

// A consistent header of a multi-sample (base 8448) or single-sample sound
// (8208): `before` points before a loop of `loop`, `after` points after it.
inline Emu1Header MakeEmu1Header(int start, int before, int loop, int after, bool multi = true) {
  Emu1Header h;
  h.w0 = start + (multi ? 8448 : 8208);
  h.w1 = before - 1;
  h.w2 = h.w0 + before;
  h.w3 = loop - 1;
  h.w4 = h.w2 + loop;
  h.w5 = after - 1;
  return h;
}

class Emu1Sound {
public:
  Emu1Sound() : bytes_(57344, 0) {}
  // A multi-sample sound of n areas with its count bytes and a 0-cent table.
  static Emu1Sound Multi(int n, int mode = 0, int release = 0) {
    Emu1Sound s;
    ByteWriter w(s.bytes_);
    w.PutU8(0, static_cast<std::uint8_t>(16 + mode + 4 * release));
    w.PutU8(16, static_cast<std::uint8_t>(n));
    const int perArea[7] = {0, 25, 12, 8, 6, 0, 4};
    w.PutU8(32, static_cast<std::uint8_t>(n >= 0 && n <= 6 ? perArea[n] : 0));
    for (int k = 0; k < 6; ++k) w.PutLe16(static_cast<std::size_t>(18 + 16 * k), 0x20C0);
    for (int key = 0; key < 25; ++key) s.SetTuningWord(key + 15, 608 + 2048);
    return s;
  }
  void SetHeader(std::size_t at, const Emu1Header& h) {
    ByteWriter w(bytes_);
    w.PutLe16(at, static_cast<std::uint16_t>(h.w0));
    w.PutLe16(at + 2, static_cast<std::uint16_t>(h.w1));
    w.PutLe16(at + 4, static_cast<std::uint16_t>(h.w2));
    w.PutLe16(at + 6, static_cast<std::uint16_t>(h.w3));
    w.PutLe16(at + 8, static_cast<std::uint16_t>(h.w4));
    w.PutLe16(at + 10, static_cast<std::uint16_t>(h.w5));
  }
  // Block k (0-based) of a multi-sample sound.
  void SetBlock(int k, const Emu1Header& h, std::uint8_t filter = 0) {
    bytes_[static_cast<std::size_t>(17 + 16 * k)] = filter;
    SetHeader(static_cast<std::size_t>(20 + 16 * k), h);
  }
  void SetTuningWord(int key, int word) {
    ByteWriter(bytes_).PutLe16(static_cast<std::size_t>(192 + 2 * (key - 15)), static_cast<std::uint16_t>(word));
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
};

// A bank file (118,272 bytes) of two sounds and a sequence head.
inline std::vector<std::uint8_t> MakeEmu1Bank(Emu1Sound lower, Emu1Sound upper, int s1 = 0, int l1 = 0, int s2 = 0,
                                               int l2 = 0) {
  std::vector<std::uint8_t> bank(118272, 0);
  std::copy(lower.bytes().begin(), lower.bytes().end(), bank.begin());
  std::copy(upper.bytes().begin(), upper.bytes().end(), bank.begin() + 57344);
  ByteWriter w(bank);
  w.PutLe16(114688, static_cast<std::uint16_t>(s1));
  w.PutLe16(114690, static_cast<std::uint16_t>(l1));
  w.PutLe16(114692, static_cast<std::uint16_t>(s2));
  w.PutLe16(114694, static_cast<std::uint16_t>(l2));
  return bank;
}

// A disk image: an operating system area before the bank.
inline std::vector<std::uint8_t> MakeEmu1Image(const std::vector<std::uint8_t>& bank,
                                                const std::vector<std::uint8_t>& os = {}) {
  std::vector<std::uint8_t> image(7168, 0);
  std::copy(os.begin(), os.begin() + static_cast<long>(std::min<std::size_t>(os.size(), 7168)), image.begin());
  image.insert(image.end(), bank.begin(), bank.end());
  return image;
}

// An operating system area of version 03.11 with its three texts.
inline std::vector<std::uint8_t> MakeEmu1Os(int bootRom, bool allTexts = true) {
  std::vector<std::uint8_t> os(7168, 0);
  const std::uint8_t head[10] = {0xC3, 0x62, 0x06, 0, 0, 0, 0xC3, 0, 0, 0xC3};
  std::copy(head, head + 10, os.begin());
  ByteWriter(os).PutLe16(3, static_cast<std::uint16_t>(bootRom));
  const std::string texts = allTexts ? "COPYRIGHT E-MU SYSTEMS ALL RIGHTS RESERVED" : "COPYRIGHT E-MU SYSTEMS";
  std::copy(texts.begin(), texts.end(), os.begin() + 100);
  return os;
}

} // namespace qorv::testing
