// What the layers up to the preference store keep between calls, back to
// what a fresh process starts with. ResetProcessStateForTest (app/) adds the
// layers above; a test program that links only these layers and those that
// keep nothing (the thread sanitizer's) resets with this alone.
#pragma once

namespace qorv {

// The platform's test state (drive map, shares, hooks, raw media, clipboard,
// module exports, last error, exit hook, sleep hook, clock, start folder),
// the worker limit, the stand-in answers, the preferences with their tables,
// the per-screen tables and the folder preferences, the preferences-file
// state, the partition-profile use counts and the compatibility mode.
void ResetLowerLayerStateForTest();

} // namespace qorv
