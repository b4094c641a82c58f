// The one entry through which the Emulator II hard-disk file system of a
// medium is learnt: a hard disk or its image, or the meta area that a
// floppy image, its HxC form or an operating-system file carries. The
// meta-area bytes are read, the additional-cylinder blocks of an image
// collected, the geometry detected, and for operating-system work a default
// file system built where the medium has none.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/emu2/emu2_detection_rating.h"
#include "filesys/emu2/emu2_meta.h"
#include "media/medium.h"
#include "platform/raw_device.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

// openMode 0 opens and closes the medium here, 2 reads over the caller's
// handle. sizeSource 0 takes size and geometry from the caller, 1 asks the
// medium for both, 2 for the size only (settled by the medium when the
// caller gives none). osMode 0 reads only, 1 builds a default where none is
// valid, 2 always (both need `os`).
struct SamplerFileSystemRead {
  int openMode = 0;
  int sizeSource = 0;
  int osMode = 0;
  const OsInfo* os = nullptr;
  int bankCount = 46;
  plat::HANDLE handle = plat::INVALID_HANDLE_VALUE;
  MediumHandle* medium = nullptr;
  const std::uint64_t* size = nullptr;
  const plat::DiskGeometry* geometry = nullptr;
};
// Without `meta` nothing is read. status 1: a file system was found or
// built; generationKind 0 when nothing was built.
struct SamplerFileSystemOutputs {
  EiiFileSystemMeta* meta = nullptr;
  std::int32_t* status = nullptr;
  std::uint64_t* formattedSize = nullptr;
  std::int32_t* generationKind = nullptr;
};
ResultRecord ReadSamplerFileSystem(CallContext& ctx, const LocationRecord& location, const SamplerFileSystemRead& read,
                                   const SamplerFileSystemOutputs& outputs);

// The first sector of the additional cylinder of each candidate geometry of
// an Emulator II hard-disk image (type 56) of `imageSize` bytes: flag 1 and
// its block where the image is one cylinder larger than the candidate and the
// sector is a valid bad-sector block for it; other blocks are left alone.
ResultRecord ReadAdditionalCylinderBlocks(CallContext& ctx, const LocationRecord& location, std::uint64_t imageSize,
                                          plat::HANDLE osHandle, MediumHandle* medium, std::int32_t* flags,
                                          std::uint8_t* blocks);

} // namespace qorv
