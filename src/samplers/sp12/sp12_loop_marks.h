// The loop marks of the sounds of a generated SP-12 bank, and the packing of
// a sample number into a source voice number in sample mode.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

// Mark 1 when the embedded sample is usable and looped; plus 1 when it also
// plays to its end once before the loop starts.
ResultRecord GetSp12SampleLoopMarks(CallContext& ctx, BankSample sample, int* mark, int* plus);

// Over the usable voices with a RAM sample: any marked, any with plus, any
// marked without plus. Outs are written only on success.
ResultRecord Sp12BankHasLoopedSamples(CallContext& ctx, const std::vector<BankVoice>& voices, int* any,
                                      int* anyPlus, int* anyStar);

// Direction 0: a value of 0 or more becomes -100 - value; direction 1: a
// value of -100 or less becomes -(value + 100); others stay.
std::int32_t CodeSampleVoiceRef(CallContext& ctx, int direction, std::int32_t value);

} // namespace qorv
