// The port and device selection the link, the player and the settings
// editor call before they open a port: the stored device is found again by
// its number or its name code, the list is shown when it is gone (or always,
// or when the caller forces it), the choice is tested and written back.
#pragma once

#include <string>

#include "base/call_context.h"
#include "catalogue/type_kinds.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"

namespace qorv {

// What SelectDevicePort settles.
struct DevicePortRequest {
  int mode = 0; // 0 before a transfer, 1 from the settings editor (the list is forced)
  SamplerType samplerType{};
  int variant = 0;
  int medium = 0;         // 0 COM, 1 MIDI, 2 audio (sampler type -1)
  int midiDirection = -1; // -1 both, 0 IN, 1 OUT
  // With status 1: the name of the slot-0 device ("COM%d" or the MIDI IN
  // port) and of the slot-1 device (the MIDI OUT port or the audio device).
  std::string* firstName = nullptr;
  std::string* secondName = nullptr;
};

// *shown 1 when any screen of the selection appeared. *outcome: 0 left with
// ESC, 1 a device was chosen and tested (the record holds it), 2 a failure
// was shown, 3 no device of the medium exists and the user left. The record
// and the always-ask preference change only with 1.
EventObject* SelectDevicePort(CallContext& ctx, EventObject* current, int* depth, const DevicePortRequest& request,
                              PortSettings* port, int* shown, int* outcome);
} // namespace qorv
