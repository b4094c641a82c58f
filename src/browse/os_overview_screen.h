// The overview of the operating systems that the disk, image or OS file
// selected on a file or disk list holds, pushed as a list screen of its own.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// The OS overview event type of the selected item's image type, 0 for a type
// without one.
int OsOverviewScreenType(ImageType imageType);
// The overview type of a verified system's model index on a medium that may
// hold systems of several models.
int OsOverviewScreenTypeOfModel(int modelIndex);

// imageType and reserved are not used (the selected item's type counts).
// runNow 1 runs the list screen at once; waitMode 0 chooses by the medium, 2
// shows the wait screen over the list, other values none; title "-" or null
// keeps the descriptor's. *outState Done on the stack (or nothing found and back
// on the list), Cancelled left with ESC (runNow), Failed and shown.
EventObject* RunOsOverviewScreen(CallContext& ctx, EventObject* current, int* depth, ImageType imageType, int reserved,
                                 int runNow, int waitMode, const char* title, ResultRecord* outResult,
                                 FlowOutcome* outState);

} // namespace qorv
