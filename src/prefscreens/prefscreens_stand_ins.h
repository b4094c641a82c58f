// The conversion preference screens the process engine calls; each fails
// through 4991: not available yet.
#pragma once

#include "base/call_context.h"
#include "screen/event_object.h"

namespace qorv {

// The choice of the compressed-sample compatibility mode: a choice sets
// ctx.compressedMode and the stored preference, *outcome 1; leaving without
// a choice 0; a failure, shown there, 2.
EventObject* ChooseCompatibilityMode(CallContext& ctx, EventObject* current, int* depth, int* outcome);

} // namespace qorv
