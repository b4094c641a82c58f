// Services that the drive screens and the disk page call: the partition
// profile list and the operating-system slots of a disk. Each answers 4991
// 'W' (not available yet).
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

// One operating-system record per slot of the location's image type
// ("OS on disk", version "n/a"); *several 1 when there are more than one.
// Answers 4991 'W' (not available yet) with no slots.
ResultRecord PrepareOsSlots(CallContext& ctx, std::vector<OsInfo>& list, const LocationRecord& location,
                            int* slotCount, int* several);
// Reads the operating systems of an image, disk or file into the slots (mode
// 2 for the disk details); *found the number of systems found. Answers 4991
// 'W' (not available yet) with none found.
ResultRecord GetImageOsInfo(CallContext& ctx, std::vector<OsInfo>& list, int several, int mode, int* found);

} // namespace qorv
