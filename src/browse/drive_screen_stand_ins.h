// Services that the drive screens call: the partition profile list. It
// answers 4991 'W' (not available yet).
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

struct EventObject;
struct PartitionProfile;

// The partition profiles of a partition type (mode 0 define, 1 switch
// scanning on, 2 copy source, 3 image-type default, 4 choose). *status 1
// chosen, 0 cancelled, 2 a failure (shown). Shows 4991 'W' (not available
// yet) and answers status 2.
EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int mode, int noUpdate,
                                      int partitionType, int imageType, int currentProfileId,
                                      PartitionProfile* edited, int* selectedId, int* changed, int* status);

} // namespace qorv
