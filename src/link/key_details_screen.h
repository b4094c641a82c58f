// What the connected sampler reported for the key selected on a live key
// list: its status, the key's key area and both voices with their samples.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "screen/event_object.h"

namespace qorv {

// *outcome Done, or Failed when a failure was shown.
EventObject* ShowSamplerKeyDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* outcome);

} // namespace qorv
