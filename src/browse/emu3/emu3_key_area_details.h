// The details page of one key area of a preset of a loaded Emulator III
// family bank.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct EventObject;

// Finds the key area selected on the key area list below the selected
// preset, refuses a corrupt one with a notice and otherwise shows its page
// until a key that does not scroll. *status (may be null): Done shown or
// refused, Failed.
EventObject* ShowEiiiKeyAreaDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// The page's eleven lines for a key area.
void FillEiiiKeyAreaPage(CallContext& ctx, EventObject& page, const EiiiKeyRange& area);

} // namespace qorv
