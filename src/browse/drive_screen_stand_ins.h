// Services of later subsystems that the drive screens and the disk page call
// before they are built: the partition profile list and the operating-system
// slots of a disk. Each answers that it is not available yet.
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
// chosen, 0 cancelled, 2 a failure (shown). Answers the warning
// NotAvailableYet until the disk-management screens land.
EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int mode, int noUpdate,
                                      int partitionType, int imageType, int currentProfileId,
                                      PartitionProfile* edited, int* selectedId, int* changed, int* status);

// One operating-system record per slot of the location's image type
// ("OS on disk", version "n/a"); *several 1 when there are more than one.
// Answers the warning NotAvailableYet until the operating-system issue lands.
ResultRecord PrepareOsSlots(CallContext& ctx, std::vector<OsInfo>& list, const LocationRecord& location,
                            int* slotCount, int* several);
// Reads the operating systems of an image, disk or file into the slots (mode
// 2 for the disk details); *found the number of systems found. Answers the
// warning NotAvailableYet until the operating-system issue lands.
ResultRecord GetImageOsInfo(CallContext& ctx, std::vector<OsInfo>& list, int several, int mode, int* found);

} // namespace qorv
