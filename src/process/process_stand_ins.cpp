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



EventObject* SelectTargetOs(CallContext& ctx, EventObject* current, int* depth, int, int, TargetImageSpec*,
                            int* chosen, int* state) {
  if (chosen != nullptr) *chosen = 0;
  ResultRecord r;
  NotAvailableYet(r, "SelectTargetOs", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, state);
}

EventObject* ApplyDefaultConversionSettings(CallContext& ctx, EventObject* current, int* depth, int, int, int, int,
                                            TargetImageSpec*, int* state) {
  ResultRecord r;
  NotAvailableYet(r, "ApplyDefaultConversionSettings", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, state);
}

EventObject* AskTargetConversionSettings(CallContext& ctx, EventObject* current, int* depth, int,
                                         std::vector<std::int32_t>*, int, int, TargetImageSpec*, int* shown,
                                         int* state) {
  if (shown != nullptr) *shown = 0;
  ResultRecord r;
  NotAvailableYet(r, "AskTargetConversionSettings", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, state);
}


} // namespace qorv
