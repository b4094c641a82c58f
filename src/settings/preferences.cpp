/*
 * Keeps the one preferences object, built when first asked for.
 */
#include "settings/preferences.h"

namespace qorv {

Preferences& Prefs() {
  static Preferences prefs;
  return prefs;
}

void ResetPreferencesForTest() {
  Prefs() = Preferences{};
  RunningUnderWine = 0;
}

} // namespace qorv
