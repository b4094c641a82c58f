// The entry through which the copy and convert process hands over a ToWav,
// a Play on sample and bank screens, and a Convert whose target is WAV: it
// finds the selection, leaves out what cannot be played, asks the
// automation level and the options, runs the extract-or-play driver, puts
// the selection back, and writes and shows the report of an extraction.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

// fromDiskListing 1: the items were just listed from the floppies selected on
// a drive screen. *status Done, Cancelled the user went back from the first
// screens, Failed cancelled or failed (shown). driverValue (may be null) gets the
// driver's final state.
EventObject* PrepareSamplePlay(CallContext& ctx, EventObject* current, int* depth, int fromDiskListing, int play,
                               PortSettings* portSettings, FlowOutcome* status, int* driverValue);

// The play check: deselects the items that cannot be played and says so.
// *ignored the number deselected; *status Done, or Failed after a failure
// (shown).
EventObject* CheckAudioPlayItems(CallContext& ctx, EventObject* current, EventObject* itemScreen, int* depth,
                                 int fromDiskListing, int play, int itemCount, int* ignored, FlowOutcome* status);

} // namespace qorv
