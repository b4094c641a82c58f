// Grouped identifiers: one negative number that carries a group and an index,
// id = -(group x 1000000 + index + 1), for indexes 0 to 999999.
#pragma once

#include <cstdint>

#include "base/call_context.h"

namespace qorv {

// Wraps around in 32 bits for groups beyond what an id can carry.
void MakeGroupedId(CallContext& ctx, std::int32_t group, std::int32_t index, std::int32_t* id);
void SplitGroupedId(CallContext& ctx, std::int32_t id, std::int32_t* group, std::int32_t* index);

} // namespace qorv
