// Copying the whole content of a sampler hard disk, partition or hard-disk
// image onto another, block by block; through a temporary image when both
// sides lie on one medium.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/neighbour_services.h"
#include "media/medium_handle.h"
#include "platform/raw_device.h"
#include "records/location.h"

namespace qorv {

inline constexpr int kBlockRetries = 3;
inline constexpr std::uint32_t kRetryWaitMs = 150;

// Reads (direction 0) or writes one block at a position of an open medium:
// at most retryCount + 1 attempts, 150 ms apart; a retried read starts from a
// cleared buffer, a retried write sends the same data. A failure has the
// caller's code. *transferred (may be null) receives the last attempt's count.
ResultRecord TransferBlockWithRetry(CallContext& ctx, int direction, int seekFirst, int retryCount, int errorCode,
                                    std::int64_t position, LocationRecord location, plat::HANDLE osHandle,
                                    std::uint8_t* buffer, std::uint32_t length, std::uint32_t* transferred,
                                    void* reserved, MediumHandle* medium);

// Copies `size` bytes from the start of the source onto the target.
// sizeMode bit 0 lets the size be cut to the source's size, bit 1 to the
// target's. A new image target is created and deleted again when the copy
// fails; a disk or partition keeps what was written. *preparationFailed
// (may be null) is 1 when preparing the target disk failed and the copy
// went on.
ResultRecord CopyDiskViaTempImage(CallContext& ctx, int sizeMode, LocationRecord source,
                                  const EiiFileSystemMeta* sourceMeta, LocationRecord target,
                                  const EiiFileSystemMeta* targetMeta, std::int64_t size,
                                  std::int32_t* preparationFailed, const plat::DiskGeometry* sourceGeometry,
                                  const plat::DiskGeometry* targetGeometry, int progressShare, int progressStart,
                                  int progressOn, int progressLevel, int progressStep, int redraw);

} // namespace qorv
