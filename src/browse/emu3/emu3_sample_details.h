// The details page of one sample of a loaded Emulator III family bank.
#pragma once

#include "base/call_context.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct EventObject;

// Finds the sample: the one of the voice selected below a preset list, or,
// without a preset list, the one selected on the bank's sample list. Refuses
// a corrupt one with a notice and otherwise shows its page until a key that
// does not scroll. The screen returned has its key cleared. *status (may be
// null): 1 shown or refused, 2 failed.
EventObject* ShowEiiiSampleDetails(CallContext& ctx, EventObject* current, int* depth, int* status);

// The page's lines for a sample of a bank of the sampler code.
void FillEiiiSamplePage(CallContext& ctx, EventObject& page, const EiiiSample& sample, int samplerCode);

} // namespace qorv
