// Emulator II file systems built from a physical configuration: the number
// of bank slots that fit a drive, the meta record with its bank entries,
// defects and bad-sector list, the 7168-byte meta area and the bad-sector
// block of the additional cylinder; and the default directory of Emulator II
// floppy images with its one bank.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_meta.h"
#include "prefs/pref_records.h"

namespace qorv {

// bankMode 0 banks named "Null Preset ", 1 "Init Preset ", 2 keep the bank
// part of the given record. preferenceFlag 1 lets the additional-cylinder and
// error-list preferences decide. bankCount -1 derives it from the geometry.
struct EiiConfigBuild {
  int buffersFlag = 0;
  int bankMode = 0;
  int additionalCylinder = 0;
  int preferenceFlag = 0;
  int bankCount = -1;
};
// Values 2, 0, 1 and 15 of the hard disk's file-system values.
struct EiiConfigBuildValues {
  std::uint32_t osStart = 0;
  std::uint32_t metaStart = 0;
  std::uint32_t metaLength = 0;
  std::uint32_t badSectorBlockSize = 0;
};
// With buffersFlag 1 `metaArea` (7168 bytes) and `badSectorBlock` (512) are
// filled as far as they reach; either may be empty.
ResultRecord BuildEiiFileSystemFromConfig(CallContext& ctx, const EiiConfigBuild& build,
                                          PhysicalConfiguration configuration, EiiFileSystemMeta* meta,
                                          std::span<std::uint8_t> metaArea, std::span<std::uint8_t> badSectorBlock,
                                          EiiConfigBuildValues* values = nullptr);

// What FillEiiFileSystemMeta rebuilds. content for the floppy's bank: 0 no
// bank, 1 the null preset bank, 2 a bank with the given used ranges, other a
// full bank; for hard disks not 0 names the banks "Init Preset ".
struct EiiFillRequest {
  int kind = 0; // 0 hard disk, 1 floppy
  int bankPart = 0;
  int defects = 0;
  int configTable = 0;
  int physicalFormat = 0;
  int bankCount = -1;
  int content = 0;
  std::int32_t lastLowByte = 0;
  std::int32_t firstHighByte = 0;
};
ResultRecord FillEiiFileSystemMeta(CallContext& ctx, const EiiFillRequest& fill, EiiFileSystemMeta* meta);

// The number of bank slots that fit (23..46); fails with 2605 below 23 and
// 2457 at 101 or more.
struct EiiSlotCountRequest {
  int checkFlag = 0;
  int preferenceFlag = 0;
  ImageType imageType{};
  int imageTypeFlag = 0;
  const PhysicalConfiguration* configuration = nullptr;
  const EiiFileSystemMeta* meta = nullptr;
  const std::uint64_t* diskSize = nullptr;
};
ResultRecord ComputeEiiBankSlotCount(CallContext& ctx, const EiiSlotCountRequest& request, int* slotCount);

// The 512-byte block of sector numbers of the bad sectors, ended by
// FF FF FF 00. With emptyWhenUnrecorded 1 a record without the additional
// cylinder gives a zero block.
ResultRecord BuildBadSectorBlock(CallContext& ctx, int emptyWhenUnrecorded, const EiiFileSystemMeta& meta,
                                 std::uint32_t* blockSize, std::uint32_t* written, std::span<std::uint8_t> block);

// part 0 directory and bank (from image byte 72704), 1 directory, 2 bank
// only, 3 directory alone. content as for FillEiiFileSystemMeta's floppy.
ResultRecord CreateDefaultEiiFileSystem(CallContext& ctx, int part, int content, std::int32_t lastLowByte,
                                        std::int32_t firstHighByte, std::vector<std::uint8_t>* buffer,
                                        EiiFileSystemMeta* meta);

} // namespace qorv
