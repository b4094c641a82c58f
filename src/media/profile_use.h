// How many screens use each stored partition profile, so that the profile
// editor leaves a profile in use alone.
#pragma once

#include "core/call_context.h"

namespace qorv {

// Sets every use count (per partition type and profile index) to 0.
void ClearProfileUseCounters(CallContext& ctx);

} // namespace qorv
