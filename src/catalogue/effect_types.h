// What the effect types of the ESI's two effects processors can do.
#pragma once

#include "base/call_context.h"

namespace qorv {

// Capability bits of an effect type of processor 0 (A) or 1 (B); 0 for a
// type below 1 or another processor.
int GetEffectTypeFlags(CallContext& ctx, int processor, int effectType);

} // namespace qorv
