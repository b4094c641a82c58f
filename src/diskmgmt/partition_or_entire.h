// Whether one selected partition or the entire partitioned medium is meant.
#pragma once

#include "base/call_context.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// source names one partition of a partitioned medium; previousChoice 1
// preselects the entire medium. *choice 0 the partition, 1 the entire medium
// (then *chosen is the whole medium, image type 49 or 50). *status 1 chosen
// or nothing to ask, 0 ESC, 2 failed (shown). Out pointers may be null.
EventObject* ChooseSelectedOrEntire(CallContext& ctx, EventObject* current, int* depth, int wording,
                                    LocationRecord source, int previousChoice, int* choice, LocationRecord* chosen,
                                    int* status);

} // namespace qorv
