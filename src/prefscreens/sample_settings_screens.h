// Which voice, zone or sound settings a sample takes when it is extracted or
// played on its own, and whether the Emulator I's natural release is
// converted. Proceed: Done, Cancelled when left with ESC (nothing stored), Failed after a failure
// shown on a result screen.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// singleFamily 1: the samples all belong to samplerType (2, 5 or 9 name that
// family alone); 0 from the preferences menu.
EventObject* ChooseSampleSettingsSource(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                        int singleFamily, FlowOutcome* proceed);
EventObject* ChooseNaturalReleaseMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
