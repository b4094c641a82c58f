// Extent of the bank area of the Emulator II hard disks.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// Disk choice 0 or -1: the 23-bank disk; any other value: the 46-bank disk.
// Out: end of the bank area (plus the area's start with startFlag 1), end of
// the spare sectors 126 sectors further, and the end of the bank area again;
// in bytes or, with sectorFlag 1, in 512-byte sectors rounded up. Each out
// may be null.
ResultRecord GetEiiBankOffsets(CallContext& ctx, int diskChoice, int sectorFlag, int startFlag,
                               int* bankAreaEnd, int* spareEnd, int* bankAreaEndAgain);

} // namespace qorv
