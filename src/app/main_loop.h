// The main loop: every turn keeps the preferences file saved, runs a pending
// file overview or drive selection, draws the current screen and reads a key
// into it (or leaves it on ESC), checks the working folders when due and
// hands the key to the screen's handler. Every user action takes two turns.
#pragma once

#include "app/app_state.h"

namespace qorv {

// What the handlers of a turn act on: the event type, key, item, selection
// count and view state of the current screen at the top of the turn (no
// lines, no lists, no links).
EventObject TakeTurnCopy(const EventObject* current);

// Whether the working folders are checked in this turn: on turns 0, 30,
// 60 ... and before a key that touches folders.
bool IsFolderCheckDue(CallContext& ctx, int turn, const EventObject& turnCopy);

// One turn; false when the loop ends (the running flag is then 0).
bool RunTurn(ApplicationState& app);

// Turns while the running flag is 1.
void RunMainLoop(ApplicationState& app);

// After the loop: the last check against other running copies and the
// saving of the preferences (unless the user chose to leave without
// saving), then the log is closed.
void RunExitSequence(ApplicationState& app);

} // namespace qorv
