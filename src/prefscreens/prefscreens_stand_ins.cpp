#include "prefscreens/prefscreens_stand_ins.h"

#include "base/result_record.h"
#include "base/stand_in_answers.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* SelectDevicePort(CallContext& ctx, EventObject* current, int* depth, const DevicePortRequest& request,
                              PortSettings*, int* out, int* outcome) {
  if (out != nullptr) *out = 0;
  if (request.mode == 0) {
    // The stored device stays in use; the answer is noted, nothing is shown.
    NoteStandInAnswer("SelectDevicePort");
    if (outcome != nullptr) *outcome = 1;
    return current;
  }
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "SelectDevicePort");
  if (outcome != nullptr) *outcome = 2;
  return ShowResultScreen(ctx, r, current, 0, depth);
}

} // namespace qorv
