#include "media/partition.h"

#include "core/format.h"
#include "core/text_utils.h"
#include "core/working_folders.h"
#include "filesys/location.h"

namespace qorv {

ResultRecord GetPartitionTypeInfo(CallContext& ctx, int type, PartitionTypeInfo& info) {
  info = PartitionTypeInfo{};
  switch (type) {
  case 0:
    info.name = "SCSI2SD";
    info.configWord = "Config";
    info.configWordLong = "Configuration";
    info.shortName = "SCSI2SD";
    info.configName = "SDConfig";
    info.entryNoun = "Device";
    info.idLabel = GetPartitionIdLabel(ctx, 0, 0, type, 1);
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
    return InitResultRecord();
  default:
    return MakeResult(2202, 'F',
                      Format("Internal error. Partition type is not supported. Reasoncode is %d. "
                             "QORV can not continue",
                             type));
  }
}

std::array<std::int32_t, kPartitionTypeCount>& PartitionIdKindPref() {
  static std::array<std::int32_t, kPartitionTypeCount> kinds{0, 0, 0, 0};
  return kinds;
}

namespace {

int ChooseIdKind(int explicitFlag, int explicitKind, int type) {
  if (explicitFlag != 0) return explicitKind;
  // A type outside the table has no preference of its own: the default kind.
  if (type < 0 || type >= kPartitionTypeCount) return 0;
  return PartitionIdKindPref()[static_cast<std::size_t>(type)];
}

} // namespace

std::string GetPartitionIdLabel(CallContext&, int explicitFlag, int explicitKind, int type,
                                int longForm) {
  const int kind = ChooseIdKind(explicitFlag, explicitKind, type);
  if (kind == 1) return longForm == 1 ? "Device#" : "#";
  return longForm == 1 ? "SCSIID#" : "ID#";
}

std::int32_t PickByIdKind(CallContext&, int explicitFlag, int explicitKind, int type,
                          const PartitionEntry& entry) {
  return ChooseIdKind(explicitFlag, explicitKind, type) == 1
             ? entry.number
             : static_cast<std::int32_t>(entry.scsiId);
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
  PartitionTypeInfo info;
  if (!GetPartitionTypeInfo(ctx, type, info).ok()) type = -1; // an undefined type has no entries
  if (id == -1) id = 0;
  *profile = PartitionProfile{};
  profile->id = id;
  profile->partitionType = type;
  profile->entryCount = type == -1 ? 0 : info.entryCount;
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

DeviceRecord GetDefaultDeviceRecord(int imageType) {
  const auto& devices = FolderPrefs().defaultDevices;
  if (imageType < 0 || imageType >= static_cast<int>(devices.size())) imageType = 0;
  return devices[static_cast<std::size_t>(imageType)];
}

} // namespace qorv
