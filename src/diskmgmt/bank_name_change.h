// The flow that changes the names of the banks selected in a bank listing:
// one screen per bank asks the new name, then all changes are applied at once.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// Returns the screen current afterwards. *status: Cancelled the user stopped without
// applying anything, Done the flow ended normally (also with nothing to change),
// Failed after a failure, which has been shown. When a change was applied the
// screens above the listing are popped and the listing's key becomes 'Z'.
EventObject* ChangeBankNamesInImages(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

} // namespace qorv
