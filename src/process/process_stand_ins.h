// The sub-steps of one image that the work on copy and convert runs item by
// item and on operating systems on targets builds: until then each fails
// through NotAvailableYet with outcome 2, so a flow stops at the first one.
// Outcomes: 1 go on, 2 the image failed (the result says why), 0 the user
// cancelled the item. The choice of the automation level stands in beside
// them.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/copy_function_requests.h"
#include "process/process_records.h"
#include "process/progress_plan.h"
#include "screen/event_object.h"

namespace qorv {

// Checks the source of one image and reads what the stage's copy function
// needs into the context's phase results.
EventObject* CheckSourceBank(CallContext& ctx, EventObject* current, int* depth, SourceBankContext& context,
                             int progressLevel, int* redraw, ResultRecord* result, int* shown, int* outcome);

// Chooses and prepares the target of one image.
EventObject* ExecuteItemStep(CallContext& ctx, EventObject* current, int* depth, ItemStepContext& context,
                             int reserved1, int reserved2, int sourceChangeFlag, int progressLevel,
                             int nextProgressLevel, int* redraw, ResultRecord* result, int* shown, int* outcome);

// The slice of the flow's progress that a sub-step reports in.
struct SubStepProgress {
  int start = 0;
  int size = 0;
  int on = 0;
  int level = 0;
  int step = 0;
};

// What a sub-step tells its caller; each may be null.
struct SubStepOutputs {
  int* redraw = nullptr;
  ResultRecord* result = nullptr;
  int* shown = nullptr;
  int* outcome = nullptr;
};

// Copies or converts one image through the copy-function dispatch.
EventObject* RunConversionStep(CallContext& ctx, EventObject* current, int* depth, CopyFunctionRequest& job,
                               OsTransferContext* transfer, TargetOsContext* targetOs, const SubStepProgress& progress,
                               const SubStepOutputs& outputs);

// Moves the operating system of the source (or the one held or chosen) to
// the target of one image. dataGiven 1: the operating system lies in data.
EventObject* RunOsTransferStep(CallContext& ctx, EventObject* current, int* depth, OsTransferContext& context,
                               int dataGiven, const std::vector<std::uint8_t>* data, const SubStepProgress& progress,
                               const SubStepOutputs& outputs);

// Looks at the operating system on the target and writes the transferred
// one, or a blank one.
EventObject* CheckTargetOs(CallContext& ctx, EventObject* current, int* depth, TargetOsContext& context, int dataGiven,
                           const std::vector<std::uint8_t>* data, const SubStepProgress& progress,
                           const SubStepOutputs& outputs);

// The choice of BATCH, MANUAL or SEMI-MANUAL processing for a process kind
// (0..5); from the preferences with kind 0 and no out values it defines the
// preferred level. Once confirmed, the three pointers receive bits 1, 0 and 2
// of the automation preference; *level the level preference on entry and on
// return; *state 1 confirmed, 0 backed out, 2 a failure (shown). Every
// pointer may be null.
EventObject* SelectAutomationLevel(CallContext& ctx, EventObject* current, int* depth, int kind, int* bit1,
                                   int* bit0, int* bit2, int* level, int* state);

} // namespace qorv
