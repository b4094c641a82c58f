// The check that the program, temporary and log folders can be used.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// Lets the user choose new default folders where the working folders cannot
// be used; skipConflict 0 (start-up) also warns when the Temp folder is shared
// with another image type. *status 1: all usable; 2: the program must end.
// `result` may be null. Returns the screen current afterwards.
EventObject* CheckWorkingFolders(CallContext& ctx, EventObject* current, int* depth, int skipConflict,
                                 ResultRecord* result, int* status);

} // namespace qorv
