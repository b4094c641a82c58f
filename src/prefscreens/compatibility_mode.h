// The compressed-sample compatibility mode of the Emax family: which form
// of compressed samples the program writes.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// *mode is the caller's mode (its context's, or the stored preference); it
// is marked (0, 1, any other value line 3), and Enter writes the choice to
// it and to CompatibilityMode. Calls made from here carry *mode as the
// context's mode. proceed 1 done, 0 ESC (nothing changed), 2 a failure shown
// here; it may be null.
EventObject* ChooseCompatibilityMode(CallContext& ctx, int* mode, EventObject* parent, int* depth, int* proceed);

} // namespace qorv
