/*
 * Shows a NotAvailableYet warning on a result screen, sets *status to 2 when it is given, and
 * leaves the chosen profile unwritten.
 */
#include "filesys/pending_drivescreens.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int, int, int, int, int, int,
                                      int*, int, int* status) {
  ResultRecord r;
  NotAvailableYetWarning(r, "ShowPartitionProfileList");
  current = ShowResultScreen(ctx, r, current, 0, depth);
  if (status != nullptr) *status = 2;
  return current;
}

} // namespace qorv
