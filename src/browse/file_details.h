// Opening the part lists of a selected bank, preset, key area or voice: the
// presets, samples, voices, key areas and the SP-12 songs, sounds, segments
// and mixes, by the action key pressed on a bank or item screen.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// Pushes the list screen of the key for the family of the selected item and
// builds its lines; with runNow 1 runs its list loop here. waitMode 0 on
// entry becomes 0 for a disk and 2 for a file. title (null or "-": the
// list's own) is used with runNow only. *status Done built, Failed a failure that
// was reported. Returns the screen current afterwards.
EventObject* RunFileDetailsScreen(CallContext& ctx, EventObject* current, int* depth, char key, const char* title,
                                  int runNow, int waitMode, FlowOutcome* status);

// The action keys of the bank and item screens: the part lists above, and
// 'O' the operating systems; any other key changes nothing.
EventObject* DispatchFileDetailsKey(CallContext& ctx, EventObject* current, int* depth, char key, int runNow,
                                    int waitMode, FlowOutcome* status);

} // namespace qorv
