// The detail pages of a key area chosen on a key area list and of a sample
// chosen on a sample list.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// Each returns the screen current afterwards and writes *status: Done shown (or
// refused with a notice), Failed nothing shown.
EventObject* ShowKeyAreaDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
EventObject* ShowSampleDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

} // namespace qorv
