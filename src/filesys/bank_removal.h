// Removing banks and operating systems from the file systems of sampler hard
// disks, their partitions and images.
#pragma once

#include <cstdint>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/location.h"

namespace qorv {

// The progress of a removal of banks: `total` units from `start` on, shown
// when `flag` is set and `total` is not 0, as the step after `step`.
struct BankRemovalProgress {
  int total = 0;
  int start = 0;
  int flag = 0;
  int level = 0;
  int step = 0;
};

// Removes `count` banks of `banks` from the disk, opened once; *removed (may
// be null) receives how many went before the first failure.
ResultRecord RemoveBanks(CallContext& ctx, int reinitOnly, const LocationRecord& location, int count,
                         const BankHeader* banks, int* removed, const BankRemovalProgress& progress = {});

// Removes one bank (or an operating system with its parts) of the disk that
// the first location of the bank names; without a context the index is read
// here. Failures are 116 (2317) wrapping their cause.
ResultRecord RemoveBankFromHdImage(CallContext& ctx, int reinitOnly, int force, const BankHeader& bank,
                                   BankReadingContext* context, int progressTotal, int progressStart,
                                   int progressFlag, int progressLevel, int progressStep);

} // namespace qorv
