// The step from a list screen into copying, converting, extracting to WAV or
// playing the selected items.
#pragma once

#include "base/call_context.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"

namespace qorv {

// mode: 0 copy, 1 convert, 2 samples to WAV files, 3 play. The port goes on
// unchanged to the player. *status (may be null): 1 done, 0 backed out, 2
// failed (shown). Returns the screen current afterwards.
EventObject* StartCopyConvert(CallContext& ctx, EventObject* current, int* depth, int mode, PortSettings* port,
                              int* status);

} // namespace qorv
