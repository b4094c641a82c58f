// The four preference screens that are nothing but the plain list: screen
// update mode, octave notation, pre-filled responses, and what ESC does while
// further requests wait.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

EventObject* DefineScreenUpdateMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
EventObject* DefineOctaveNotation(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
EventObject* DefinePrefillResponse(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
EventObject* DefineEscapePreference(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);

} // namespace qorv
