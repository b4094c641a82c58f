// Noticing at start-up that the program folder was renamed, moved or copied.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// Offers to re-base the stored working folders onto the new program folder.
// *status 1: go on with the start-up; 0: the user wants to leave. Returns
// the screen it was given, its key cleared.
EventObject* CheckProgramFolderMoved(CallContext& ctx, EventObject* current, int* depth, int* status);

} // namespace qorv
