// The summary of a finished request list: the items that did not complete,
// by why, and the target locations recorded.
#pragma once

#include "base/call_context.h"
#include "process/process_records.h"

namespace qorv {

// What CountProcessResults counted. errors: items not completed with a
// non-zero final status; cancels: with status 0; notCompleted their sum;
// locations the target locations of the items whose main step was processed.
// empty is 1 (all counts 0) when the list is empty or its first request has no
// flow, else 0.
struct ProcessResultCounts {
  int empty = 0;
  int errors = 0;
  int cancels = 0;
  int notCompleted = 0;
  int locations = 0;
};

ProcessResultCounts CountProcessResults(CallContext& ctx, const RequestList& requests);

} // namespace qorv
