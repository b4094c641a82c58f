// The play of the WAV files selected on a WAV list: option screens, one
// preparation per file for the chosen device (a Temp copy only when the device
// needs another format), the player, the moves between files and the removal
// of the play's temporary files.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

// Status 1 the list ended without a playable file, 0 the user ended the play,
// 2 a failure.
EventObject* PlaySelectedItems(CallContext& ctx, EventObject* current, int* depth, PortSettings* audioPort,
                               FlowOutcome* status);
// The loop-type priority and loop selection screens (loop-screen mode 0..4)
// and the audio device selection. *status Done when passed, Cancelled when
// back from the first screen, Failed when a screen failed.
EventObject* ChoosePlayOptions(CallContext& ctx, EventObject* current, int* depth, int loopScreenMode,
                               PortSettings* audioPort, std::string* deviceCaption, FlowOutcome* status);

} // namespace qorv
