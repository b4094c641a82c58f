// Copying Akai files between Akai S1000 volumes (floppies, floppy images,
// HxC images) and single Akai files on the computer. Into a volume the data
// goes into freshly allocated blocks first and the header is written last.
// An image file is changed in a copy that replaces it whole only when all of
// it went through; on a disk in a drive a failure puts back what the data
// writes overwrote. A file on the computer is replaced only when its copy
// succeeded.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// Data moves in pieces of at most this many bytes, each padded to whole blocks.
inline constexpr std::uint32_t kAkaiCopyPiece = 524288;

// The contexts the volume sides were shown from (required for the sides that
// are volumes), and where the target's new index goes after a successful
// copy into a volume (may be null).
struct AkaiCopyContexts {
  const BankReadingContext* sourceShown = nullptr;
  const BankReadingContext* targetShown = nullptr;
  BankReadingContext* outTarget = nullptr;
};

// The n-th source goes to the n-th target until either runs out. Only the
// file list of a side on the computer is used. Target entries of a volume
// target receive their numbers and first clusters. The copy's part of the
// progress is progressShare cells from progressStart on, shown when
// progressOn is set, as the step after progressStep of progressLevel.
ResultRecord CopyFilesToAkaiVolume(CallContext& ctx, LocationRecord source, const DiskIndexEntryList& sourceEntries,
                                   const std::vector<LocationRecord>& sourceFiles, LocationRecord target,
                                   DiskIndexEntryList* targetEntries, const std::vector<LocationRecord>& targetFiles,
                                   const AkaiCopyContexts& contexts, const ProgressPart& part = {});

} // namespace qorv
