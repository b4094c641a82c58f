// The conversion option of the WAV menu, which asks for its files before the
// menu's line can act; every menu's keys are stated in its screen record.
#pragma once

#include "app/app_state.h"

namespace qorv {

// Option 2 of the WAV menu: the WAV files to be converted, under their title.
void RequestWavConversion(ApplicationState& app);

} // namespace qorv
