// Preferences of the sampler link and the audio device: whether the device
// is asked on every request, the baud rate values and the link timers.
// Proceed: 1 done, 0 left with ESC, 2 a failure shown.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// deviceClass: 0 the RS422 COM port, 1 the MIDI ports, 2 the audio device.
EventObject* ChooseAlwaysAskDevice(CallContext& ctx, EventObject* parent, int* depth, int deviceClass, int* proceed);
EventObject* ChooseBaudRateMode(CallContext& ctx, EventObject* parent, int* depth, int* proceed);
EventObject* ChooseTimerResolution(CallContext& ctx, EventObject* parent, int* depth, int* proceed);

} // namespace qorv
