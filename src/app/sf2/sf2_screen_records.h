// The records of the SoundFont 2 screens.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> SoundFontScreenRecords();

} // namespace qorv
