// The samples of the selected key areas of a live key list unloaded into WAV
// files, one stereo or mono file per voice choice, with the unload report.
#pragma once

#include "base/call_context.h"
#include "browse/link_flow_requests.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// *status 1 done, 0 the rest cancelled, 2 failed.
EventObject* UnloadKeySamplesToWav(CallContext& ctx, EventObject* current, int* depth,
                                   const KeyUnloadRequest& request, int* status);

} // namespace qorv
