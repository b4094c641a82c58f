// The samples of the selected key areas of a live key list unloaded into WAV
// files, one stereo or mono file per voice choice, with the unload report.
#pragma once

#include "base/call_context.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// unloadMode 0 stereo where the key is a pair, 1 both mono, 2 primary, 3
// secondary. overviewState goes to the file-name screen. *status 1 done, 0
// the rest cancelled, 2 failed.
EventObject* UnloadKeySamplesToWav(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                   PortSettings* overviewState, int samplerType, int medium, int unloadMode,
                                   int askSettings, LocationRecord* target, int* status);

} // namespace qorv
