// The check a bank hard disk's file system gets once it is recognised: the
// family's layout looks at its own values and gives the verdict and the
// declared and formatted sizes. The shared signature-area check lies in
// filesys/fs_check, the Emax-I's map check in filesys/emax and the
// Emulator II's size check in filesys/emu2; filesys/fs_check lists them by
// the check of the image type (catalogue/image_disk_traits.h).
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_disk_traits.h"
#include "filesys/emu2/emu2_meta.h"
#include "media/location_text.h"
#include "media/medium.h"

namespace qorv {

// Check codes.
inline constexpr std::int32_t kCheckConsistent = 0;
inline constexpr std::int32_t kCheckNoFileSystem = 1;
inline constexpr std::int32_t kCheckInconsistent = 2;
inline constexpr std::int32_t kCheckBadChecksum = 3;
inline constexpr std::int32_t kCheckBadClusterMap = 4;
inline constexpr std::int32_t kCheckBadEmaxIMap = 6;
inline constexpr std::int32_t kCheckDataBeyond4G = 17;

struct FoundLayoutCheck {
  CallContext& ctx;
  plat::HANDLE os;
  MediumHandle* medium;
  const DetailTextRecord& words;
  std::uint64_t sectorSize;        // in force: 1 on image files
  std::vector<std::uint8_t>& data; // the area the file system was recognised in
  std::uint32_t sigSize;           // the signature area in whole sectors
  std::uint64_t mediumSize;
  const EiiFileSystemMeta& meta;   // the Emulator II file system found
  // The verdict and sizes.
  std::int32_t& code;
  std::int32_t& sizeFlag;
  std::uint64_t& declared;
  std::uint64_t& formatted;
};

struct FoundLayoutCheckOps {
  HardDiskLayoutCheck check = HardDiskLayoutCheck::kNone;
  ResultRecord (*run)(FoundLayoutCheck& c) = nullptr;
};

} // namespace qorv
