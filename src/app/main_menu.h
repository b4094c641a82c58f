// The main menu, root of the screen stack, and leaving the program.
#pragma once

#include "app/app_state.h"

namespace qorv {

// Options 1..6 open the five areas of the program and the preferences; ESC
// asks whether to leave, and Y releases the main menu and ends the run.
void HandleMainMenu(ApplicationState& app, const EventObject& turn);

} // namespace qorv
