// The sub-steps of one image that are not built yet, and the service the
// conversion step hands its bank to: until then each fails through
// NotAvailableYet with outcome 2, so a flow stops at the first one.
// Outcomes: 1 go on, 2 the image failed (the result says why), 0 the user
// cancelled the item. The choice of the automation level stands in beside
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "process/copy_function_requests.h"
#include "process/process_records.h"
#include "process/process_run_record.h"
#include "process/progress_plan.h"
#include "process/sub_step_io.h"
#include "prefs/default_folders.h"
#include "screen/event_object.h"

namespace qorv {

// Copies an Emulator II bank between bank files, floppy images and HxC
// images; notLast 1 when a later step follows.
ResultRecord CopyEiiBankFile(CallContext& ctx, LocationRecord source, int sourceKind, LocationRecord target,
                             int targetKind, int notLast);

} // namespace qorv
