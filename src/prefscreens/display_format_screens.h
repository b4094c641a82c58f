// The date format, the ranges of overview screens, and the two typed
// preferences: the construction editor's undo buffer size and the delimiter
// of CSV reports. Proceed: Done, Cancelled when left with ESC, Failed after a failure was shown.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

EventObject* ChooseDateFormat(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);
EventObject* ChooseOverviewRanges(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);
// Typed until the value is valid or ESC; a stored value is confirmed on a notice.
EventObject* EnterUndoBufferSize(CallContext& ctx, EventObject* parent, int* depth);
EventObject* EnterCsvDelimiter(CallContext& ctx, EventObject* parent, int* depth);

} // namespace qorv
