// The screen records of all families, looked up by event type.
#pragma once

#include "app/screen_record.h"

namespace qorv {

// The record of an event type; nullptr for a type without one.
const ScreenRecord* FindScreenRecord(int eventType);

// The handler of an event type as its record names it, for a menu whose lines
// state their actions the runner of those; nullptr for a type without a
// record or without a handler.
FlowHandler FindFlowHandler(int eventType);

} // namespace qorv
