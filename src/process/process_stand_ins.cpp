/*
 * Copies nothing: the arguments are ignored and a fresh result goes through NotAvailableYet to the
 * caller.
 */
#include "process/process_stand_ins.h"

#include "base/stand_in_answers.h"
#include "screen/result_screen.h"

namespace qorv {

ResultRecord CopyEiiBankFile(CallContext&, LocationRecord, int, LocationRecord, int, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "CopyEiiBankFile");
  return r;
}

} // namespace qorv
