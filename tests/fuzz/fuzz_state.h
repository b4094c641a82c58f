// The state a file target starts every input from: the platform as the
// tests reset it and the preference tables at their defaults. The defaults
// are built once and copied for each input: building them anew formats every
// table and took a good share of a small input's time.
#pragma once

#include "platform/testing/platform_state.h"
#include "prefs/preference_tables.h"

namespace qorv::fuzz {

inline void ResetStateForInput() {
  plat::testing::ResetPlatformState();
  static const PreferenceTables defaults = [] {
    ResetPreferenceTablesForTest();
    return PrefTables();
  }();
  PrefTables() = defaults;
}

} // namespace qorv::fuzz
