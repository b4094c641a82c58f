// Typing the COM port number of an RS422 link: the number is taken only
// after the port has been opened and closed again.
#pragma once

#include <string>

#include "base/call_context.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"

namespace qorv {

struct ComPortEntry {
  const char* cancelText = " ";
  int confirmCancel = 0; // 1: ESC asks before it leaves
  std::string samplerName;
};

// *outcome 1 when a port was accepted and stored in the record (its number
// and the name code of "COM%d" as setting 12), 0 when the user left.
EventObject* EnterComPortNumber(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                const ComPortEntry& entry, int* outcome);

// At most five digits under the lines of `shown`; Enter on no digits and ESC
// give the proposal, ESC also sets the key of `shown` to 'Z'.
int ReadComPortNumber(CallContext& ctx, EventObject* shown, const std::string& title, int currentNumber);

} // namespace qorv
