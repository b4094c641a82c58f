// One modulator source, amount source or transform operator of two bytes.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// kind 0 primary source, 1 amount source, 2 transform; sets the status.
void ParseSf2ModSource(CallContext& ctx, Sf2ModSource& out, std::uint8_t low, std::uint8_t high, int kind);

} // namespace qorv
