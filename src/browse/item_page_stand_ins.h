// Services of the SP-12, the Emulator II and the operating systems that the
// item lists and detail pages call. Each answers 4991 'W' (not available yet)
// with nothing found.
#pragma once

#include <cstdint>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/os_info.h"

namespace qorv {


// 1 when the record is the Emulator II hard-disk system.
int IsEiiHardDiskOsRecord(CallContext& ctx, const OsInfo& info, ResultRecord* result);

} // namespace qorv
