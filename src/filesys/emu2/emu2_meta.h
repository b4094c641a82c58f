// The file-system meta record of Emulator II hard disks and floppy images:
// the record in memory, its packed form kept in the index data of a read
// disk, and the meta area (directory, defect list, configuration table) that
// is generated from it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "platform/raw_device.h"
#include "prefs/pref_records.h"
#include "records/disk_index.h"

namespace qorv {

inline constexpr int kEiiBankEntrySlots = 100;
inline constexpr int kEiiDefectSlots = 126;
inline constexpr int kEiiSlotFlagCount = 160;
inline constexpr std::size_t kEiiLabelLength = 12;
inline constexpr std::size_t kEiiPackedUsed = 1469;

// One bank of the directory. Defaults equal InitEiiBankEntry.
struct EiiBankEntry {
  std::int32_t bankNumber = -1;
  std::int32_t slot = -1;
  std::int32_t status = -1;
  std::string name = "            ";
  std::int32_t firstCluster = -1;
  std::int32_t clusterCount = -1;
  std::int32_t unusedBytes = -1;
};

// One entry of a disk's defect list. Defaults equal InitEiiDefectEntry.
struct EiiDefectEntry {
  std::int32_t inUse = 0;
  std::int32_t cylinder = 0;
  std::int32_t head = 0;
  std::int32_t bytesFromIndex = 0;
};

// The meta record; defaults equal InitFileSystemInfo.
struct EiiFileSystemMeta {
  std::int32_t Kind = -1; // 0 hard disk, 1 floppy
  std::string Label;      // 12 characters
  std::int32_t labelValue1 = -1;
  std::int32_t labelValue2 = -1;
  std::int32_t labelValue3 = -1;
  std::int32_t labelValue4 = -1;
  std::array<std::int32_t, kEiiSlotFlagCount> SlotFlags = MakeFilled(-1);
  std::int32_t SlotCount = -1;
  std::int32_t UsedBankCount = -1;
  std::int32_t FreeSlotCount = -1;
  std::array<EiiBankEntry, kEiiBankEntrySlots> BankEntries{};
  std::int32_t DefectCount = 0;
  std::array<EiiDefectEntry, kEiiDefectSlots> Defects{};
  std::int32_t AdditionalCylinder = 0;
  std::int32_t additionalByte = 0;
  std::int32_t BadSectorCount = 0;
  std::array<std::uint32_t, kEiiDefectSlots> BadSectors{};
  std::array<std::uint8_t, 32> ConfigTable{};
  PhysicalFormat Format;

 private:
  static std::array<std::int32_t, kEiiSlotFlagCount> MakeFilled(std::int32_t v) {
    std::array<std::int32_t, kEiiSlotFlagCount> a{};
    a.fill(v);
    return a;
  }
};

void InitFileSystemInfo(CallContext& ctx, EiiFileSystemMeta* record);
// Sections: 0 label, slots and bank entries; 1 defects and bad sectors;
// 2 configuration table; 3 physical format.
void InitFileSystemSection(CallContext& ctx, int section, EiiFileSystemMeta* record);
void InitEiiBankEntry(CallContext& ctx, EiiBankEntry* entry);
void InitEiiDefectEntry(CallContext& ctx, EiiDefectEntry* entry);
int GetEiiSpareSectorCount();

// The packed form (2048 bytes). The fourth byte of every bad-sector address
// lies at 1469 + i, so that addresses beyond 16 MB survive; a count above 126
// fails with 2406.
ResultRecord DecodeEiiFileSystemMeta(CallContext& ctx, EiiFileSystemMeta* record,
                                     std::span<const std::uint8_t> packed);
ResultRecord EncodeEiiFileSystemMeta(CallContext& ctx, const EiiFileSystemMeta& record,
                                     std::array<std::uint8_t, kEiiSystemBlockSize>* packed);

// What the on-disk meta area is generated from. sourceMode 0: the record;
// 1: the packed record and the bank index of a read disk; 2: the size only.
struct EiiGenerationRequest {
  int directoryOnly = 0;
  int sourceMode = 0;
  ImageType imageType{};
  const DiskIndexData* indexData = nullptr;       // mode 1
  const DiskIndexEntryList* entries = nullptr;    // mode 1
};
// `record` is read in mode 0 and filled in mode 1. `buffer` receives the
// area (7168 bytes from the meta area for hard disks, 6144 from byte 72704
// for floppies, 3584 directory-only).
ResultRecord GenerateSamplerFileSystem(CallContext& ctx, const EiiGenerationRequest& request,
                                       EiiFileSystemMeta* record, std::uint32_t* size,
                                       std::vector<std::uint8_t>* buffer);

// 1 when the drive's reported geometry is the format's.
int IsSameGeometryAsPhysicalFormat(const plat::DiskGeometry& geometry, const PhysicalFormat& format);

} // namespace qorv
