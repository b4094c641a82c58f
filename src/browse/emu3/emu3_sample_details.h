// The details page of one sample of a loaded Emulator III family bank.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct EventObject;

// Finds the sample: the one of the voice selected below a preset list, or,
// without a preset list, the one selected on the bank's sample list. Refuses
// a corrupt one with a notice and otherwise shows its page until a key that
// does not scroll. The screen returned has its key cleared. *status (may be
// null): Done shown or refused, Failed.
EventObject* ShowEiiiSampleDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// The page's lines for a sample of a bank of the sampler code.
void FillEiiiSamplePage(CallContext& ctx, EventObject& page, const EiiiSample& sample, int samplerCode);

} // namespace qorv
