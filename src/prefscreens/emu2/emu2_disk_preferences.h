// The Emulator II disk preferences: where bad sectors lie and whether their
// data is kept, the DREM cylinder and description file of new images, the
// fast-load rule of floppy images and the configuration of copied hard-disk
// operating systems. Status (may be null): Done, Cancelled after ESC, Failed after a failure was shown.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

EventObject* ChooseBadSectorLocationMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
EventObject* ChooseBadSectorHandling(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
// mode 0 from the preference menu; any other value from a process that is
// about to create an Emulator II hard-disk image.
EventObject* ChooseDremCreationOptions(CallContext& ctx, EventObject* parent, int* depth, int mode,
                                       FlowOutcome* status);
EventObject* ChooseFastLoadMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);
EventObject* ChooseOsCopyConfiguration(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status);

} // namespace qorv
