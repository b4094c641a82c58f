#include "process/process_results.h"

namespace qorv {

int CountProcessResults(CallContext& /*ctx*/, const RequestList& requests, int* errors, int* cancels,
                        int* notCompleted, int* locations) {
  int errorCount = 0, cancelCount = 0, locationCount = 0;
  auto put = [&]() {
    if (errors != nullptr) *errors = errorCount;
    if (cancels != nullptr) *cancels = cancelCount;
    if (notCompleted != nullptr) *notCompleted = errorCount + cancelCount;
    if (locations != nullptr) *locations = locationCount;
  };
  if (requests.empty() || !requests.front().flow) {
    put();
    return 1;
  }
  for (const ProcessRequest& request : requests) {
    const ProcessFlow* flow = request.flow.get();
    if (flow == nullptr) continue;
    if (flow->runState.state == 0) {
      if (flow->runState.index != 0)
        ++errorCount;
      else
        ++cancelCount;
    }
    const ProcessStep* main = flow->step ? &*flow->step : nullptr;
    if (main != nullptr && (main->state == 1 || main->state == 2) && main->locationCount > 0 &&
        !flow->steps.empty())
      for (const ProcessStep& s : flow->steps) locationCount += s.locationCount;
  }
  put();
  return 0;
}

} // namespace qorv
