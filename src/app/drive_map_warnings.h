// What the start-up warning page and the log say about the drive map: the
// lines of qorv.cfg, QORV_DRIVES and QORV_WAVE that were not taken, and the
// drives whose folder, image file or device is missing.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"

namespace qorv {

// The lines of the warning page, each at most 79 characters; none when the
// drive map was taken whole and every mapped host path is there.
std::vector<std::string> DriveMapWarningLines();

// The same findings, one log line each.
void LogDriveMapFindings(CallContext& ctx);

} // namespace qorv
