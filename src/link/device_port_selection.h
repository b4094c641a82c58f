// The port and device selection the link, the player and the settings
// editor call before they open a port.
#pragma once

#include "base/call_context.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"

namespace qorv {

// What SelectDevicePort settles.
struct DevicePortRequest {
  int mode = 0; // 0 before a transfer, 1 from the settings editor (the list is forced)
  int samplerType = 0;
  int variant = 0;
  int medium = 0;         // 0 COM, 1 MIDI, 2 audio
  int midiDirection = -1; // -1 both, 0 IN, 1 OUT
};
// The port and device selection. Until it is built a request before a
// transfer keeps the stored device (*outcome 1, nothing shown) and a forced
// list answers 4991.
EventObject* SelectDevicePort(CallContext& ctx, EventObject* current, int* depth, const DevicePortRequest& request,
                              PortSettings* port, int* out, int* outcome);
} // namespace qorv
