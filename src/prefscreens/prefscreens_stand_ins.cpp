#include "prefscreens/prefscreens_stand_ins.h"

#include "base/result_record.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* ChooseCompatibilityMode(CallContext& ctx, EventObject* current, int* depth, int* outcome) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ChooseCompatibilityMode");
  if (outcome != nullptr) *outcome = 2;
  return ShowResultScreen(ctx, r, current, 0, depth);
}

} // namespace qorv
