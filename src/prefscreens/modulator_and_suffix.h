// How SoundFont 2 modulators are converted, and how bank names of the
// Emulator III family get or lose their 'X' suffix. Both mark the stored
// preferences and store the answers; no section must be answered, and a
// section left unmarked keeps its preference.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// menuForm 1 from the preference menu, 0 from a conversion run (only the
// title differs). proceed (may be null) Done after Enter, Cancelled after ESC, Failed after a failure
// shown here.
EventObject* ChooseModulatorConversion(CallContext& ctx, EventObject* parent, int* depth, int menuForm,
                                       FlowOutcome* proceed);
EventObject* ChooseXSuffixNamingRule(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
