// The conversion step of an item's flow: it frames the work of one step that
// translates a bank into another family or generates one from a construction
// item. When the step reads from or writes to a physical disk it opens a
// progress level whose heading says which item, what and which disk or bank;
// the bank itself goes part by part through IterateBankParts.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/copy_function_requests.h"
#include "process/progress_plan.h"
#include "process/sub_step_io.h"
#include "screen/event_object.h"

namespace qorv {

// The three texts of the step's progress level.
struct ConversionHeading {
  std::string heading, line1, line2;
};

// 1 and the texts when the step reads or writes a physical disk (source or
// target object kind 3 or 4), 0 with the texts empty otherwise.
ResultRecord ComposeConversionHeading(CallContext& ctx, const CopyFunctionRequest& job, int* onDisk,
                                      ConversionHeading* out);

// Outcome 1 success, 2 failure (a fatal one shown here, *shown 1); *redraw 1
// when the caller's progress level must be drawn again.
EventObject* RunConversionStep(CallContext& ctx, EventObject* current, int* depth, CopyFunctionRequest& job,
                               OsTransferContext* transfer, TargetOsContext* targetOs, const ProgressPart& progress,
                               const SubStepOutputs& outputs);

} // namespace qorv
