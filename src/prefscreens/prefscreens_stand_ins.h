// The port and device selection the link calls; it fails through 4991:
// not available yet.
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
// The COM port entry of the link, which calls this folder: handed in when
// the program starts; a forced COM port list asks it for the number.
using ComPortNumberEntry = EventObject* (*)(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                            const char* samplerName, int* outcome);
void SetComPortNumberEntry(ComPortNumberEntry entry);

} // namespace qorv
