// How strictly partitioned hard disks and images are checked against their
// partition profile, and how a partition is named on the screens.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// Question 0 room for all enabled partitions, 1 the identifier shown, 2
// partitions smaller than configured, 3 logical size over physical size;
// changes only the entry of partitionType. Status (may be null): Done, Cancelled
// after ESC, Failed after a failure was shown.
EventObject* ChooseHardDiskAcceptance(CallContext& ctx, EventObject* parent, int* depth, int partitionType,
                                      int question, FlowOutcome* status);

} // namespace qorv
