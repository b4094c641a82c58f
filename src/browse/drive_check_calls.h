// The drive check of the bank overview and the recording of its outcome,
// reached through a table that the context hands down, as the flows' other
// operations are, so that tests can put recording doubles in their place.
#pragma once

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "screen/event_object.h"

namespace qorv {

struct DriveState;

struct DriveCheckCalls {
  EventObject* (*OpenDriveDevice)(CallContext&, EventObject*, int*, EventObject* driveScreen, int updateMode,
                                  DriveState* state, const ProgressPart& progress, ResultRecord* result,
                                  int* shown, int* status);
  int (*UpdateOverviewReturnRequest)(CallContext&, EventObject* screen, int level, int enable, int listKind);
};
// The table the context hands down; the real one without it.
const DriveCheckCalls& DriveChecks(const CallContext& ctx);
DriveCheckCalls RealDriveCheckCalls();

} // namespace qorv
