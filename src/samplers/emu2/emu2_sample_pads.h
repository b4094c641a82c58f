// The zero points an Emulator II sample needs around its data: 2 before, and
// with the loop rule enough that a loop starts 2 points in and ends 4 points
// before the end.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Mode 1 widens the pads by the loops of the settings, mode 0 gives 2 and 0.
// Never fails.
ResultRecord ComputeEiiSamplePads(CallContext& ctx, const SampleInfo& info, int mode, int* before, int* after);

} // namespace qorv
