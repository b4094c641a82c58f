// The menu that follows a selected SP-12 file: whether the drum machine can
// pick single sounds or segments out of it as it lies.
#pragma once

#include "base/call_context.h"
#include "screen/event_object.h"

namespace qorv {

// *menu -246/-247 (whole file only), -248/-249 (single items too), or -1
// after a failure, which is shown.
EventObject* ChooseSp12FileMenu(CallContext& ctx, EventObject* current, int* depth, int* menu);

} // namespace qorv
