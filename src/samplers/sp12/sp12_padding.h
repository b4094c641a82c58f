// The lead and tail words the SP-12 keeps around each sample.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Unlooped 5 and 10. Looped: widened where the loop comes closer to the
// sample's edges than the SP-12 allows, and one more tail word when lead,
// length and tail add up to an odd count. Outs may be null; never fails.
ResultRecord GetSp12SamplePadding(CallContext& ctx, const SampleInfo& info, int looped, int* lead, int* tail);

} // namespace qorv
