#include "link/device_port_selection.h"

#include "base/result_record.h"
#include "catalogue/labels.h"
#include "base/stand_in_answers.h"
#include "link/com_port_entry.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* SelectDevicePort(CallContext& ctx, EventObject* current, int* depth, const DevicePortRequest& request,
                              PortSettings* port, int* out, int* outcome) {
  if (out != nullptr) *out = 0;
  if (request.mode == 1 && request.medium == 0 && port != nullptr) {
    std::string name;
    (void)GetSamplerTypeDisplayName(ctx, request.samplerType, request.variant, 1, 1, 1, 1, 0, nullptr, &name);
    PortSettings copy = *port;
    int taken = 0;
    // The list asks with the cancel text " " and no question on ESC.
    current = EnterComPortNumber(ctx, current, depth, &copy, {" ", 0, name}, &taken);
    if (taken == 1) *port = copy;
    if (outcome != nullptr) *outcome = taken == 1 ? 1 : 3;
    return current;
  }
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
