// What the key selection screen needs to know of the bank under
// construction that its screen holds.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// The voice layers per key area of the target sampler of the screen's bank
// under construction (2 a primary and a secondary voice, 1 a primary voice
// only) and, in *sharedSamples, the family's sample-identity flag. 2 and 1
// when the screen holds no such bank. Either argument may be null.
int GetEventBankSamplerFlags(CallContext& ctx, const EventObject* object, int* sharedSamples);

} // namespace qorv
