// Emulator II hard-disk images built in memory as the sampler lays them out:
// the logical disk (operating-system area, meta area, bank slots in slot
// order) written onto the good sectors of the medium around its bad sectors,
// and the additional cylinder with its bad-sector block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_meta.h"

namespace qorv::testing {

inline constexpr std::uint32_t kEiiTestSector = 512;
inline constexpr std::uint32_t kEiiTestSlot = 485888;
inline constexpr std::uint32_t kEiiTestFirstBank = 75264;

// A bank image whose every byte depends on the bank and its place.
inline std::vector<std::uint8_t> EiiTestBankImage(int bank) {
  std::vector<std::uint8_t> b(kEiiTestSlot);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>((i * 7 + i / 251 + bank * 13) & 0xFF);
  return b;
}

// The bank image in the order the slot stores it: the first 27136 bytes as
// they are, then per 64 KB block its last 27136 bytes before its first 38400.
inline std::vector<std::uint8_t> EiiTestSlotOrder(const std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> out(image.begin(), image.begin() + 27136);
  for (std::size_t block = 27136; block < image.size(); block += 65536) {
    out.insert(out.end(), image.begin() + static_cast<std::ptrdiff_t>(block + 38400),
               image.begin() + static_cast<std::ptrdiff_t>(block + 65536));
    out.insert(out.end(), image.begin() + static_cast<std::ptrdiff_t>(block),
               image.begin() + static_cast<std::ptrdiff_t>(block + 38400));
  }
  return out;
}

struct EiiTestDisk {
  std::vector<std::uint8_t> bytes;
  std::vector<std::vector<std::uint8_t>> banks; // the image of each slot
  std::uint64_t cylinderOffset = 0;
};

// `meta` holds the geometry, the slot count and the bad sectors (stored list,
// byte addresses of physical sectors); `given` replaces the banks of slots.
inline EiiTestDisk BuildEiiTestDisk(CallContext& ctx, const EiiFileSystemMeta& meta, bool additionalCylinder,
                                    const std::map<int, std::vector<std::uint8_t>>& given = {}) {
  EiiTestDisk d;
  const PhysicalFormat& f = meta.Format;
  const std::uint64_t cylinder = std::uint64_t(f.tracks) * f.sectors * kEiiTestSector;
  d.cylinderOffset = cylinder * f.cylinders;
  std::vector<std::uint8_t> logical(kEiiTestFirstBank, 0);
  for (std::size_t i = 0; i < 68096; ++i) logical[i] = static_cast<std::uint8_t>(0xA0 + i % 17);
  std::vector<std::uint8_t> area;
  EiiFileSystemMeta source = meta;
  if (GenerateSamplerFileSystem(ctx, {.sourceMode = 0, .imageType = kImageTypeEmuIIHardDiskImage}, &source, nullptr, &area).ok())
    std::copy(area.begin(), area.end(), logical.begin() + 68096);
  for (int s = 0; s < meta.SlotCount; ++s) {
    d.banks.push_back(EiiTestBankImage(s));
    if (const auto it = given.find(s); it != given.end()) {
      d.banks.back().assign(kEiiTestSlot, 0);
      std::copy_n(it->second.begin(), std::min<std::size_t>(it->second.size(), kEiiTestSlot), d.banks.back().begin());
    }
    const std::vector<std::uint8_t> stored = EiiTestSlotOrder(d.banks.back());
    logical.insert(logical.end(), stored.begin(), stored.end());
  }
  std::set<std::uint64_t> bad;
  for (int i = 0; i < meta.BadSectorCount; ++i) bad.insert(meta.BadSectors[static_cast<std::size_t>(i)] / kEiiTestSector);
  d.bytes.assign(d.cylinderOffset + (additionalCylinder ? cylinder : 0), 0);
  std::uint64_t physical = 0;
  for (std::size_t at = 0; at < logical.size(); at += kEiiTestSector, ++physical) {
    while (bad.count(physical) != 0) {
      std::fill_n(d.bytes.begin() + static_cast<std::ptrdiff_t>(physical * kEiiTestSector), kEiiTestSector, 0xEE);
      ++physical;
    }
    std::copy_n(logical.begin() + static_cast<std::ptrdiff_t>(at), kEiiTestSector,
                d.bytes.begin() + static_cast<std::ptrdiff_t>(physical * kEiiTestSector));
  }
  if (additionalCylinder) {
    std::vector<std::uint8_t> block(512, 0);
    if (BuildBadSectorBlock(ctx, 1, meta, nullptr, nullptr, block).ok())
      std::copy(block.begin(), block.end(), d.bytes.begin() + static_cast<std::ptrdiff_t>(d.cylinderOffset));
  }
  return d;
}

} // namespace qorv::testing
