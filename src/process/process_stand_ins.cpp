#include "process/process_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

EventObject* SelectTargetLocation(CallContext&, EventObject* current, int*, int, int, int, int, int,
                                  const std::string&, int, LocationRecord*, char*, ResultRecord* result,
                                  int* state) {
  if (state != nullptr) *state = 2;
  if (result != nullptr) {
    *result = InitResultRecord();
    NotAvailableYet(*result, "SelectTargetLocation");
  }
  return current;
}

ResultRecord IterateBankParts(CallContext&, CopyFunctionRequest&, OsTransferContext*, TargetOsContext*, int, int,
                              int, int, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "IterateBankParts");
  return r;
}

EventObject* RunCopyConvertProcess(CallContext& ctx, EventObject* current, int* depth, int, int, int, int, int,
                                   int* refresh, int* state, int*) {
  if (refresh != nullptr) *refresh = 0;
  ResultRecord r;
  NotAvailableYet(r, "RunCopyConvertProcess", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, state);
}

ResultRecord WriteProcessReport(CallContext&, int, const RequestList&, int, int, int, int, int, int, int,
                                FileNameRecord, EventObject*) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "WriteProcessReport");
  return r;
}

} // namespace qorv
