// The records of the screens no sampler family owns.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> SharedScreenRecords();

} // namespace qorv
