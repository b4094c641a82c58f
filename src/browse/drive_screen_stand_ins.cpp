/*
 * Gives no profile list: a 'W' result naming the service is shown, and the profile arguments and
 * outputs are ignored.
 */
#include "browse/drive_screen_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth, int, int, int, int, int,
                                      PartitionProfile*, int*, int*, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "ShowPartitionProfileList", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

} // namespace qorv
