#include "diskmgmt/partition_profile_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* ChooseDefaultPartitionProfile(CallContext& ctx, EventObject* current, int* depth, int, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "ChooseDefaultPartitionProfile", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}

} // namespace qorv
