// The Emulator II disk preferences: where bad sectors lie and whether their
// data is kept, the DREM cylinder and description file of new images, the
// fast-load rule of floppy images and the configuration of copied hard-disk
// operating systems. Status (may be null): 1 done, 0 ESC, 2 a failure shown.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

EventObject* ChooseBadSectorLocationMode(CallContext& ctx, EventObject* parent, int* depth, int* status);
EventObject* ChooseBadSectorHandling(CallContext& ctx, EventObject* parent, int* depth, int* status);
// mode 0 from the preference menu; any other value from a process that is
// about to create an Emulator II hard-disk image.
EventObject* ChooseDremCreationOptions(CallContext& ctx, EventObject* parent, int* depth, int mode, int* status);
EventObject* ChooseFastLoadMode(CallContext& ctx, EventObject* parent, int* depth, int* status);
EventObject* ChooseOsCopyConfiguration(CallContext& ctx, EventObject* parent, int* depth, int* status);

} // namespace qorv
