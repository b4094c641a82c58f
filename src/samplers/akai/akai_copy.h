// Copying Akai files between Akai S1000 volumes (floppies, floppy images,
// HxC images) and single Akai files on the computer. Into a volume the data
// goes into freshly allocated blocks first and the header is written last;
// a failure puts back what the data writes overwrote, so the volume stays as
// it was. A file on the computer is replaced only when its copy succeeded.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// Data moves in pieces of at most this many bytes, each padded to whole blocks.
inline constexpr std::uint32_t kAkaiCopyPiece = 524288;

// The n-th source goes to the n-th target until either runs out. Only the
// file list of a side on the computer is used; the shown contexts are
// required for the sides that are volumes. Target entries of a volume target
// receive their numbers and first clusters; `outTarget` (may be null)
// receives the target's new index after a successful copy into a volume.
ResultRecord CopyFilesToAkaiVolume(CallContext& ctx, LocationRecord source, const DiskIndexEntryList& sourceEntries,
                                   const std::vector<LocationRecord>& sourceFiles, LocationRecord target,
                                   DiskIndexEntryList* targetEntries, const std::vector<LocationRecord>& targetFiles,
                                   const BankReadingContext* sourceShown, const BankReadingContext* targetShown,
                                   BankReadingContext* outTarget, int progressAmount, int progressStart,
                                   int progressFlag, int progressLevel, int progressStep);

} // namespace qorv
