// The menus between the main menu and the file, disk and image screens of
// the sampler families whose keys are not stated in their lines (the sampler
// menus' and the preferences menu's are, in their screen records): the Emax
// hard-disk image menus, which act on their option keys (any other key ends
// the turn), and the conversion option of the WAV menu.
#pragma once

#include "app/app_state.h"

namespace qorv {

// Option 2 of the WAV menu: the WAV files to be converted, under their title.
void RequestWavConversion(ApplicationState& app);
void HandleEmaxHardDiskImageMenu(ApplicationState& app, const EventObject& turn);

} // namespace qorv
