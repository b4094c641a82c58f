// Traits of the sampler family a screen works on.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// The voice layers per key area of the sampler family of the screen's bank
// under construction (2 a primary and a secondary voice, 1 a primary voice
// only) and, in *sharedSamples, whether its key areas share samples. 2 and 1
// when the screen holds no such bank. Either argument may be null.
int GetEventBankSamplerFlags(CallContext& ctx, const EventObject* object, int* sharedSamples);

} // namespace qorv
