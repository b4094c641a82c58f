// Which characters Emulator II bank, preset and voice names may hold when
// the program assigns them or the user enters a bank name.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// proceed (may be null) Done after Enter, Cancelled after ESC, Failed after a failure was shown here. The
// returned screen's key is cleared.
EventObject* EditNameCharsetPreference(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
