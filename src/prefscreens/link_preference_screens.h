// Preferences of the sampler link and the audio device: whether the device
// is asked on every request, the baud rate values and the link timers.
// Proceed: Done, Cancelled when left with ESC, Failed after a failure was shown.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// deviceClass: 0 the RS422 COM port, 1 the MIDI ports, 2 the audio device.
EventObject* ChooseAlwaysAskDevice(CallContext& ctx, EventObject* parent, int* depth, int deviceClass,
                                   FlowOutcome* proceed);
EventObject* ChooseBaudRateMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);
EventObject* ChooseTimerResolution(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
