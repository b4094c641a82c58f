// Natural (white) and sharp (black) keys of the 88-key range.
#pragma once

#include "base/call_context.h"

namespace qorv {

// 0 for the keys of C#, D#, F#, G# and A#, else 1 (key 0 is an A).
void IsNaturalKey(CallContext& ctx, int key, int* flag);

} // namespace qorv
