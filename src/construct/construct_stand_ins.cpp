#include "construct/construct_stand_ins.h"
#include "screen/result_screen.h"

namespace qorv {

ResultRecord ReadConstructionFile(CallContext&, LocationRecord, ConstructionRecord*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ReadConstructionFile");
  return r;
}

EventObject* SaveConstructedBank(CallContext& ctx, EventObject* current, int* depth, int, int, ConstructionRecord*,
                                 LocationRecord*, int* ok) {
  if (ok != nullptr) *ok = 0;
  ResultRecord r;
  NotAvailableYet(r, "SaveConstructedBank");
  return ShowResultScreen(ctx, r, current, 0, depth);
}

} // namespace qorv
