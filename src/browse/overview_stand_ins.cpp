#include "browse/overview_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

ResultRecord BuildOsOverviewList(CallContext&, EventObject*, int*, const OverviewBuilderArgs&) {
  ResultRecord r;
  NotAvailableYet(r, "BuildOsOverviewList", 'W');
  return r;
}
ResultRecord ShowConstructionFileOverview(CallContext&, EventObject*, int*, const OverviewBuilderArgs&) {
  ResultRecord r;
  NotAvailableYet(r, "ShowConstructionFileOverview", 'W');
  return r;
}

EventObject* ShowOsDetails(CallContext& ctx, EventObject* current, int* depth, int* status) {
  ResultRecord r;
  NotAvailableYet(r, "ShowOsDetails", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, status);
}
} // namespace qorv
