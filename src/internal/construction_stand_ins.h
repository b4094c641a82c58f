// Services of the construction editor's key-range rules that are still to
// come. Each answers 4991 'E' (not available yet).
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"

namespace qorv {

// Clamps a key run to the target's keys and tells whether it may form a key
// area (*fits 1).
ResultRecord FitKeyRangeToTarget(CallContext& ctx, ConstructionFileHeader settings, int unused, int* lowKey,
                                 int* highKey, int* fits);

} // namespace qorv
