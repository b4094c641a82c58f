// The one flow through which the system asks for the name of a file it is
// about to create: propose, optionally list the folder's files, let the user
// edit the name, check folder and name, ask before overwriting.
#pragma once

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;
struct FileNameRequest;
struct PortSettings;

// Writes the request's result fields. *outStatus (may be null): 1 accepted,
// 0 cancelled by the user, 2 failed (shown). playerContext and the
// progress's level go to the overview of existing files. Returns the screen
// current afterwards.
EventObject* RunFileNameScreen(CallContext& ctx, EventObject* screen, int* depth, FileNameRequest* request,
                               PortSettings* playerContext, const ProgressPart& progress, ResultRecord* outResult,
                               int* outStatus);

} // namespace qorv
