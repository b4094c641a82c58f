// How the Emulator II hard-disk reader derives the physical format of a disk
// or image, and when it takes a bank for empty. Both always show and change
// the stored preferences. Proceed: 1 done, 0 left with ESC, 2 a failure shown.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

EventObject* ChooseEiiFormatDetection(CallContext& ctx, EventObject* parent, int* depth, int* proceed);
EventObject* ChooseEiiEmptyBankDetection(CallContext& ctx, EventObject* parent, int* depth, int* proceed);

} // namespace qorv
