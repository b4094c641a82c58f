// The size, sector size and geometry of a raw disk that its caller opened,
// narrowed to the partition (or the partitioned area) its medium addresses.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/medium.h"
#include "platform/raw_device.h"

namespace qorv {

// Where the size came from: 1 extended geometry, length or caller; 0 plain
// geometry; 2 nothing found.
inline constexpr std::int32_t kGeometryFromExtended = 1;
inline constexpr std::int32_t kGeometryFromPlain = 0;
inline constexpr std::int32_t kGeometryNone = 2;

// Where AccessRawDisk puts what it found; each may be null. size32 is the
// size when it fits 32 bits (tooLarge 1 when not), state where the size
// came from.
struct RawDiskAccessOutputs {
  std::uint32_t* size32 = nullptr;
  std::int32_t* tooLarge = nullptr;
  std::uint32_t* bytesPerSector = nullptr;
  plat::DiskGeometry* geometry = nullptr;
  plat::DiskGeometryEx* geometryEx = nullptr;
  std::int32_t* state = nullptr;
  std::uint64_t* size = nullptr;
};

// Asks the open device (unless sizeGiven 1: *size holds the size) for its
// geometry and, with queryLength 1, its length; narrows the size by the
// medium's address scheme. Every output is written on every path. Fails
// with 2232/2060 'F' for missing inputs, 87 'E' for an invalid handle, 88 'E'
// when no geometry can be read, 2288 'E' for invalid partitioning parameters
// (reason 1, 2 or 3).
ResultRecord AccessRawDisk(CallContext& ctx, plat::HANDLE handle, MediumHandle* medium, char letter,
                           int queryLength, int sizeGiven, const RawDiskAccessOutputs& outputs);

// 1 for a raw drive path of exactly the form "\\.\X:" with a letter X.
int IsValidRawDevicePath(const std::string& path);

} // namespace qorv
