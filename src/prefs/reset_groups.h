// Restoring the defaults of the preferences: all of them (group 0, at every
// start before the preferences file is read) or one group, as the
// preference screens offer it.
#pragma once

#include "base/call_context.h"
#include "prefs/link_settings.h"

namespace qorv {

// Groups: 0 everything; 1 file and drive locations (default devices and
// folders); 2 other file and drive settings; 3 automation; 4 copy and
// conversion; 5 look and feel; 6 communication; 7 logging; 8 undo buffer
// size; 9 groups 2..8 and 10; 10 audio. Any other number resets nothing.
// The port settings table takes the communication (6) and audio (10) resets.
void ResetPreferences(CallContext& ctx, int group, PortSettingsTable& ports);

} // namespace qorv
