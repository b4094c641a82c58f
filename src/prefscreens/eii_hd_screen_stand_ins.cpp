/*
 * Answers both requests alike: a warning record carrying the function's name goes to
 * ShowStandInAnswer, which supplies the returned screen and is handed the status pointer.
 */
#include "prefscreens/eii_hd_screen_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* ShowPhysicalConfigurationList(CallContext& ctx, EventObject* current, int* depth, int, int, int, int,
                                           LocationRecord*, DriveInfo*, std::int64_t*, int, int, int*, int, int,
                                           PhysicalConfiguration*, int* chosen, int* shown, int* status) {
  // Set before the answer is shown, so a caller that passed these pointers reads defined values
  // although no configuration was chosen.
  if (chosen != nullptr) *chosen = -1;
  if (shown != nullptr) *shown = 1;
  ResultRecord r;
  NotAvailableYet(r, "ShowPhysicalConfigurationList", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

EventObject* AssignSelectionToConfiguration(CallContext& ctx, EventObject* current, int* depth, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "AssignSelectionToConfiguration", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

} // namespace qorv
