// The step from a list screen into copying, converting, extracting to WAV or
// playing the selected items.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "browse/overview_screen.h"
#include "prefs/link_settings.h"
#include "process/copy_convert_run.h"
#include "process/target_menus.h"
#include "records/bank_action_mode.h"
#include "screen/event_object.h"

namespace qorv {

// The port goes on unchanged to the player. *status (may be null): Done,
// Cancelled backed out, Failed (shown). Returns the screen current afterwards.
EventObject* StartCopyConvert(CallContext& ctx, EventObject* current, int* depth, BankActionMode mode,
                              PortSettings* port, FlowOutcome* status);

// The screens and the run the entry hands on to, in the order it may call
// them, reached through the context's services so that a test can put
// doubles in their place; the real ones where the context hands none down.
// A target family's own conversion is its slot of the family table
// (runTargetConversion).
struct CopyConvertEntryCalls {
  decltype(&qorv::RunOverviewScreen) RunOverviewScreen = &qorv::RunOverviewScreen;
  decltype(&qorv::SelectTargetSamplerFormat) SelectTargetSamplerFormat = &qorv::SelectTargetSamplerFormat;
  decltype(&qorv::BuildTargetTypeMenu) BuildTargetTypeMenu = &qorv::BuildTargetTypeMenu;
  decltype(&qorv::RunCopyConvertProcess) RunCopyConvertProcess = &qorv::RunCopyConvertProcess;
};

// The calls the context hands down; the real ones without them.
const CopyConvertEntryCalls& CopyConvertEntryCallsOf(const CallContext& ctx);

} // namespace qorv
