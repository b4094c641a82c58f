// Which menu, and which option of it, led to a screen.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// A menu found on the stack: its type and its saved option key as a number.
struct MenuItemAtLevel {
  int menuType = 0;
  int option = 0;
};

// Walks from `start` (included) towards the bottom of the stack and finds
// the menu at `level` (0 the nearest menu, 1 the one below it ...); screens
// that are no menus are passed over. Fails with 1051 'F' when there are
// fewer menus; `out` is then left as handed in. `depth` is not used.
ResultRecord FindMenuItemAtLevel(CallContext& ctx, const EventObject* start, int* depth, int level,
                                 MenuItemAtLevel& out);

} // namespace qorv
