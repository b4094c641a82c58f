// The check that the program, temporary and log folders can be used.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// Lets the user choose new default folders where the working folders cannot
// be used; skipConflict 0 (start-up) also warns when the Temp folder is shared
// with another image type. *status 1: all usable; 2: the program must end.
// `result` may be null. Returns the screen current afterwards.
EventObject* CheckWorkingFolders(CallContext& ctx, EventObject* current, int* depth, int skipConflict,
                                 ResultRecord* result, int* status);

// Lets the user choose a new default folder for the image type (1001 Temp,
// 1002 Logs ...); firstAttempt 1 shows the fallback warning of a vanished
// folder. *status 1 chosen (and stored), 0 cancelled and going on, 2 leave
// the program or a failure (shown).
EventObject* SelectNewDefaultFolder(CallContext& ctx, EventObject* current, int* depth, ImageType imageType,
                                    int firstAttempt, ResultRecord* result, int* status);

} // namespace qorv
