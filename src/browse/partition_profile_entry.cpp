#include "browse/partition_profile_entry.h"

#include "base/result_record.h"
#include "base/service_registry.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* OpenPartitionProfileList(CallContext& ctx, EventObject* current, int* depth,
                                      const PartitionProfileListRequest& request, PartitionProfile* edited,
                                      int* selectedId, int* changed, int* status) {
  const PartitionProfileListService* service = FindService<PartitionProfileListService>(ctx);
  if (service != nullptr && service->show != nullptr)
    return service->show(ctx, current, depth, request, edited, selectedId, changed, status);
  // Only a context that hands no list down gets here.
  if (selectedId != nullptr) *selectedId = -1;
  if (changed != nullptr) *changed = 0;
  ResultRecord r;
  NotAvailableYet(r, "ShowPartitionProfileList", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

} // namespace qorv
