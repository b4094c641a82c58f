// The preference screen of the default partition profile of every hard-disk
// and hard-disk image type, and whether a profile is asked for each time.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// Lists the image types that may be partitioned with the type; a chosen line
// opens the profile list for its default. *status (may be null) 1 when a
// default or always-ask value now differs from what the screen found, 0 when
// none does, 2 a failure (shown).
EventObject* ChooseDefaultPartitionProfile(CallContext& ctx, EventObject* current, int* depth, int partitionType,
                                           int* status);

} // namespace qorv
