// The content check of each sampler disk type that the disk validation runs
// once a disk is open, matched and measured: the Emax floppy (bank area,
// sample parameters, or an operating system), the Emulator III
// operating-system floppy, the Mirage and Akai floppies, and the hard disks.
// Each yields a content code, 0 when the type fits; read failures come as the
// result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/neighbour_services.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/raw_device.h"
#include "records/location.h"

namespace qorv {

// Bytes a level-4 check leaves in the caller's sample area at most.
inline constexpr std::size_t kSampleAreaSize = 32768;

// What the validation holds for the checks.
struct DiskContentInput {
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  MediumHandle* medium = nullptr;
  std::vector<std::uint8_t>* data = nullptr; // the data buffer; its size is n
  std::uint32_t size32 = 0;
  std::int32_t tooLarge = 0;  // the size does not fit 32 bits
  std::int64_t size64 = 0;
  std::uint32_t sectorSize = 512;
  plat::DiskGeometry geometry;
  int checkLevel = 0;
  int lookForOs = 0;
  std::uint8_t* sampleArea = nullptr; // at least kSampleAreaSize bytes, or null
  BankReadingContext* readingContext = nullptr;
  LocationRecord* location = nullptr; // the validation's copy
  std::string samplerName;
  bool spansFamilies = false;
  DetailTextRecord words;
};

struct DiskContentOutcome {
  std::int32_t code = -1;
  std::int32_t sizesSet = 0;
  std::int64_t declaredSize = 0;
  std::int64_t formattedSize = 0;
  std::int32_t osFound = 0;
  std::int32_t sizeFlag = 0; // the hard-disk check found the medium smaller than formatted
  EiiFileSystemMeta fileSystemMeta;
};

// Runs the check of `types[index]`; a hard-disk check may strike later types
// of the list (set to -2). The outcome keeps what earlier checks left in it
// except the code and the sizes.
ResultRecord CheckSamplerDiskContent(CallContext& ctx, DiskContentInput& in, std::vector<ImageType>& types,
                                     std::size_t index, DiskContentOutcome& out);

} // namespace qorv
