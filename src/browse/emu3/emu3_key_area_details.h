// The details page of one key area of a preset of a loaded Emulator III
// family bank.
#pragma once

#include "base/call_context.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct EventObject;

// Finds the key area selected on the key area list below the selected
// preset, refuses a corrupt one with a notice and otherwise shows its page
// until a key that does not scroll. *status (may be null): 1 shown or
// refused, 2 failed.
EventObject* ShowEiiiKeyAreaDetails(CallContext& ctx, EventObject* current, int* depth, int* status);

// The page's eleven lines for a key area.
void FillEiiiKeyAreaPage(CallContext& ctx, EventObject& page, const EiiiKeyRange& area);

} // namespace qorv
