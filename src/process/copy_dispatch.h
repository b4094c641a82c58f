// One step of an item's flow carried out by its copy function: the Emax
// family's bank copy, the Emulator I and II part copies, the hard-disk bank
// copies, the whole-image copy, the floppy copy with its operating system,
// and every conversion and generation through the internal bank model.
#pragma once

#include <functional>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "process/copy_function_requests.h"
#include "process/generate_convert.h"
#include "process/progress_plan.h"
#include "samplers/emax/emax_image_layouts.h"

namespace qorv {

// The operations the copy functions call; the defaults are the real ones.
struct CopyDispatchCalls {
  std::function<decltype(CopyConvertBanksWithSd4emax)> CopyEmaxBank;
  std::function<ResultRecord(CallContext&, ConversionRequest&, const ProgressPart&)> GenerateAndConvert;
};

// Writes back what the executor takes over: produced banks, report,
// numbering, the Emulator I sound-kind change and files made by the Emax
// family's copy (kept also after a failure).
ResultRecord IterateBankParts(CallContext& ctx, CopyFunctionRequest& job, OsTransferContext* transfer,
                              TargetOsContext* targetOs, const ProgressPart& progress,
                              const CopyDispatchCalls& calls = {});

} // namespace qorv
