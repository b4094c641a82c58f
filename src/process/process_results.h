// The summary of a finished request list: the items that did not complete,
// by why, and the target locations recorded.
#pragma once

#include "base/call_context.h"
#include "process/process_records.h"

namespace qorv {

// *errors: items not completed with a non-zero final status; *cancels: with
// status 0; *notCompleted their sum; *locations the target locations of the
// items whose main step was processed. Every out may be null. Returns 1 (all
// outs 0) when the list is empty or its first request has no flow, else 0.
int CountProcessResults(CallContext& ctx, const RequestList& requests, int* errors, int* cancels,
                        int* notCompleted, int* locations);

} // namespace qorv
