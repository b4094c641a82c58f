// The drive check as the screens and processes that work on a drive run it:
// with the change to another drive and the update of the screens that show
// the drive.
#pragma once

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;
struct DriveState;

// Runs the check of the state; when the user asks for another drive (or the
// check succeeds on a fixed drive with driveChange 2) the drive selection
// opens for the image type, and a changed drive is written into the screens
// that show it: update mode 1 the current screen, 2 the drive screen, 3 the
// drive screen, its children and the current screen, 4 the drive screen and
// the children that show the old location, 5 as 4 plus the current screen;
// 0 none. *status and *shown as for CheckDriveAndDisk (after a change, the
// selection's status). Outputs may be null.
EventObject* OpenDriveDevice(CallContext& ctx, EventObject* current, int* depth, EventObject* driveScreen,
                             int updateMode, DriveState* state, const ProgressPart& progress, ResultRecord* result,
                             int* shown, int* status);

} // namespace qorv
