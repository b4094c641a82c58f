// One step of an item's flow carried out by its copy function: the Emax
// family's bank copy, the Emulator I and II part copies, the hard-disk bank
// copies, the whole-image copy, the floppy copy with its operating system,
// and every conversion and generation through the internal bank model.
#pragma once

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "process/copy_function_requests.h"
#include "process/generate_convert.h"
#include "process/progress_plan.h"
#include "samplers/emax/emax_image_layouts.h"

namespace qorv {

// The operations the copy functions call, reached through the context's
// services so that a test can put doubles in their place; the real ones
// where the context hands none down.
struct CopyDispatchCalls {
  decltype(&qorv::CopyConvertBanksWithSd4emax) CopyEmaxBank = &qorv::CopyConvertBanksWithSd4emax;
  decltype(&qorv::GenerateAndConvertBank) GenerateAndConvert = &qorv::GenerateAndConvertBank;
};

// The calls the context hands down; the real ones without them.
const CopyDispatchCalls& CopyDispatchCallsOf(const CallContext& ctx);

// Writes back what the executor takes over: produced banks, report,
// numbering, the Emulator I sound-kind change and files made by the Emax
// family's copy (kept also after a failure).
ResultRecord IterateBankParts(CallContext& ctx, CopyFunctionRequest& job, OsTransferContext* transfer,
                              TargetOsContext* targetOs, const ProgressPart& progress);

} // namespace qorv
