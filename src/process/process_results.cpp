/*
 * Walks the request list once, sorting unfinished flows into errors and cancels and separately
 * adding up target locations.
 */
#include "process/process_results.h"

namespace qorv {

ProcessResultCounts CountProcessResults(CallContext& /*ctx*/, const RequestList& requests) {
  ProcessResultCounts counts;
  if (requests.empty() || !requests.front().flow) {
    counts.empty = 1;
    return counts;
  }
  for (const ProcessRequest& request : requests) {
    const ProcessFlow* flow = request.flow.get();
    // Only a missing first flow empties the summary; later gaps are skipped.
    if (flow == nullptr) continue;
    if (flow->runState.state == 0) {
      if (flow->runState.index != 0)
        ++counts.errors;
      else
        ++counts.cancels;
    }
    const ProcessStep* main = flow->step ? &*flow->step : nullptr;
    // A main step without locations adds nothing, even if its target steps hold 2 and 3.
    if (main != nullptr && (main->state == 1 || main->state == 2) && main->locationCount > 0 &&
        !flow->steps.empty())
      for (const ProcessStep& s : flow->steps) counts.locations += s.locationCount;
  }
  counts.notCompleted = counts.errors + counts.cancels;
  return counts;
}

} // namespace qorv
