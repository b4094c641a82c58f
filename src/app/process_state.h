// Everything the process keeps between calls, back to what a fresh process
// starts with: tests run many cases in one process and call this between them.
#pragma once

namespace qorv {

// Preferences, their tables, the per-screen tables, the folder preferences,
// the preferences-file state, progress, partition-profile use counts, the
// line editor's default length, the run's global settings and the platform's
// test state (drive map, shares, hooks, raw media, clipboard, module exports,
// last error, exit hook, clock, start folder); the lower layers' part is
// ResetLowerLayerStateForTest (prefs/lower_layer_state.h). Installed test
// doubles (the virtual console, scripted keys) and open handles stay with
// their owners.
void ResetProcessStateForTest();

} // namespace qorv
