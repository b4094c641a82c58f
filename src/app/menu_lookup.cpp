/*
 * Follows the parent links from a screen towards the root, counting menu screens, until the
 * requested level is passed.
 */
#include "app/menu_lookup.h"

#include "screen/event_object.h"

namespace qorv {

ResultRecord FindMenuItemAtLevel(CallContext&, const EventObject* start, int*, int level, MenuItemAtLevel& out) {
  int menus = 0;
  for (const EventObject* screen = start; screen != nullptr; screen = screen->parent) {
    const bool menu = screen->type < 0 || (screen->type >= 'a' && screen->type <= 'z');
    if (!menu) continue;
    ++menus;
    // The count is raised first, so level 0 stops at the nearest menu, where 1 > 0.
    if (menus > level) {
      out = {.menuType = screen->type, .option = screen->savedKey - '0'};
      return InitResultRecord();
    }
  }
  return MakeResult(1051, 'F', "No menu found at the requested level.");
}

} // namespace qorv
