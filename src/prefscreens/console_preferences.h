// The console window preferences: its height, who sizes it, whether and how
// often a resize is retried, the Wine version, and the cursor's frame.
// Status: Done, Cancelled when left with ESC, Failed after a failure was shown on a result screen.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// The height, 25..96 lines; every Enter resizes the console at once and the
// screen comes back with the new height marked until ESC.
EventObject* DefineScreenHeight(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
// Who sets the window and buffer sizes; the console is fitted after Enter.
EventObject* DefineWindowSizing(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
// Whether a resize is read back and retried (status may be null).
EventObject* DefineResizeRetryMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
// How many attempts a retried resize makes (status may be null).
EventObject* DefineResizeRetryLimit(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
// Shows whether the program runs under Wine and its version; returns parent.
EventObject* ShowWineVersion(CallContext& ctx, EventObject* parent, int* depth);
// The frame of the cursor line's box in list screens.
EventObject* DefineCursorLook(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);

// The option text of a height, with its note.
std::string ScreenHeightOption(int height);

} // namespace qorv
