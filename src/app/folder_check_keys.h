// The keys that create, delete or fill files in the working folders, as each
// screen's record states them: before the main loop hands such a key to its
// screen's handler it checks the working folders.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// 1 when the screen's key (its event type, key and, for a legend key, the
// legend row in its item) must be preceded by the working-folder check, else
// 0. Changes nothing.
int NeedsFolderCheck(CallContext& ctx, const EventObject& object);

} // namespace qorv
