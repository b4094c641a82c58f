// The guard words an Emax sample keeps around its data in sample memory.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "records/internal_bank.h"

namespace qorv {

// Words before are always 2. Without loop adjustment the words after are 2
// for an Emax-I sample (samplerType 0) in compatibility mode 0, else 40;
// loopAdjust 1 widens them where the sustain or release loop ends closer to
// the sample's end than the family's minimum points after a loop. Never
// fails.
ResultRecord EvaluateEmaxSample(CallContext& ctx, const SampleInfo& info, int loopAdjust, SamplerType samplerType, int* before,
                                int* after);

} // namespace qorv
