// The key legend of item lists, the reset of unavailable default folders at
// start-up, the warnings about hard disks of inconsistent size and whether
// USB floppy drives count. Each marks the stored value and stores the
// answer. Proceed: Done, Cancelled when left with ESC, Failed after a failure was shown.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

EventObject* ChooseKeyLegendMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);
EventObject* ChooseFolderResetAtStartup(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);
EventObject* ChooseHdSizeWarnings(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);
EventObject* ChooseUsbFloppyDrives(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
