// Stand-ins for services of later issues that the drive screens call until
// they land.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// The partition profiles of a partition type for choice (mode 1 switch
// scanning on, 4 choose). *status 1 chosen, 0 cancelled, 2 a failure
// (shown). Answers the warning NotAvailableYet until the disk-management
// screens land.
EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int mode, int reserved,
                                      int partitionType, int imageType, int profileIndex, int reserved2,
                                      int* chosenProfile, int reserved3, int* status);

} // namespace qorv
