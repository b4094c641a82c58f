// The state a file target starts every input from: the platform as the
// tests reset it and the preference tables at their defaults. The defaults
// are built once and copied for each input: building them anew formats every
// table and took a good share of a small input's time. The folder listings'
// notice queue stays open from input to input: closed after each input that
// wrote a file, it held that input 4-10 ms in the kernel with the processor
// idle (a WAV file of a hundred bytes ran in 6-12 ms, now 1.5-1.8).
#pragma once

#include "platform/paths.h"
#include "platform/testing/platform_state.h"
#include "prefs/preference_tables.h"

namespace qorv::fuzz {

inline void ResetStateForInput() {
  plat::testing::ResetPlatformState(plat::testing::ListingQueue::KeptOpen);
  static const PreferenceTables defaults = [] {
    ResetPreferenceTablesForTest();
    return PrefTables();
  }();
  PrefTables() = defaults;
}

// Lets go at an input's end what its files made the platform keep for the
// next one (the listings of the folders they were written in): libFuzzer
// runs an input again, and then checks for leaks, whenever it ends holding
// more blocks than it began with, as every input did whose files outnumbered
// the last one's.
struct InputEnd {
  InputEnd() = default;
  InputEnd(const InputEnd&) = delete;
  InputEnd& operator=(const InputEnd&) = delete;
  ~InputEnd() { plat::testing::ForgetFolderListings(plat::testing::ListingQueue::KeptOpen); }
};

} // namespace qorv::fuzz
