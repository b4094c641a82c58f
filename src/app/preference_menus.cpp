/*
 * Looks up the rows of a preference menu; the top Preferences menu has none here and so does not
 * count.
 */
#include "app/preference_menus.h"

#include "app/preference_screen_records.h"

namespace qorv {

const PreferenceMenuRow* FindPreferenceMenuRow(int menu, char option) {
  for (const PreferenceMenuRow& r : PreferenceMenuRows(menu))
    if (r.line.key == option) return &r;
  return nullptr;
}

bool IsPreferenceMenu(int eventType) { return !PreferenceMenuRows(eventType).empty(); }

} // namespace qorv
