// Sending the selected sounds or segments of an SP-12 file, one at a time,
// to a connected drum machine, with skip, retry, cancel and a summary.
#pragma once

#include "base/call_context.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"

namespace qorv {

// *portFailed 1 when the port selection was cancelled or failed.
EventObject* UploadSp12Files(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, int askPort,
                             int midi, int* portFailed);

} // namespace qorv
