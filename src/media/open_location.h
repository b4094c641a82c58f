// Opens the medium a location names, measures it (size, and for a raw disk
// its sector size and geometry), checks a partitioned location's partition
// data, closes it again and turns every failure into a message that names
// the location.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "media/medium.h"
#include "platform/raw_device.h"

namespace qorv {

// The share modes of the program: files opened for reading let others read,
// write and delete; raw devices let others only read.
inline constexpr plat::DWORD kReadFileShareMode = 7;
inline constexpr plat::DWORD kDeviceReadShareMode = 1;
inline constexpr plat::DWORD kDeviceWriteShareMode = 1;

// sizeOnly 1: for a partitioned location the size its profile requires,
// nothing opened. A caller's open medium (osHandle neither 0 nor -1, with its
// handle) is measured but neither opened nor closed. Failures: 2208 opening,
// 2209 closing (joined to an earlier failure), 2210 measuring a file; the
// object kind, floppy preparation, partition data and raw access pass their
// own records; an image that a change did not finish gives what the open
// found of it (UnfinishedChangeFinding). Outputs (each may be null): size
// (0 when unknown), sector size (512 for files), the disk geometry of a raw
// disk, mediumProblem 1 when the medium itself gave trouble.
ResultRecord OpenLocationWithMessages(CallContext& ctx, int sizeOnly, plat::HANDLE osHandle,
                                      MediumHandle* handle, LocationRecord location,
                                      std::uint64_t* size, std::uint32_t* sectorSize,
                                      plat::DiskGeometry* geometry, std::int32_t* mediumProblem);

} // namespace qorv
