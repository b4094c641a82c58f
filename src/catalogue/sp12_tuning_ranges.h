// SP-12 transposition span and tuning range.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// 16 semitones down and 15 up; unit 1 gives cents (1600, 1500). Outs may be
// null. Never fails.
ResultRecord GetSp12TuningSpan(CallContext& ctx, int unit, int* downSpan, int* upSpan);

// Tuning limits in cents: -1600, 1500, default 0, step 100. With keyAreaFlag 1
// the limits are narrowed so that the area's keys stay within the span from
// the root. Outs may be null.
ResultRecord GetSp12TuningRange(CallContext& ctx, int keyAreaFlag, int lowKey, int highKey,
                                int rootKey, int* lowLimit, int* highLimit, int* defaultTuning,
                                int* step);

} // namespace qorv
