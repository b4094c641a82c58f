// The records of the SP-12 screens.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> Sp12ScreenRecords();

} // namespace qorv
