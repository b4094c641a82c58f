// What a disk in a drive is for the sampler families and whether it can be
// used: a sampler floppy in a PC floppy drive, or a sampler hard disk, card or
// partition. Opens the device, matches its geometry against the floppy
// formats, measures a hard disk by its last readable sector and runs the
// content checks of the remaining types. The verdict is told by `valid`,
// `diskState` and the per-type states, and as a failure only on request.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/neighbour_services.h"
#include "media/disk_access.h"
#include "platform/raw_device.h"
#include "records/location.h"

namespace qorv {

// One state per image type 0..58: 997 not decided, 998 not accessible, 999
// undecided after a failure, otherwise the code that ruled the type out.
using ImageTypeStates = std::array<std::int32_t, kImageTypeCount>;
inline constexpr std::int32_t kTypeUndecided = 997;

// selector 0: the types among the keys; 1: all; 2: the types whose object
// kind is among the keys. A key of -2 matches nothing; onlyUndecided 1 changes
// only entries still 997.
void SetImageTypeStates(CallContext& ctx, int selector, std::int32_t value, std::int32_t key1, std::int32_t key2,
                        std::int32_t key3, int onlyUndecided, ImageTypeStates* table);

// checkLevel 0 size only, 3 raw access (floppy) or capacity (hard disk), 1, 2
// and 4 the content checks; scanMode 0 the requested type only, 1 the types
// of the medium's class. A given size counts only with both sizes above 0.
struct SamplerDiskValidationRequest {
  int checkLevel = 0;
  int lookForOs = 0;
  int scanMode = 0;
  int withVariants = 0;
  int withRequestedType = 0;
  int reportContent = 0;
  int warnPhysicalSize = 0;
  int sizeGiven = 0;
  int partitionSizeCheck = 0;
  int sectorSizeCheck = 0;
  std::int32_t givenSectorSize = 0;
  std::int64_t givenMediumSize = 0;
  // Where the content checks read samples to; null: nowhere.
  std::uint8_t* sampleArea = nullptr;
  // The caller's reading context, kept open for it; null: one of its own.
  BankReadingContext* readingContext = nullptr;
};

// Every output may be null and is written on every path.
struct SamplerDiskValidationOutputs {
  std::int32_t* valid = nullptr;
  std::int32_t* accessMode = nullptr;
  ImageTypeStates* typeStates = nullptr;
  std::int32_t* diskState = nullptr;
  std::int64_t* mediumSize = nullptr;
  std::int32_t* sizeKnown = nullptr;
  std::int64_t* declaredSize = nullptr;
  std::int64_t* formattedSize = nullptr;
  std::int32_t* sizesValid = nullptr;
  plat::DiskGeometry* geometry = nullptr;
  std::int32_t* rawAccessOk = nullptr;
  std::int32_t* osFound = nullptr;
  EiiFileSystemMeta* fileSystemMeta = nullptr;
};

ResultRecord ValidateSamplerDisk(CallContext& ctx, LocationRecord& location, const SamplerDiskValidationRequest& req,
                                 const SamplerDiskValidationOutputs& outputs = {});

} // namespace qorv
