// The records of the preference menus.
#pragma once

#include <span>

#include "app/screen_record.h"

namespace qorv {

std::span<const ScreenRecord> PreferenceScreenRecords();

} // namespace qorv
