// Writing one operating-system file into the operating-system area of every
// selected floppy-disk image, HxC image or (disk by disk) floppy disk, the
// banks on them untouched, with a report of every target.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// *status: Done, Cancelled, Failed stopped. Returns the screen current
// afterwards; after writing into image files the selection overview is left
// (its key 'Z').
EventObject* RunOsCopyProcess(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

} // namespace qorv
