// The index of a sampler medium as the file systems read it: the summary of
// the medium (its kind, areas, clusters and size), the slots of its bank
// index and its cluster map. Plain records, read by the bank readers and
// writers, the medium checks and the overviews alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/medium_models.h"
#include "records/location.h"

namespace qorv {

inline constexpr std::size_t kEiiSystemBlockSize = 2048;
inline constexpr std::size_t kDriveGeometrySize = 24;

// The summary of a medium; always filled whole by its reader, copied by value.
struct DiskIndexData {
  std::uint8_t mediumModel = 0;
  LocationRecord location;      // the location that was read
  std::string volumeName;       // Akai volumes only
  std::uint32_t dataSizeLow = 0; // bytes that bank addresses are checked against
  std::uint32_t nameTableStart = 0;  // Emax-I: the bank map
  std::uint32_t bankIndexStart = 0;  // Emax-I: the names
  std::uint32_t clusterMapStart = 0;
  std::uint32_t clusterSize = 0;
  std::uint32_t clusterCount = 0;
  std::uint32_t dataStart = 0;  // byte offset of cluster 1
  std::uint32_t osAreaSize = 0;
  // The record's one 2048-byte area: the Emulator II hard disks' system
  // block, or the parameters that follow an Akai S1000 volume's name.
  std::array<std::uint8_t, kEiiSystemBlockSize> eiiSystemBlock{};
  std::uint32_t dataSizeHigh = 0;
  std::uint64_t mediumSize = 0; // as the opening reported it
  std::array<std::uint8_t, kDriveGeometrySize> driveGeometry{}; // physical hard disks
  std::int32_t bankSlots = 0;
  std::int32_t bankSlotsSecond = 0;
};

// Special bank numbers of index entries.
inline constexpr std::int32_t kEntryE3xMainCode = 107;
inline constexpr std::int32_t kEntryOverlayBank = 108;
inline constexpr std::int32_t kEntryE3MainCode = 109;
inline constexpr std::int32_t kEntryEmaxOs = 120;
inline constexpr std::int32_t kEntryEiiOs = 121;
inline constexpr std::int32_t kEntryPlaceholder = 9999;

// Backup states of a slot.
inline constexpr std::uint8_t kSlotFree = 0;
inline constexpr std::uint8_t kSlotBackedUp = 0x80;
inline constexpr std::uint8_t kSlotNeedsBackup = 0x81;
inline constexpr std::uint8_t kSlotUnavailable = 0x82;

// One slot of a bank index.
struct DiskIndexEntry {
  std::int32_t number = 0;
  std::string name; // at most 16 characters
  std::uint8_t typeCode = 0; // 0 Emax, 5 Emulator III, 6 IIIX, 7 Emulator II, 8 ESI
  std::uint32_t firstCluster = 0;
  std::uint32_t clusterCount = 0;
  std::uint32_t lastClusterBytes = 0;
  std::uint32_t size = 0;
  std::uint8_t state = 0;
};
using DiskIndexEntryList = std::vector<DiskIndexEntry>;

// The end of a chain in the cluster map held in memory.
inline constexpr std::int32_t kChainEnd = 0x7FFFFFFF;

// One cluster of the cluster map: 0 free, the next cluster, or kChainEnd.
// Cluster k is element k - 1 of a ClusterChain.
struct ClusterChainNode {
  std::int32_t value = 0;
};
using ClusterChain = std::vector<ClusterChainNode>;

// The kept index of one Akai S1000 volume: its used entries, its index data
// and the chain of its data blocks. A plain value: copying it copies all.
struct DiskIndexRecord {
  DiskIndexEntryList entries;
  DiskIndexData indexData;
  ClusterChain clusters;
};

} // namespace qorv
