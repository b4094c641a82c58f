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

EventObject* CheckSourceBank(CallContext&, EventObject* current, int*, SourceBankContext&, int, int* redraw,
                             ResultRecord* result, int* shown, int* outcome) {
  return StandInSubStep(current, "CheckSourceBank", redraw, result, shown, outcome);
}

EventObject* ExecuteItemStep(CallContext&, EventObject* current, int*, ItemStepContext&, int, int, int, int, int,
                             int* redraw, ResultRecord* result, int* shown, int* outcome) {
  return StandInSubStep(current, "ExecuteItemStep", redraw, result, shown, outcome);
}

EventObject* RunConversionStep(CallContext&, EventObject* current, int*, CopyFunctionRequest&, OsTransferContext*,
                               TargetOsContext*, const SubStepProgress&, const SubStepOutputs& outputs) {
  return StandInSubStep(current, "RunConversionStep", outputs.redraw, outputs.result, outputs.shown, outputs.outcome);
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

EventObject* SelectAutomationLevel(CallContext& ctx, EventObject* current, int* depth, int, int*, int*, int*,
                                   int*, int* state) {
  ResultRecord r;
  NotAvailableYet(r, "SelectAutomationLevel", 'W');
  return ShowStandInAnswer(ctx, r, current, depth, state);
}

} // namespace qorv
