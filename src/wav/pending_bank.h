// Services of the bank records and sample codecs that the WAV writers call
// and that are not here yet. Each fails through NotAvailableYet; they go
// when the bank records' sample services arrive.
#pragma once

#include <cstdint>

#include "bank/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

ResultRecord EvaluateSample(CallContext& ctx, int samplerType, int ignored, int* before, int* after);

} // namespace qorv
