// Replacing the boot ROM number that Emulator I disk images, HxC images and
// operating-system files expect, in every selected file at once.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// Status 1 every selected file handled, 0 the user stopped, 2 failed. Returns
// the caller's screen with its key cleared.
EventObject* ChangeExpectedBootRom(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

} // namespace qorv
