// Browsing a loaded Emulator III family bank: from a bank line its presets or
// samples, from a preset its voices or key areas, from a key area its voices,
// from a voice its sample; each step pushes a list screen of the bank's family.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "screen/event_object.h"

namespace qorv {

// Opens the list of the letter ('K' key areas, 'P' presets, 'S' samples, 'V'
// voices) for the one object selected above the current screen. A title other
// than null or "-" replaces the descriptor's. With runNow 1 the list is run at
// once; with 0 the main loop draws it. *status (may be null): Done opened, Failed.
EventObject* ShowBankObjectList(CallContext& ctx, EventObject* current, int* depth, char letter, const char* title,
                                int runNow, FlowOutcome* status);

// A bank screen's Presets ('P') and Samples ('S'); any other letter changes nothing.
EventObject* ShowBankPresetsOrSamples(CallContext& ctx, EventObject* current, int* depth, char letter,
                                      FlowOutcome* status);

} // namespace qorv
