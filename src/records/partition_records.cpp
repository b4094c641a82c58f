#include "records/partition_records.h"

#include "base/format.h"
#include "catalogue/text_utils.h"

namespace qorv {

namespace {

// The descriptor of a defined type, nullptr for any other. Made once: it is
// asked for at every access to a saved profile, and its texts are composed.
const PartitionTypeInfo* FindPartitionType(int type) {
  static const PartitionTypeInfo scsi = [] {
    PartitionTypeInfo info;
    info.name = "SCSI2SD";
    info.configWord = "Config";
    info.configWordLong = "Configuration";
    info.shortName = "SCSI2SD";
    info.configName = "SDConfig";
    info.entryNoun = "Device";
    info.idName = "SCSI ID#";
    info.title = Format("%s %s", info.name.c_str(), info.configWordLong.c_str());
    info.titleUpper = UpperCaseCopy(info.title);
    info.utilityName = "SCSI2SD-Util Config";
    info.profileCount = 10;
    info.entryCount = 7;
    info.minProfileId = 1;
    info.maxProfileId = 10;
    info.minEntryNumber = 1;
    info.maxEntryNumber = 7;
    return info;
  }();
  switch (type) {
  case 0: return &scsi;
  default: return nullptr;
  }
}

// False for a type without a descriptor; no error text is made, since a
// default profile (every medium opened) asks for the undefined type -1.
bool FillPartitionType(int type, PartitionTypeInfo& info) {
  const PartitionTypeInfo* found = FindPartitionType(type);
  info = found != nullptr ? *found : PartitionTypeInfo{};
  return found != nullptr;
}

} // namespace

// The descriptor without the id label, which follows a preference: the
// preference tables' own defaults are built from this.
ResultRecord DescribePartitionType(int type, PartitionTypeInfo& info) {
  if (FillPartitionType(type, info)) return InitResultRecord();
  return MakeResult(kPartitionTypeUnsupported,
                    Format(kPartitionTypeUnsupportedText,
                           type));
}

void InitPartitionEntry(CallContext&, int number, PartitionEntry* entry) {
  if (entry == nullptr) return;
  if (number == -1) number = 0;
  *entry = PartitionEntry{};
  entry->number = number;
  entry->scsiId = number < 1 ? 0u : static_cast<std::uint32_t>(number - 1);
}

void InitPartitionProfile(CallContext& ctx, int id, int type, PartitionProfile* profile) {
  if (profile == nullptr) return;
  const PartitionTypeInfo* info = FindPartitionType(type);
  if (info == nullptr) type = -1; // an undefined type has no entries
  if (id == -1) id = 0;
  *profile = PartitionProfile{};
  profile->id = id;
  profile->partitionType = type;
  profile->entryCount = info == nullptr ? 0 : info->entryCount;
  for (int i = 0; i < kProfileEntrySlots; ++i)
    InitPartitionEntry(ctx, i + 1, &profile->entries[static_cast<std::size_t>(i)]);
}

void ComputeEntrySize(CallContext&, PartitionEntry* entry) {
  if (entry == nullptr) return;
  entry->sizeBytes = static_cast<std::uint64_t>(entry->sectorSize) * entry->sectorCount;
  entry->startAddress = 512ull * entry->startSector;
  entry->endAddress = entry->startAddress + entry->sizeBytes;
}

int IsSamePartitionEntry(CallContext&, const PartitionEntry& a, const PartitionEntry& b) {
  return a.number == b.number && a.validMarker == b.validMarker && a.enabled == b.enabled &&
                 a.scsiId == b.scsiId && a.autoStart == b.autoStart &&
                 a.sectorSize == b.sectorSize && a.sectorCount == b.sectorCount &&
                 a.startSector == b.startSector && a.startAddress == b.startAddress &&
                 a.sizeBytes == b.sizeBytes && a.endAddress == b.endAddress
             ? 1
             : 0;
}

int IsSamePartitionProfile(CallContext& ctx, const PartitionProfile& a, const PartitionProfile& b) {
  if (a.id != b.id || a.validMarker != b.validMarker || a.name != b.name ||
      a.partitionType != b.partitionType || a.entryCount != b.entryCount ||
      a.requiredEnabled != b.requiredEnabled || a.freeId != b.freeId ||
      a.minPhysicalSize != b.minPhysicalSize || a.maxLogicalSize != b.maxLogicalSize)
    return 0;
  // A damaged count must not walk past the ten entries.
  const int count = a.entryCount < 0 ? 0 : (a.entryCount > kProfileEntrySlots ? kProfileEntrySlots : a.entryCount);
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (IsSamePartitionEntry(ctx, a.entries[k], b.entries[k]) == 0) return 0;
  }
  return 1;
}

void InitAddressScheme(CallContext&, AddressScheme* scheme) {
  if (scheme == nullptr) return;
  // The record's defaults hold the profile of no type.
  *scheme = AddressScheme{};
}

int IsSameAddressScheme(CallContext& ctx, const AddressScheme& a, const AddressScheme& b) {
  return a.partitioned == b.partitioned && a.partitionNumber == b.partitionNumber &&
                 a.partitionIndex == b.partitionIndex &&
                 IsSamePartitionProfile(ctx, a.profile, b.profile) == 1
             ? 1
             : 0;
}

} // namespace qorv
