// Copying the whole content of a sampler hard disk, partition or hard-disk
// image onto another, block by block; through a temporary image when both
// sides lie on one medium.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "filesys/block_retry.h"
#include "filesys/neighbour_services.h"
#include "media/medium_handle.h"
#include "platform/raw_device.h"
#include "records/location.h"

namespace qorv {

// The source, the target and how much of the source to copy.
struct DiskCopyRequest {
  int sizeMode = 0;
  LocationRecord source{};
  const EiiFileSystemMeta* sourceMeta = nullptr;
  LocationRecord target{};
  const EiiFileSystemMeta* targetMeta = nullptr;
  std::int64_t size = 0;
  const plat::DiskGeometry* sourceGeometry = nullptr;
  const plat::DiskGeometry* targetGeometry = nullptr;
  ProgressPart progress{};
  int redraw = 0;
  // What the copy is called where a run killed part way is told of it
  // ("copy", "restore").
  std::string what = "copy";
};

// Copies `size` bytes from the start of the source onto the target.
// sizeMode bit 0 lets the size be cut to the source's size, bit 1 to the
// target's. A new image target is created and deleted again when the copy
// fails; a disk or partition keeps what was written (and the run's journal
// notes the write while it goes, so that the next start after a kill names
// the disk). *preparationFailed
// (may be null) is 1 when preparing the target disk failed and the copy
// went on.
ResultRecord CopyDiskViaTempImage(CallContext& ctx, const DiskCopyRequest& req, std::int32_t* preparationFailed);

} // namespace qorv
