#include "browse/disk_details.h"

#include "base/result_record.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* ShowDiskDetails(CallContext& ctx, EventObject* current, int* depth, int, int, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "ShowDiskDetails");
  current = ShowResultScreen(ctx, r, current, 0, depth);
  if (current != nullptr) current->key = 0;
  if (status != nullptr) *status = 2;
  return current;
}

} // namespace qorv
