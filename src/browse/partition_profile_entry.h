// The partition profile list lives in the disk management folder, which calls
// this one; the program hands it down in the context's services, and the
// overview and the drive selection open it through here.
#pragma once

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "records/partition_records.h"

namespace qorv {

struct EventObject;

// Which profile list is shown and for what: the mode (ShowPartitionProfileList
// names them; OpenPartitionProfileList opens 1, select for a disk or image, or
// 4, the same without the toggle line), the image type and the profile in use.
struct PartitionProfileListRequest {
  int mode = 1;
  int noUpdate = 0;
  int partitionType = 0;
  ImageType imageType = kImageTypeNone;
  int currentProfileId = -1;
};

using PartitionProfileListEntry = EventObject* (*)(CallContext&, EventObject*, int*,
                                                   const PartitionProfileListRequest& request,
                                                   PartitionProfile* edited, int* selectedId, int* changed,
                                                   int* status);

struct PartitionProfileListService {
  PartitionProfileListEntry show = nullptr;
};

// *status 1 chosen, 0 ESC, 2 a failure (shown).
EventObject* OpenPartitionProfileList(CallContext& ctx, EventObject* current, int* depth,
                                      const PartitionProfileListRequest& request, PartitionProfile* edited,
                                      int* selectedId, int* changed, int* status);

} // namespace qorv
