// The lines of a key area list: one per key area of the preset selected on
// the preset list below it.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// Fills the key area list screen from the selected preset of the nearest
// preset list (event types 80, 128, 224) and its loaded bank. The depth and
// the mode are not used.
ResultRecord BuildKeyAreaList(CallContext& ctx, EventObject* screen, int* depth, int mode);

} // namespace qorv
