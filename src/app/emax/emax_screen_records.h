// The records of the Emax screens.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> EmaxScreenRecords();

} // namespace qorv
