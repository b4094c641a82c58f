// The menus between the main menu and the file, disk and image screens of
// the sampler families whose keys are not stated in their lines (the sampler
// menus' and the preferences menu's are, in their screen records): the WAV
// menu and the hard-disk image menus. Each acts on its option keys; any other
// key ends the turn.
#pragma once

#include "app/app_state.h"

namespace qorv {

void HandleWavFormatMenu(ApplicationState& app, const EventObject& turn);
void HandleEmaxHardDiskImageMenu(ApplicationState& app, const EventObject& turn);

} // namespace qorv
