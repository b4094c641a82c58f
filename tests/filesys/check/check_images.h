// Synthetic media for the storage checks: the signature area of an Emax II or
// Emulator III hard disk with its layout values, an Emax-I disk start, and
// an Emax floppy whose bank area passes the content checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_access.h"

namespace qorv::testing {

// By default a consistent Emax II image of 999424 bytes: 2048 blocks, the
// signature area read back at block 1, C at 2, the cluster map at block 8,
// data from block 32, 15 clusters of 65536 bytes.
struct SignatureImage {
  std::string signature = "EMX2";
  std::uint32_t t = 2048, a = 1, c = 2, e = 8, d = 32, n = 15;
  std::uint8_t s = 1;
  bool checksum = true;
  std::uint8_t map0 = 0x00, map1 = 0x80;
  std::uint64_t size = 999424;

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> bytes(size, 0);
    ByteWriter w(bytes);
    w.PutText(0, 4, signature);
    w.PutLe32(4, t);
    w.PutLe32(8, a);
    w.PutLe32(16, c);
    w.PutLe32(24, e);
    w.PutLe32(32, d);
    w.PutLe32(36, n);
    w.PutU8(40, s);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 510; i += 2) sum += static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8);
    w.PutLe16(510, checksum ? sum : sum + 1);
    w.PutU8(static_cast<std::size_t>(e) * 512, map0);
    w.PutU8(static_cast<std::size_t>(e) * 512 + 1, map1);
    return bytes;
  }
};

// The start of an Emax-I hard disk: "EMX" and a bank map of 0, 1 and 2.
inline std::vector<std::uint8_t> EmaxIStart(std::size_t size = 4096) {
  std::vector<std::uint8_t> bytes(size, 0);
  ByteWriter w(bytes);
  w.PutText(0, 4, "EMX1");
  for (std::size_t i = 512; i <= 548; ++i) w.PutU8(i, i % 3);
  return bytes;
}

// An 819200-byte Emax floppy whose bank area (from 0x2E000) passes.
struct EmaxFloppy {
  std::uint16_t firstWord = 430;
  std::uint16_t word = 100;      // each of the 100 words at bank + 2
  std::uint8_t byte204 = 0, byte208 = 0;
  std::uint32_t sampleCount = 0; // the u32 at bank + 424
  std::uint8_t parameter509 = 0; // byte 509 of the sample parameter area

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> bytes(819200, 0);
    ByteWriter w(bytes);
    const std::size_t bank = 0x2E000;
    w.PutLe16(bank, firstWord);
    for (std::size_t i = 0; i < 100; ++i) w.PutLe16(bank + 2 + 2 * i, word);
    w.PutU8(bank + 204, byte204);
    w.PutU8(bank + 208, byte208);
    w.PutLe32(bank + 424, sampleCount);
    w.PutU8(216576 + 509, parameter509);
    return bytes;
  }
};

} // namespace qorv::testing
