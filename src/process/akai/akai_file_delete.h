// Deleting the Akai files selected on an Akai file list: from the index and
// block map of a volume (all or nothing), or as files of the computer (file
// by file).
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// *removed the number of files removed; *status Done, Cancelled declined, Failed a
// failure was shown. The key of the returned screen is cleared.
EventObject* DeleteSelectedAkaiFiles(CallContext& ctx, EventObject* current, int* depth, int* removed,
                                     FlowOutcome* status);

// Whether a catalogue entry belongs to the list of a kind code (3 every
// file, 13 programs, 14 samples, 16 operating systems, 17 drum files).
bool AkaiEntryMatchesKindCode(int kindByte, int code);

} // namespace qorv
