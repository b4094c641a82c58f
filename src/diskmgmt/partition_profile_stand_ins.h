// Partition-profile screens that the preference menus open. Each shows
// "<name> is not available yet." as a warning (4991 'W') on the result
// screen, answers status 2 and returns the screen it was given.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// The default profile per hard-disk and hard-disk image type of a partition
// type, and whether it is always asked. *status (may be null) 1 done, 0 left,
// 2 a failure (shown).
EventObject* ChooseDefaultPartitionProfile(CallContext& ctx, EventObject* current, int* depth, int partitionType,
                                           int* status);

} // namespace qorv
