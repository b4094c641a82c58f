// What the connected sampler reported for the key selected on a live key
// list: its status, the key's key area and both voices with their samples.
#pragma once

#include "base/call_context.h"
#include "screen/event_object.h"

namespace qorv {

// *outcome 1, or 2 when a failure was shown.
EventObject* ShowSamplerKeyDetails(CallContext& ctx, EventObject* current, int* depth, int* outcome);

} // namespace qorv
