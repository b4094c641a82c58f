// The system areas of an Emulator II medium moved between memory and an open
// disk, partition or image, each sector placed where the sampler keeps it;
// the directory of a floppy image rebuilt after a bank was written into it;
// and whether two meta records describe the same file system.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_meta.h"
#include "media/medium.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// direction 1 writes the buffer, anything else reads into it. part 2: from
// byte 0 to the end of the meta area; 3: the meta area alone (of a hard-disk
// record its directory). clusterMode 1 places clusters through the map of
// `clusters`; 0 sectors through the record's system sector table. The retry
// count matters only with the retry flag. `bytesPlanned` receives the bytes
// the transfer is about to move once it starts moving them (left alone when
// it stops before), `bytesMoved` those that reached their place, a failed
// write's part included: a medium written in place keeps them.
struct EiiTransfer {
  int direction = 0;
  int part = 3;
  int badSectorSource = 1;
  int clusterMode = 0;
  int retry = 0;
  int retryCount = 0;
  const ClusterChain* clusters = nullptr;
  std::uint32_t clusterSize = 0;
  std::uint64_t* bytesPlanned = nullptr;
  std::uint64_t* bytesMoved = nullptr;
};
ResultRecord TransferEiiFileSystem(CallContext& ctx, const EiiTransfer& transfer, const LocationRecord& location,
                                   plat::HANDLE os, MediumHandle* medium, const EiiFileSystemMeta& meta,
                                   std::span<std::uint8_t> buffer);

// Rebuilds the directory of an Emulator II floppy or HxC image (types 32,
// 45) for the bank written into it. openMode 0 opens the image here, 1 uses
// the caller's handle; checkMode is the fast-load check's header-only flag.
ResultRecord WriteEiiFileSystemToImage(CallContext& ctx, int openMode, int checkMode, LocationRecord location,
                                       plat::HANDLE osHandle, MediumHandle* medium,
                                       std::span<const std::uint8_t> bankData);

int EiiFileSystemMetasEqual(CallContext& ctx, EiiFileSystemMeta a, EiiFileSystemMeta b);
int EiiBankEntriesEqual(int kind, const EiiBankEntry& a, const EiiBankEntry& b);
// 0 physical, 1 logical, 2 none (the medium does not hold its bad sectors).
int GetMediumBadSectorLocationRule(CallContext& ctx, ImageType imageType, int additionalCylinder);

} // namespace qorv
