// The compressed-sample compatibility mode of the Emax family: which form
// of compressed samples the program writes.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// *mode is the caller's mode (its context's, or the stored preference); it
// is marked (0, 1, any other value line 3), and Enter writes the choice to
// it and to CompatibilityMode. Calls made from here carry *mode as the
// context's mode. proceed Done, Cancelled after ESC (nothing changed), Failed after a failure was shown
// here; it may be null.
EventObject* ChooseCompatibilityMode(CallContext& ctx, int* mode, EventObject* parent, int* depth,
                                     FlowOutcome* proceed);

} // namespace qorv
