// The two operating-system sub-steps of an image: the source step takes the
// source's operating system (extracted into a temporary file), the one held
// from an earlier image or the one chosen for the target; the target check
// looks at what the target holds, asks before replacing it, and writes the
// delivered operating system or a blank one. Outcomes: 1 go on, 2 failed.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "process/progress_plan.h"
#include "process/sub_step_io.h"
#include "screen/event_object.h"

namespace qorv {

// dataGiven 1: the operating-system data lies in data (nothing is shown or
// written then).
EventObject* RunOsTransferStep(CallContext& ctx, EventObject* current, int* depth, OsTransferContext& context,
                               int dataGiven, const std::vector<std::uint8_t>* data, const ProgressPart& progress,
                               const SubStepOutputs& outputs);

EventObject* CheckTargetOs(CallContext& ctx, EventObject* current, int* depth, TargetOsContext& context, int dataGiven,
                           const std::vector<std::uint8_t>* data, const ProgressPart& progress,
                           const SubStepOutputs& outputs);

} // namespace qorv
