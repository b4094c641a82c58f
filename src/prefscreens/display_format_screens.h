// The date format, the ranges of overview screens, and the two typed
// preferences: the construction editor's undo buffer size and the delimiter
// of CSV reports. Proceed: 1 done, 0 left with ESC, 2 a failure shown.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

EventObject* ChooseDateFormat(CallContext& ctx, EventObject* parent, int* depth, int* proceed);
EventObject* ChooseOverviewRanges(CallContext& ctx, EventObject* parent, int* depth, int* proceed);
// Typed until the value is valid or ESC; a stored value is confirmed on a notice.
EventObject* EnterUndoBufferSize(CallContext& ctx, EventObject* parent, int* depth);
EventObject* EnterCsvDelimiter(CallContext& ctx, EventObject* parent, int* depth);

} // namespace qorv
