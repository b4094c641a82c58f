// Whether a generated bank's samples carry a loop that the reports mark.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

// Mark 1 when the sample is usable and one of its four loop flag words is 1.
ResultRecord GetBankSampleLoopMark(CallContext& ctx, BankSample sample, int* mark);

// Flag 1 when some sample of the list is marked; written only on success.
ResultRecord ListBankSamplesForReport(CallContext& ctx, const std::vector<BankSample>& samples, int* flag);

} // namespace qorv
