// The conversion preferences that matter for a WAV upload, reviewed before
// it starts: the loop screens, and the SP-12's model and tuning.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"
#include "screen/event_object.h"

namespace qorv {

// The flags are the loop summary of the selected files. *status Done to go
// on, Cancelled when the user went back from the first screen shown, Failed
// (or what a screen handed back) to stop.
EventObject* AskWavUploadSettings(CallContext& ctx, EventObject* current, int* depth, SamplerType samplerType, int hasLoops,
                                  int severalLoopsOfOneKind, int severalLoopKinds, FlowOutcome* status);

} // namespace qorv
