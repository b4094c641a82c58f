// The question how much a run may do without asking: BATCH, MANUAL or the
// custom mix configured before, with the switch whether runs show it at all.
#pragma once

#include "base/call_context.h"
#include "screen/event_object.h"

namespace qorv {

// Process kinds: 0 the preferences menu, 1 copy and conversion, 2
// generation, 3 sample extraction, 4 WAV to Akai, 5 unload from a sampler.
// partialFiles, targetLocations and problems receive bits 1, 0 and 2 of the
// automation flags when a level was confirmed; *level the level on entry and
// on return. *state: 1 confirmed, 0 backed out, 2 failure shown.
EventObject* SelectAutomationLevel(CallContext& ctx, EventObject* current, int* depth, int processKind,
                                   int* partialFiles, int* targetLocations, int* problems, int* level, int* state);

} // namespace qorv
