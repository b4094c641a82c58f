// How the Emulator II hard-disk reader derives the physical format of a disk
// or image, and when it takes a bank for empty. Both always show and change
// the stored preferences. Proceed: Done, Cancelled when left with ESC, Failed after a failure was shown.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

EventObject* ChooseEiiFormatDetection(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);
EventObject* ChooseEiiEmptyBankDetection(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
