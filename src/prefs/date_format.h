// Dates and times as text, in the date format the user chose.
#pragma once

#include <string>

#include "base/call_context.h"
#include "platform/time.h"

namespace qorv {

// 0 DD/MM/YYYY, 1 MM/DD/YYYY, 2 YYYY-MM-DD, 3 YYYY-DD-MM.
int GetDateFormat(CallContext& ctx);

// Style 1 the date in the date format, 2 "HH:MM:SS", 3
// "YYYY-MM-DD-HH:MM:SS.mmm", other "YYYYMMDDHHMMSSmmm".
std::string FormatSystemTime(CallContext& ctx, int style, plat::SystemTime time);

} // namespace qorv
