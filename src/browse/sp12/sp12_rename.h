// Giving SP-12 sounds, segments and songs user-defined names, saving the
// file, and rebuilding the screens above its file screen from the written
// file with the same selections.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/progress_part.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// *state Done ended normally (saved, or nothing to save), Cancelled or not
// saved, Failed after a failure.
EventObject* RenameSp12Items(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* state);

// *state 1 rebuilt, 2 not (the old screens stand again).
EventObject* RebuildSp12ScreenStack(CallContext& ctx, EventObject* current, int* depth, FileNameRecord written,
                                    const ProgressPart& progress, int amount, int* state);

} // namespace qorv
