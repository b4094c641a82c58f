// Which characters Emulator II bank, preset and voice names may hold when
// the program assigns them or the user enters a bank name.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// proceed (may be null) 1 after Enter, 0 ESC, 2 a failure shown here. The
// returned screen's key is cleared.
EventObject* EditNameCharsetPreference(CallContext& ctx, EventObject* parent, int* depth, int* proceed);

} // namespace qorv
