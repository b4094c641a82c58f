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

// Asks the open device (unless sizeGiven 1: *size holds the size) for its
// geometry and, with queryLength 1, its length; narrows the size by the
// medium's address scheme. Every output (each may be null) is written on
// every path. Fails with 2232/2060 'F' for missing inputs, 87 'E' for an
// invalid handle, 88 'E' when no geometry can be read, 2288 'E' for invalid
// partitioning parameters (reason 1, 2 or 3).
ResultRecord AccessRawDisk(CallContext& ctx, plat::HANDLE handle, MediumHandle* medium,
                           char letter, int queryLength, int sizeGiven, std::uint32_t* size32,
                           std::int32_t* tooLarge, std::uint32_t* bytesPerSector,
                           plat::DiskGeometry* geometry, plat::DiskGeometryEx* geometryEx,
                           std::int32_t* state, std::uint64_t* size);

// 1 for a raw drive path of exactly the form "\\.\X:" with a letter X.
int IsValidRawDevicePath(const std::string& path);

} // namespace qorv
