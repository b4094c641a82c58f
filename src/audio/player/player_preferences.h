// The audio preference screens: the player's disk cache size, whether it
// starts at once, and the sequential play of several samples or banks.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "screen/event_object.h"

namespace qorv {

// The disk cache size of the player in MB; stored when a value in range is given.
EventObject* EditAudioCacheSize(CallContext& ctx, EventObject* current, int* depth);
// Whether the player starts at once after a play action. *status Done when
// stored, Cancelled after ESC, Failed after a failure was shown.
EventObject* EditPlayerAutoStart(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
// The automatic play of several selected samples, files or banks in turn.
// Outcomes as above.
EventObject* EditSequentialPlayPreferences(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

} // namespace qorv
