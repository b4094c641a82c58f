// Removing banks and operating systems from the file systems of sampler hard
// disks, their partitions and images.
#pragma once

#include <cstdint>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/location.h"

namespace qorv {

// Removes `count` banks of `banks` from the disk, opened once; *removed (may
// be null) receives how many went before the first failure. The progress is
// progressShare units from progressStart on, shown when progressOn is set and
// progressShare is not 0, as the step after progressStep.
ResultRecord RemoveBanks(CallContext& ctx, int reinitOnly, const LocationRecord& location, int count,
                         const BankHeader* banks, int* removed, const ProgressPart& progress = {});

// Removes one bank (or an operating system with its parts) of the disk that
// the first location of the bank names; without a context the index is read
// here. Failures are 116 (2317) wrapping their cause. A progressShare of 0
// shows no progress.
ResultRecord RemoveBankFromHdImage(CallContext& ctx, int reinitOnly, int force, const BankHeader& bank,
                                   BankReadingContext* context, const ProgressPart& progress);

} // namespace qorv
