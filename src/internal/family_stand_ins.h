// Services of the sampler families that the checks of a bank against a
// target call. Each answers 4991 'E' (not available yet) with nothing counted.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/target_validation.h"
#include "records/internal_bank.h"

namespace qorv {

// Sample points of the sample in the SP-12 at the rate.
ResultRecord FitSampleToSp12Rate(CallContext& ctx, const SampleInfo& sample, int word, std::int32_t rate, int flag,
                                 int word2, std::int64_t* size);
// Places as many of the listed samples, in order, as one SP-12 memory holds.
ResultRecord PackSp12Memory(CallContext& ctx, int subtype, int word, const InternalBank& bank,
                            const std::vector<std::int32_t>& numbers, const std::vector<std::int32_t>& flags,
                            int count, std::vector<std::int32_t>* placed, int word2, std::int32_t* placedCount);

// The SP-12 limit check of a bank; *valid 1 without issue.
ResultRecord ValidateBankForSp12(CallContext& ctx, int wording, int subtype, const InternalBank& bank,
                                std::int32_t sp12Setting, int* valid, ValidationIssue* issue);

} // namespace qorv
