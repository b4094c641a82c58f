// The Emax-I <--> Emax II conversion method with its stereo voice handling,
// and which copy, conversion and unload reports are written.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// show 0: nothing shown, the answers are the stored preferences (status Done).
// methodOnly 1: the method question alone. usePassed 1: the marks come from
// the answers. The answers may be null.
EventObject* DefineConversionMethodPreferences(CallContext& ctx, EventObject* parent, int* depth, int show,
                                               int methodOnly, int usePassed, int* stereoAnswer,
                                               int* methodAnswer, FlowOutcome* status);
EventObject* EditConversionMethodPreferences(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);

EventObject* DefineReportPreferences(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);

} // namespace qorv
