// The one process behind every action that formats a sampler floppy disk,
// hard disk or partition, or creates a new, empty image file: the questions
// (drive, kind, sampler, file, size, operating system, volume name, Emulator
// II configuration, DREM file, confirmation), the work, the report and the
// offer to do the same for another medium.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "records/format_or_create_request.h"

namespace qorv {

struct EventObject;

// *status Done, Cancelled left with ESC at the first question, Failed (shown).
// Returns the current screen, its key cleared.
EventObject* RunFormatOrCreate(CallContext& ctx, EventObject* current, int* depth,
                               const FormatOrCreateRequest& request, FlowOutcome* status);

} // namespace qorv
