// The Erase action of a hard-disk bank screen or operating-system screen:
// the selected banks or operating systems are removed from the sampler hard
// disk or hard-disk image that holds them.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// Checks the selection, asks its questions and removes the items one after
// another behind a progress bar. *removedCount (may be null) the items
// removed; *status (may be null) Done ran to its end, Cancelled or the medium
// allows no removal, Failed a failure. After a removal the disk's screen is
// current with its key ESC, so that it is left and read again.
EventObject* RunBankRemovalFlow(CallContext& ctx, EventObject* current, int* depth, int* removedCount,
                                FlowOutcome* status);

} // namespace qorv
