#include "construct/construct_stand_ins.h"

namespace qorv {

ResultRecord ReadConstructionFile(CallContext&, LocationRecord, ConstructionRecord*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "ReadConstructionFile");
  return r;
}

} // namespace qorv
