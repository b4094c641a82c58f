// The numbered items of every menu of the program.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// Writes the items of the object's menu as its lines ("1.  ..." to at most
// "9.  ...") and their count as its line count. Items marked for a single
// selection exist only when the screen the menu was opened from has exactly
// one selected line; a few exist only under a hard-disk or hard-disk-image
// screen. A type without items leaves the object unchanged.
void BuildMenuItems(CallContext& ctx, EventObject* object);

// The item texts of a menu id in order, as BuildMenuItems would write them
// for the given conditions; false for an id without items.
bool ComposeMenuItems(CallContext& ctx, int menuId, bool singleSelection, bool underHardDisk,
                      std::vector<std::string>& items);

} // namespace qorv
