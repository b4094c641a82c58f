// Akai S1000 volumes for tests, composed field by field: directory entries,
// block map values and the volume name over an empty volume.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/endian.h"
#include "catalogue/akai/akai_chars.h"

namespace qorv::testing {

// Builds an Akai volume image in bytes for tests: Start lays out an empty volume, then File and
// Map fill in directory slots and block map values. size and name must be set before Start, which
// allocates the buffer and derives the layout from them; Map and File write into that buffer
// unchecked, so they come after it. The directory takes 64 entries of 24 bytes, which puts the map
// at offset 1536, with two bytes per block, and the volume name right behind it.
struct AkaiVolumeBuilder {
  std::uint32_t size = 819200;
  std::string name = "VOLUME";
  std::vector<std::uint8_t> bytes;

  std::uint32_t Blocks() const { return size / 1024; }
  std::uint32_t HeaderBlocks() const { return (2 * Blocks() + 1600 + 1023) / 1024; }
  std::uint32_t NameOffset() const { return 1536 + size / 512; }

  AkaiVolumeBuilder& Start() {
    bytes.assign(size, 0);
    for (std::uint32_t s = 0; s < 64; ++s) {
      for (int i = 0; i < 16; ++i) bytes[s * 24 + i] = 0x20;
      bytes[s * 24 + 22] = 0x28;
      bytes[s * 24 + 23] = 0x04;
    }
    // At 819200 bytes, 800 blocks need (1600 + 1600 + 1023) / 1024 = 4 header blocks.
    for (std::uint32_t k = 0; k < HeaderBlocks(); ++k) Map(k, 0x4000);
    for (std::size_t i = 0; i < 12; ++i)
      bytes[NameOffset() + i] = i < name.size() ? AsciiToAkaiChar(name[i]) : 10;
    const std::uint8_t params[7] = {0, 0, 0x28, 0x04, 0, 1, 1};
    for (int i = 0; i < 7; ++i) bytes[NameOffset() + 12 + i] = params[i];
    return *this;
  }
  AkaiVolumeBuilder& Map(std::uint32_t block, std::uint16_t value) {
    PutLe16(bytes.data() + 1536 + 2 * block, value);
    return *this;
  }
  // A file in a slot over the given blocks, chained in the map.
  AkaiVolumeBuilder& File(std::uint32_t slot, const std::string& fileName, char type, std::uint32_t length,
                          const std::vector<std::uint32_t>& blocks) {
    std::uint8_t* e = bytes.data() + slot * 24;
    for (std::size_t i = 0; i < 12; ++i) e[i] = i < fileName.size() ? AsciiToAkaiChar(fileName[i]) : 10;
    e[16] = static_cast<std::uint8_t>(type);
    e[17] = length & 0xFF;
    e[18] = (length >> 8) & 0xFF;
    e[19] = (length >> 16) & 0xFF;
    PutLe16(e + 20, blocks.empty() ? 0 : blocks.front());
    // Blocks {4, 6, 8} put 6 at entry 4, 8 at entry 6 and the end mark at entry 8.
    for (std::size_t i = 0; i < blocks.size(); ++i)
      Map(blocks[i], static_cast<std::uint16_t>(i + 1 == blocks.size() ? 0xC000 : blocks[i + 1]));
    return *this;
  }
};

} // namespace qorv::testing
