// The records of the Emulator III family screens.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> EmulatorIIIScreenRecords();

} // namespace qorv
