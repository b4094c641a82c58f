// The records of the Emulator I screens.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> EmulatorIScreenRecords();

} // namespace qorv
