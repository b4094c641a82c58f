#include "browse/overview_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

ResultRecord ShowConstructionFileOverview(CallContext&, EventObject*, int*, const OverviewBuilderArgs&) {
  ResultRecord r;
  NotAvailableYet(r, "ShowConstructionFileOverview", 'W');
  return r;
}
} // namespace qorv
