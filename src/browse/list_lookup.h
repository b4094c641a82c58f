// The nearest list screen of some kinds on the screen stack, for the flows
// that pick items from the lists a user walked through.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// The nearest screen of one of the types at or above the screen, or null.
// A failure of the look-up other than "no such list" or "nothing selected"
// is handed out in *failure.
EventObject* FindNearestList(CallContext& ctx, EventObject* screen, int subcode,
                             std::span<const std::int32_t> types, ResultRecord* failure);

} // namespace qorv
