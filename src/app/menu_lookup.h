// Which menu, and which option of it, led to a screen.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// Walks from `start` (included) towards the bottom of the stack and finds
// the menu at `level` (0 the nearest menu, 1 the one below it ...); screens
// that are no menus are passed over. Its type goes to *menuType and its
// saved option key as a number to *option. Fails with 1051 'F' when there
// are fewer menus; the outputs are then not written. `depth` is not used.
ResultRecord FindMenuItemAtLevel(CallContext& ctx, const EventObject* start, int* depth, int level, int* menuType,
                                 int* option);

} // namespace qorv
