// The drive check of the bank overview and the recording of its outcome,
// reached through a table as the flows' other operations are, so that tests
// can put recording doubles in their place.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "screen/event_object.h"

namespace qorv {

struct DriveState;

struct DriveCheckCalls {
  EventObject* (*OpenDriveDevice)(CallContext&, EventObject*, int*, EventObject* driveScreen, int updateMode,
                                  DriveState* state, int progressBase, ResultRecord* result, int* shown,
                                  int* status);
  int (*UpdateOverviewReturnRequest)(CallContext&, EventObject* screen, int level, int enable, int listKind);
};
DriveCheckCalls& DriveChecks();
DriveCheckCalls RealDriveCheckCalls();

} // namespace qorv
