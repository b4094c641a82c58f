// Look-ups of the SoundFont 2 model that the sample extraction calls and
// that are not here yet; each fails through NotAvailableYet until the model's
// look-ups arrive.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "samplers/sf2/sf2_records.h"

namespace qorv {

ResultRecord FindSf2Sample(CallContext& ctx, const Sf2SampleList& samples, int number, Sf2Sample& out);
ResultRecord CheckSf2StereoPair(CallContext& ctx, const Sf2Sample& a, const Sf2Sample& b, int* result);

} // namespace qorv
