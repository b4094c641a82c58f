// Whether the source a long process chose is still in place before it is
// read: the same disk, partition or image, of the same size, formatted size
// and, for disks, sector size.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "media/disk_access.h"
#include "records/location.h"

namespace qorv {

// What was recorded of a source when it was chosen.
struct SourceFingerprint {
  const BankReadingContext* inputData = nullptr; // what an Akai floppy disk source is read with
  std::int64_t size = 0;
  std::int32_t checkSize = 0;
  std::int64_t formattedSize = 0;
  std::int32_t checkFormattedSize = 0;
  std::uint32_t sectorSize = 0; // compared for disks only
};

inline constexpr int kSourceChanged = 0;
inline constexpr int kSourceUnchanged = 1;
inline constexpr int kSourceUnverifiable = 2;

// outcome (may be null): 1 unchanged, 0 changed, 2 a fact to compare could
// not be read afresh (all three succeed). sameAsOther (may be null): whether
// the recorded location and `other` (may be null) are the same. After a
// failure both are 0. An Akai floppy disk source without its input data
// fails with 2273 'F'.
ResultRecord VerifySourceLocation(CallContext& ctx, ImageType sourceImageType, const LocationRecord& recorded,
                                  const SourceFingerprint& fingerprint, const LocationRecord& current,
                                  const LocationRecord* other, int* outcome, int* sameAsOther);

} // namespace qorv
