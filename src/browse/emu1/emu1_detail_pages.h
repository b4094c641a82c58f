// The Emulator I detail pages: the bank of a file, the operating system of a
// file or image, and a sound, key area or sample reached through the lists.
// Each is shown above the screen it was asked from and popped again; status
// 1 shown, 2 refused or failed.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

EventObject* ShowEmuIBankDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
EventObject* ShowEmuIOsDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
EventObject* ShowEmuISoundDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
EventObject* ShowEmuIKeyAreaDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
EventObject* ShowEmuISampleDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

} // namespace qorv
