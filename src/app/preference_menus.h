// The menus below Preferences, driven by the rows of their lines
// (app/preference_screen_records.cpp) and run as every other menu whose lines
// state their actions. An option either pushes a further menu (with no object
// lists) or opens one preference screen with fixed arguments, whose returned
// screen becomes the current one. The drawing turn and keys without a row end
// the turn unchanged. A screen row whose screen answers as a stand-in without
// showing it shows "<name> is not available yet." itself; the menu is then
// drawn again.
#pragma once

#include "app/preference_screen_records.h"

namespace qorv {

// The row of an option; nullptr when the menu has none for it.
const PreferenceMenuRow* FindPreferenceMenuRow(int menu, char option);

// Whether the event type is one of the menus below Preferences.
bool IsPreferenceMenu(int eventType);

} // namespace qorv
