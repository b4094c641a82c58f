// Checks of an internal bank for a SoundFont 2 target.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Valid stereo samples, and valid voices that play one.
ResultRecord CountStereoSamplesAndVoices(CallContext& ctx, const InternalBank& bank, std::int32_t* stereoSamples,
                                         std::int32_t* stereoVoices);

} // namespace qorv
