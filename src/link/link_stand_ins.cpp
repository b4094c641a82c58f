#include "link/link_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* EditCommunicationSettings(CallContext& ctx, EventObject* current, int* depth, PortSettings*, int, int,
                                       int) {
  ResultRecord r;
  NotAvailableYet(r, "EditCommunicationSettings", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, nullptr);
}

} // namespace qorv
