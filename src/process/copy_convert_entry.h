// The step from a list screen into copying, converting, extracting to WAV or
// playing the selected items.
#pragma once

#include <functional>

#include "base/call_context.h"
#include "browse/overview_screen.h"
#include "prefs/link_settings.h"
#include "process/copy_convert_run.h"
#include "process/target_menus.h"
#include "records/bank_action_mode.h"
#include "screen/event_object.h"

namespace qorv {

// The port goes on unchanged to the player. *status (may be null): 1 done,
// 0 backed out, 2 failed (shown). Returns the screen current afterwards.
EventObject* StartCopyConvert(CallContext& ctx, EventObject* current, int* depth, BankActionMode mode,
                              PortSettings* port, int* status);

// The screens and runs the entry hands on to, in the order it may call
// them; the real ones unless a test puts doubles in their place.
struct CopyConvertEntryCalls {
  std::function<decltype(qorv::RunOverviewScreen)> RunOverviewScreen = &qorv::RunOverviewScreen;
  std::function<decltype(qorv::SelectTargetSamplerFormat)> SelectTargetSamplerFormat =
      &qorv::SelectTargetSamplerFormat;
  std::function<decltype(qorv::BuildTargetTypeMenu)> BuildTargetTypeMenu = &qorv::BuildTargetTypeMenu;
  std::function<decltype(qorv::RunCopyConvertProcess)> RunCopyConvertProcess = &qorv::RunCopyConvertProcess;
  // Empty: the target family's own conversion (runTargetConversion).
  std::function<EventObject*(CallContext&, EventObject*, int*, int*)> RunTargetFamilyConversion;
};

// StartCopyConvert with the calls given.
EventObject* StartCopyConvertWith(CallContext& ctx, EventObject* current, int* depth, BankActionMode mode,
                                  PortSettings* port, int* status, const CopyConvertEntryCalls& calls);

} // namespace qorv
