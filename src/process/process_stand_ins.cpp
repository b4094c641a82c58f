#include "process/process_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

namespace {

EventObject* StandInSubStep(EventObject* current, const char* name, int* redraw, ResultRecord* result, int* shown,
                            int* outcome) {
  if (redraw != nullptr) *redraw = 0;
  if (shown != nullptr) *shown = 0;
  if (outcome != nullptr) *outcome = 2;
  if (result != nullptr) {
    *result = InitResultRecord();
    NotAvailableYet(*result, name);
  }
  return current;
}

} // namespace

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

EventObject* RunOsTransferStep(CallContext&, EventObject* current, int*, OsTransferContext&, int,
                               const std::vector<std::uint8_t>*, const SubStepProgress&,
                               const SubStepOutputs& outputs) {
  return StandInSubStep(current, "RunOsTransferStep", outputs.redraw, outputs.result, outputs.shown, outputs.outcome);
}

EventObject* CheckTargetOs(CallContext&, EventObject* current, int*, TargetOsContext&, int,
                           const std::vector<std::uint8_t>*, const SubStepProgress&, const SubStepOutputs& outputs) {
  return StandInSubStep(current, "CheckTargetOs", outputs.redraw, outputs.result, outputs.shown, outputs.outcome);
}

EventObject* RunCopyConvertProcess(CallContext& ctx, EventObject* current, int* depth, int, int, int, int, int,
                                   int* refresh, int* state, int*) {
  if (refresh != nullptr) *refresh = 0;
  ResultRecord r;
  NotAvailableYet(r, "RunCopyConvertProcess", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, state);
}

EventObject* RunEmaxToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state) {
  ResultRecord r;
  NotAvailableYet(r, "RunEmaxToAkaiConversion", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, state);
}

} // namespace qorv
