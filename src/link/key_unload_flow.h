// The samples of the selected key areas of a live key list unloaded into WAV
// files, one stereo or mono file per voice choice, with the unload report.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "browse/link_flow_requests.h"
#include "catalogue/type_kinds.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// Whether a key unload of the sampler type starts out unloading the truncated
// samples (1) or the original ones (0), as its preference says.
int UnloadTruncatedChoiceOf(SamplerType samplerType);

// *status Done, Cancelled the rest cancelled, Failed.
EventObject* UnloadKeySamplesToWav(CallContext& ctx, EventObject* current, int* depth,
                                   const KeyUnloadRequest& request, FlowOutcome* status);

} // namespace qorv
