// The records of the Emulator II screens.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> EmulatorIIScreenRecords();

} // namespace qorv
