// One conversion or generation step through the internal bank model: the
// source is translated into an internal bank with its samples in WAV files,
// which is then converted into the target family; the step's progress is
// shared between the two halves.
#pragma once

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "process/copy_function_requests.h"
#include "process/target_conversion.h"

namespace qorv {

// The progress weight of the generation in thousandths of the step; 1728
// 'E' when the source is not a valid bank.
ResultRecord GetGenerationWeight(CallContext& ctx, const GenerationRequest& request, int* weight);

// The source family's translator into the internal bank, its slot of the
// family table (999 a bank under construction, which is copied and checked
// against the target). A type without translator is refused.
ResultRecord GenerateTargetBank(CallContext& ctx, GenerationRequest& request, const ProgressPart& progress);

// The generation the step calls, reached through the context's services so
// that a test can put a double in its place; the real one where the context
// hands none down. The conversion into the target finds its phases there too
// (TargetConversionCalls).
struct GenerateConvertCalls {
  decltype(&qorv::GenerateTargetBank) Generate = &qorv::GenerateTargetBank;
};

// The calls the context hands down; the real ones without them.
const GenerateConvertCalls& GenerateConvertCallsOf(const CallContext& ctx);

// The temporary WAV files of a bank generated from a family source are
// deleted at the end, also after a failure; a bank under construction keeps
// its files.
ResultRecord GenerateAndConvertBank(CallContext& ctx, ConversionRequest& request, const ProgressPart& progress);

} // namespace qorv
