// SP-12 transposition span and tuning range.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// 16 semitones down and 15 up; unit 1 gives cents (1600, 1500). Outs may be
// null. Never fails.
ResultRecord GetSp12TuningSpan(CallContext& ctx, int unit, int* downSpan, int* upSpan);

} // namespace qorv
