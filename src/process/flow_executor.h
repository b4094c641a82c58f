// Carrying out the planned flow of one selected item: stage by stage, part
// by part and image by image (one file or disk of a bank that spans several)
// through the five sub-steps of an image, with nested progress, handing the
// data read for one image on to the next, and recording in the item's
// ProcessFlow which source was read and which targets were produced. At the
// end it shows or hands back the result, deletes the flow's temporary files
// and frees what it made.
#pragma once

#include "base/call_context.h"
#include "process/flow_execution.h"
#include "screen/event_object.h"

namespace qorv {

// The sub-steps the context hands down; the real ones without them.
const FlowSubSteps& FlowSubStepsOf(const CallContext& ctx);

// Runs the item's stages and returns the screen current at the end.
EventObject* ExecuteProcessFlow(CallContext& ctx, EventObject* currentScreen, int* screenDepth, FlowExecution& run);

} // namespace qorv
