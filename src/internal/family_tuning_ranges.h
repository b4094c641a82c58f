// How far a voice of a key area may be tuned on a target family, asked
// through one call whatever the family.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/tuning_ranges.h"

namespace qorv {

// The data selector is the sample rate the family rules read; transposition
// 1: the key area transposes with the keys. The family's failure is handed
// back and the range is then not to be used.
ResultRecord GetTuningRangeForFamily(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                                     int originalKey, int transposition, FamilyTuningRange& range);

} // namespace qorv
