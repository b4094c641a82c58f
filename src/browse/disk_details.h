// The details page of a sampler hard disk, hard-disk image or partition.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/progress_part.h"

namespace qorv {

struct EventObject;

// Shows the disk of the selected line (or of a drive screen, after the drive
// and disk check). listKind -1 counts as 4. *status Done shown, Cancelled the user left
// the drive check, Failed nothing could be shown (told). Returns the screen
// current afterwards.
EventObject* ShowDiskDetails(CallContext& ctx, EventObject* current, int* depth, const ProgressPart& progress,
                             int listKind, FlowOutcome* status);

} // namespace qorv
