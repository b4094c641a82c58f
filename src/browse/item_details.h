// The detail pages of a key area chosen on a key area list and of a sample
// chosen on a sample list.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// Each returns the screen current afterwards and writes *status: 1 shown (or
// refused with a notice), 2 nothing shown.
EventObject* ShowKeyAreaDetails(CallContext& ctx, EventObject* current, int* depth, int* status);
EventObject* ShowSampleDetails(CallContext& ctx, EventObject* current, int* depth, int* status);

} // namespace qorv
