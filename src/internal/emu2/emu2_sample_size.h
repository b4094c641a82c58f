// How many points an internal sample takes in Emulator II memory, where every
// sample plays at the one rate of the sampler.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The sample's length at the Emulator II rate (plus its start when the start
// factor is 1, plus the loop pads when padded is 1); the rate used goes to
// *rateUsed when given.
ResultRecord ComputeTargetSampleSize(CallContext& ctx, const SampleInfo& sample, int startFactor, std::int32_t rate,
                                     int padded, std::int32_t* rateUsed, std::int64_t* size);

} // namespace qorv
