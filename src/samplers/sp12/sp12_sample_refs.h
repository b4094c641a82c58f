// The packing of a sample number into a source voice number in sample mode.
#pragma once

#include <cstdint>

#include "base/call_context.h"

namespace qorv {

// Direction 0: a value of 0 or more becomes -100 - value; direction 1: a
// value of -100 or less becomes -(value + 100); others stay.
std::int32_t CodeSampleVoiceRef(CallContext& ctx, int direction, std::int32_t value);

} // namespace qorv
