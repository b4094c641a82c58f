// The console window preferences: its height, who sizes it, whether and how
// often a resize is retried, the Wine version, and the cursor's frame.
// Status: 1 done, 0 left with ESC, 2 a failure shown on a result screen.
#pragma once

#include <string>

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// The height, 25..96 lines; every Enter resizes the console at once and the
// screen comes back with the new height marked until ESC.
EventObject* DefineScreenHeight(CallContext& ctx, EventObject* parent, int* depth, int* status);
// Who sets the window and buffer sizes; the console is fitted after Enter.
EventObject* DefineWindowSizing(CallContext& ctx, EventObject* parent, int* depth, int* status);
// Whether a resize is read back and retried (status may be null).
EventObject* DefineResizeRetryMode(CallContext& ctx, EventObject* parent, int* depth, int* status);
// How many attempts a retried resize makes (status may be null).
EventObject* DefineResizeRetryLimit(CallContext& ctx, EventObject* parent, int* depth, int* status);
// Shows whether the program runs under Wine and its version; returns parent.
EventObject* ShowWineVersion(CallContext& ctx, EventObject* parent, int* depth);
// The frame of the cursor line's box in list screens.
EventObject* DefineCursorLook(CallContext& ctx, EventObject* parent, int* depth, int* status);

// The option text of a height, with its note.
std::string ScreenHeightOption(int height);

} // namespace qorv
