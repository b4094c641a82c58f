// Extent of the bank area of the Emulator II hard disks.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// End of the bank area (plus the area's start when asked), end of the spare
// sectors 126 sectors further, and the end of the bank area again; in bytes
// or in 512-byte sectors rounded up.
struct EiiBankOffsets {
  int bankAreaEnd = 0;
  int spareEnd = 0;
  int bankAreaEndAgain = 0;
};

// Disk choice 0 or -1: the 23-bank disk; any other value: the 46-bank disk.
// startFlag 1 adds the area's start, sectorFlag 1 counts in sectors. Sets
// the whole record; never fails.
ResultRecord GetEiiBankOffsets(CallContext& ctx, int diskChoice, int sectorFlag, int startFlag,
                               EiiBankOffsets& offsets);

} // namespace qorv
