#include "prefs/preferences.h"

#include "prefs/run_environment.h"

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
