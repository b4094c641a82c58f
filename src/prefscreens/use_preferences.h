// Whether the stored preferences of each kind are used as they are or
// reviewed during a run, asked before semi-manual runs and fixed once from
// the automation menu. The last line of each screen says whether the screen
// is shown before a run.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// Modes: 0 copy/conversion menu, 1 copy/conversion run, 2 and 5 automatic
// processing, 3 and 6..10 the sample forms. A mode outside 0..10 shows
// nothing (status Done).
EventObject* AskUsePreferences(CallContext& ctx, int mode, EventObject* parent, int* depth, FlowOutcome* status);

EventObject* AskUseCopyConversionPreferences(CallContext& ctx, int form, EventObject* parent, int* depth,
                                             FlowOutcome* status);
EventObject* AskUseAutomationPreferences(CallContext& ctx, int form, EventObject* parent, int* depth,
                                         FlowOutcome* status);
EventObject* AskUseSamplePreferences(CallContext& ctx, int form, EventObject* parent, int* depth, FlowOutcome* status);

} // namespace qorv
