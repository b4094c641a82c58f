// The block check of a sampler hard disk's 512-byte blocks.
#pragma once

#include <cstdint>

#include "base/call_context.h"

namespace qorv {

// The 16-bit sum of the 255 little-endian words of bytes 0..509; `computed`
// (may be null) receives it low byte first, *ok (may be null) is 1 when
// bytes 510 and 511 hold it.
void CheckBlockChecksum(CallContext& ctx, const std::uint8_t* block, std::uint8_t* computed, std::int32_t* ok);

} // namespace qorv
