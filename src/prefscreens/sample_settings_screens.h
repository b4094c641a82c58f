// Which voice, zone or sound settings a sample takes when it is extracted or
// played on its own, and whether the Emulator I's natural release is
// converted. Proceed: 1 done, 0 left with ESC (nothing stored), 2 a failure
// shown on a result screen.
#pragma once

#include "base/call_context.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// singleFamily 1: the samples all belong to samplerType (2, 5 or 9 name that
// family alone); 0 from the preferences menu.
EventObject* ChooseSampleSettingsSource(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                        int singleFamily, int* proceed);
EventObject* ChooseNaturalReleaseMode(CallContext& ctx, EventObject* parent, int* depth, int* proceed);

} // namespace qorv
