// Services of the other families that the bank code calls: the guard words of
// their samples. What these do not compute
// answers 4991 'E' (not available yet).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/location.h"

namespace qorv {

// The guard words of a sample of each family: without loop adjustment the
// family's fixed counts. Widening
// them where loops come close to the sample's edges answers 4991 (not
// available yet).
ResultRecord EvaluateEmaxSample(CallContext& ctx, SampleInfo info, int loopAdjust, int samplerType, int* before,
                                int* after);

} // namespace qorv
