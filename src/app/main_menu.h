// The main menu, root of the screen stack, and leaving the program.
#pragma once

#include "app/app_state.h"

namespace qorv {

// What the main menu does on each turn beside its options (which open the
// five areas of the program and the preferences, app/shared_screen_records.cpp):
// it clears the partition profiles in use, and ESC asks whether to leave, where
// Y releases the main menu and ends the run.
void MainMenuTurnStep(ApplicationState& app, const EventObject& turn);

} // namespace qorv
