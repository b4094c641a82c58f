// SP-12 transposition span, tuning range and decay range.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// 16 semitones down and 15 up; unit 1 gives cents (1600, 1500). Outs may be
// null. Never fails.
ResultRecord GetSp12TuningSpan(CallContext& ctx, int unit, int* downSpan, int* upSpan);

// The decay value's range and factory default: 0 (fast), 31 (slow), 16.
// Outs may be null. Never fails.
ResultRecord GetSp12DecayRange(CallContext& ctx, int* minimum, int* maximum, int* defaultValue);

} // namespace qorv
