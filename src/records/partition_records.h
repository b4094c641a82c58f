// Partition types, partition entries and partition profiles as plain data:
// the description of a medium that is split into several sampler disks (a
// SCSI2SD card and its images). Only type 0 (SCSI2SD) is defined; types 1 to
// 3 pass range tests but have no descriptor.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct DeviceRecord;

// Many 32-bit fields of these records hold 99 for yes and 0 for no.
inline constexpr std::int32_t kMarkerYes = 99;

inline constexpr int kPartitionTypeCount = 4;
inline constexpr int kProfileEntrySlots = 10;
// A profile's entry count within 0..kProfileEntrySlots: a damaged count must
// never walk past the slots.
constexpr int ClampProfileEntryCount(std::int32_t count) {
  return count < 0 ? 0 : (count > kProfileEntrySlots ? kProfileEntrySlots : count);
}
// A profile name holds at most this many characters.
inline constexpr std::size_t kProfileNameMax = 20;

// The descriptor of a partition type. For an undefined type every text is
// empty, the counts are 0 and the four range fields -1.
struct PartitionTypeInfo {
  std::string name;
  std::string configWord;
  std::string configWordLong;
  std::string shortName;
  std::string configName;
  std::string entryNoun;
  std::string idLabel;
  std::string idName;
  std::string title;
  std::string titleUpper;
  std::string utilityName;
  std::int32_t profileCount = 0;
  std::int32_t entryCount = 0;
  std::int32_t minProfileId = -1;
  std::int32_t maxProfileId = -1;
  std::int32_t minEntryNumber = -1;
  std::int32_t maxEntryNumber = -1;
};

// One partition (one SCSI2SD device). Defaults equal InitPartitionEntry(-1).
struct PartitionEntry {
  std::int32_t number = 0;
  std::int32_t validMarker = kMarkerYes;
  std::int32_t enabled = 0;
  std::uint32_t scsiId = 0;
  std::int32_t autoStart = 0;
  std::uint32_t sectorSize = 512;
  std::uint32_t sectorCount = 0;
  std::uint32_t startSector = 0; // in units of 512 bytes whatever sectorSize is
  // Derived by ComputeEntrySize.
  std::uint64_t startAddress = 0;
  std::uint64_t sizeBytes = 0;
  std::uint64_t endAddress = 0; // first byte after the partition
};

// The ten entries of a fresh profile: numbered 1 to 10, SCSI ids 0 to 9.
constexpr std::array<PartitionEntry, kProfileEntrySlots> MakeNumberedPartitionEntries() {
  std::array<PartitionEntry, kProfileEntrySlots> entries{};
  for (int i = 0; i < kProfileEntrySlots; ++i) {
    entries[static_cast<std::size_t>(i)].number = i + 1;
    entries[static_cast<std::size_t>(i)].scsiId = static_cast<std::uint32_t>(i);
  }
  return entries;
}

// One named layout. Defaults equal InitPartitionProfile(-1, -1): id 0, type -1
// and no entries in use.
struct PartitionProfile {
  std::int32_t id = 0;
  std::int32_t validMarker = kMarkerYes;
  std::string name; // at most kProfileNameMax printable characters
  std::int32_t partitionType = -1;
  std::int32_t entryCount = 0;
  std::int32_t requiredEnabled = 0;
  std::int32_t freeId = 0;
  std::int32_t minPhysicalSize = 0;
  std::int32_t maxLogicalSize = 1;
  std::array<PartitionEntry, kProfileEntrySlots> entries = MakeNumberedPartitionEntries();
};

// An entry takes part when it is both valid and enabled.
inline bool TakesPart(const PartitionEntry& entry) {
  return entry.validMarker == kMarkerYes && entry.enabled == kMarkerYes;
}

void InitPartitionEntry(CallContext& ctx, int number, PartitionEntry* entry);

void InitPartitionProfile(CallContext& ctx, int id, int type, PartitionProfile* profile);

// startAddress = 512 x startSector, sizeBytes = sectorSize x sectorCount,
// endAddress = their sum.
void ComputeEntrySize(CallContext& ctx, PartitionEntry* entry);

int IsSamePartitionEntry(CallContext& ctx, const PartitionEntry& a, const PartitionEntry& b);

// Compares the header fields and the first entryCount (of a) entries.
int IsSamePartitionProfile(CallContext& ctx, const PartitionProfile& a, const PartitionProfile& b);

// Defaults equal InitAddressScheme: no partition.
struct AddressScheme {
  std::int32_t partitioned = 0; // kMarkerYes when addressed through a partition
  PartitionProfile profile;     // its partitionType is the scheme's type
  std::int32_t partitionNumber = -1;
  std::uint32_t partitionIndex = 0;
  // Slot of the whole medium before its partitions were listed; never compared.
  std::int32_t scanReference = -1;
};

void InitAddressScheme(CallContext& ctx, AddressScheme* scheme);

// Same partitioned marker, partition number and index, and the same profile.
int IsSameAddressScheme(CallContext& ctx, const AddressScheme& a, const AddressScheme& b);

// The scheme addresses one numbered partition of a partitioned medium.
inline bool IsNumberedPartition(const AddressScheme& s) {
  return s.partitioned == kMarkerYes && s.partitionNumber != -1;
}

// The descriptor of a partition type without its id label (which follows a
// preference); an undefined type gives the empty descriptor and 2202 'F'.
ResultRecord DescribePartitionType(int type, PartitionTypeInfo& info);

} // namespace qorv
