// The records of the Akai S1000 screens.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> AkaiScreenRecords();

} // namespace qorv
