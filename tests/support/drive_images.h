// Drives over image files and the partition profiles that cut a card into
// partitions, as many test programs set them up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/call_context.h"
#include "platform/config.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "media/address_scheme.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "records/partition_records.h"

namespace qorv::testing {

// Maps `letter` onto a zero-filled image file of `size` bytes in the host
// folder; kindAndOptions as in the drive map ("disk, removable").
inline void MapImageDrive(plat::testing::TempDrive& host, char letter, const std::string& kindAndOptions,
                          std::uint64_t size) {
  const std::string name = std::string(1, letter) + ".img";
  ASSERT_TRUE(host.WriteHostFile(name, ""));
  std::filesystem::resize_file(host.Host(name), size);
  plat::DriveMapping m;
  std::vector<std::string> problems;
  const std::size_t comma = kindAndOptions.find(',');
  const std::string kind = kindAndOptions.substr(0, comma);
  const std::string options = comma == std::string::npos ? "" : kindAndOptions.substr(comma);
  ASSERT_TRUE(plat::ParseDriveValue(letter, kind + ":" + host.Host(name) + options, "/", m, problems));
  plat::testing::MapDrive(m);
}

// One partition of a card profile: start and size in 512-byte sectors.
struct CardPart {
  std::uint32_t start, sectors, scsiId;
};

// A profile with the id and the given partitions enabled.
inline PartitionProfile MakeCardProfile(CallContext& ctx, int id, const std::vector<CardPart>& parts) {
  PartitionProfile p;
  InitPartitionProfile(ctx, id, 0, &p);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    PartitionEntry& e = p.entries[i];
    e.enabled = kMarkerYes;
    e.startSector = parts[i].start;
    e.sectorCount = parts[i].sectors;
    e.scsiId = parts[i].scsiId;
    ComputeEntrySize(ctx, &e);
  }
  return p;
}

// `count` partitions of `sectors` each, one after the other from sector 0,
// SCSI ids 0, 1, ...
inline std::vector<CardPart> EqualCardParts(int count, std::uint32_t sectors) {
  std::vector<CardPart> parts;
  for (int i = 0; i < count; ++i)
    parts.push_back({static_cast<std::uint32_t>(i) * sectors, sectors, static_cast<std::uint32_t>(i)});
  return parts;
}

// Two partitions on the scheme: 2048 sectors from sector 0 and `secondSectors`
// from sector 4096; partition `number` (1 or 2) is the one addressed.
inline ResultRecord SetTwoPartitionScheme(CallContext& ctx, AddressScheme& s, int number,
                                          std::uint32_t secondSectors = 2048) {
  s.partitioned = kMarkerYes;
  InitPartitionProfile(ctx, 1, 0, &s.profile);
  s.profile.entries[0].enabled = kMarkerYes;
  s.profile.entries[0].sectorCount = 2048;
  s.profile.entries[1].enabled = kMarkerYes;
  s.profile.entries[1].startSector = 4096;
  s.profile.entries[1].sectorCount = secondSectors;
  const ResultRecord r = ComputeProfileAddresses(ctx, &s.profile);
  s.partitionNumber = number;
  s.partitionIndex = static_cast<std::uint32_t>(number - 1);
  return r;
}

} // namespace qorv::testing
