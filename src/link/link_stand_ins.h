// Screens of the sampler link that the preference menus open. Each shows
// "<name> is not available yet." as a warning (4991 'W') on the result
// screen and returns the screen it was given.
#pragma once

#include "base/call_context.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

// The editor of the link parameters of one port entry, changed in place.
// medium 0 RS422, 1 MIDI, 2 the audio device; variant -1 counts as 0.
EventObject* EditCommunicationSettings(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                       int samplerType, int medium, int variant);

} // namespace qorv
