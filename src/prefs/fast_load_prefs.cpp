/*
 * Checks on reading as well as on storing, so an out-of-range value that reached Prefs() by
 * another way still reads as the default.
 */
#include "prefs/fast_load_prefs.h"

#include "settings/preferences.h"

namespace qorv {

int GetFastLoadMode(CallContext&) {
  const int v = Prefs().FastLoadMode;
  return v >= 0 && v <= 2 ? v : 1;
}

void SetFastLoadMode(CallContext&, int value) { Prefs().FastLoadMode = value >= 0 && value <= 2 ? value : 1; }

int GetFastLoadCopyRule(CallContext&) {
  const int v = Prefs().FastLoadCopyRule;
  return v == 0 || v == 1 ? v : 0;
}

void SetFastLoadCopyRule(CallContext&, int value) {
  Prefs().FastLoadCopyRule = value == 0 || value == 1 ? value : 0;
}

} // namespace qorv
