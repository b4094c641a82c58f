// The key legend of item lists, the reset of unavailable default folders at
// start-up, the warnings about hard disks of inconsistent size and whether
// USB floppy drives count. Each marks the stored value and stores the
// answer. Proceed: 1 done, 0 left with ESC, 2 a failure shown.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

EventObject* ChooseKeyLegendMode(CallContext& ctx, EventObject* parent, int* depth, int* proceed);
EventObject* ChooseFolderResetAtStartup(CallContext& ctx, EventObject* parent, int* depth, int* proceed);
EventObject* ChooseHdSizeWarnings(CallContext& ctx, EventObject* parent, int* depth, int* proceed);
EventObject* ChooseUsbFloppyDrives(CallContext& ctx, EventObject* parent, int* depth, int* proceed);

} // namespace qorv
