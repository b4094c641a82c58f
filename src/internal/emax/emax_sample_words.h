// The sample memory one sample of the internal bank takes in an Emax bank.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The guard words around the sample: words A always, words B for the loops'
// tails (with the loop flag) or the sample's end (without it).
void GetEmaxSampleExtraWords(CallContext& ctx, const SampleInfo& sample, int loopFlag, int emaxII,
                             std::int32_t* wordsA, std::int32_t* wordsB);

// The words of the sample at the Emax rate fitted down from `rate`, with its
// guard words when the loop flag is 1; *fittedRate (may be null) that rate.
ResultRecord GetEmaxSampleWords(CallContext& ctx, const SampleInfo& sample, std::int32_t rate, int loopFlag,
                                int emaxII, std::int64_t* words, std::int32_t* fittedRate);

} // namespace qorv
