// The check of a sampler hard disk or hard-disk image for an E-mu file
// system: which family (Emax-I, Emax II, Emulator III, Emulator II), whether
// its layout values hold together, its declared and formatted sizes and
// whether the medium is smaller than them. The outcome is a check code, not a
// failure; the result carries read failures and internal errors only.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/found_layout_check.h"
#include "filesys/neighbour_services.h"
#include "media/medium.h"
#include "platform/raw_device.h"
#include "records/location.h"

namespace qorv {

// Size of the signature area read from the start of a medium.
inline constexpr std::uint32_t kSignatureAreaSize = 1536;

// Positions the medium at `offset` from its start (the SetFilePointer form):
// true when that failed, the invalid position with a last error.
bool MediumSeekFailed(CallContext& ctx, plat::HANDLE os, MediumHandle* medium, std::uint64_t offset);

// The same outcome in the numbering of the disk validation (7, -1, 9, ...).
std::int32_t CheckCodeToReasonCode(std::int32_t checkCode);

// The 16-bit sum of the 255 little-endian words of bytes 0-509 of a 512-byte
// block; computed (2 bytes, may be null) gets its low and high byte, ok 1 when
// bytes 510-511 hold them. A null block gives 0 and ok 0.
void CheckBlockChecksum(CallContext& ctx, const std::uint8_t* block, std::uint8_t* computed, std::int32_t* ok);

// The bytes of a hard disk to read: `size` bytes from `offset`, of which
// those from `skip` on are kept.
struct HardDiskArea {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::uint32_t skip = 0;
};

// Reads the area and keeps its kept bytes at the start of `buffer` (null:
// read only). On a raw Emulator II hard disk (pass 1, 512-byte sectors,
// bad-sector data included) an unreadable area is read again sector by
// sector, failed sectors filled with the type's letter tag.
ResultRecord ReadHardDiskArea(CallContext& ctx, int passNumber, int objectKind, const HardDiskArea& area,
                              std::int32_t sectorSize, plat::HANDLE osHandle, MediumHandle* medium,
                              const LocationRecord& location, std::uint8_t* buffer);

// The family and medium CheckHardDiskFileSystem checks against.
struct HardDiskFileSystemCheck {
  int requireSameFamily = 0;
  ImageType imageType{};
  std::int64_t mediumSize = 0;
  plat::DiskGeometry geometry{};
  std::int32_t sectorSize = 0;
};

// Where CheckHardDiskFileSystem puts its verdict; each may be null.
struct HardDiskFileSystemCheckOutputs {
  std::int32_t* checkCode = nullptr;
  std::int32_t* reasonCode = nullptr;
  std::int32_t* detectedType = nullptr;
  std::int32_t* sizeFlag = nullptr;
  std::int64_t* declaredSize = nullptr;
  std::int64_t* formattedSize = nullptr;
  EiiFileSystemMeta* fileSystemMeta = nullptr;
};

// imageType one of 3, 4, 5, 6, 19, 20, 55, 56; the handles are the caller's,
// open for reading, and stay open. Every output may be null and is written on
// every path; detectedType is -1 when no family was recognised, given as the
// family's disk type on a raw hard disk.
ResultRecord CheckHardDiskFileSystem(CallContext& ctx, const HardDiskFileSystemCheck& check, plat::HANDLE osHandle,
                                     MediumHandle* medium, const LocationRecord& location,
                                     const HardDiskFileSystemCheckOutputs& outputs = {});

} // namespace qorv
