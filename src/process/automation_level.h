// The question how much a run may do without asking: BATCH, MANUAL or the
// custom mix configured before, with the switch whether runs show it at all.
#pragma once

#include "base/call_context.h"
#include "screen/event_object.h"

namespace qorv {

// Whether the run goes on without asking: for the target locations, for
// partial files and for problems.
struct AutomationFlags {
  int targetLocations = 1;
  int partialFiles = 1;
  int problems = 1;
};

// Process kinds: 0 the preferences menu, 1 copy and conversion, 2
// generation, 3 sample extraction, 4 WAV to Akai, 5 unload from a sampler.
// The flags receive bits 0, 1 and 2 of the automation flags when a level was
// confirmed and are left as handed in otherwise; *level the level on entry
// and on return. *state: 1 confirmed, 0 backed out, 2 failure shown.
EventObject* SelectAutomationLevel(CallContext& ctx, EventObject* current, int* depth, int processKind,
                                   AutomationFlags* flags, int* level, int* state);

} // namespace qorv
