// Where the samples of one item are read from: straight from its source, or
// from a temporary bank file that the process flow makes of a bank on a
// disk, or from temporary Akai sample files copied off a volume; a copy is
// loaded into the family's bank model for the conversion.
#pragma once

#include "audio/extract/item_requests.h"
#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/progress_part.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// What the step hands back besides the request's outputs; every pointer may be null.
struct SourcePreparationOutputs {
  int* screenUsed = nullptr;
  int* itemAmount = nullptr;
  int* copyShare = nullptr;
  ResultRecord* result = nullptr;
  int* problemShown = nullptr;
  FlowOutcome* status = nullptr; // Done, or Failed after a failure or a cancel
  int* problemAnswer = nullptr; // the flow's answer for the automatic continuation
};

// `progress` is the progress the copy gets; its share is the item's share of
// the driver's bar.
EventObject* PrepareSampleSource(CallContext& ctx, EventObject* current, int* depth, SourcePreparationRequest& request,
                                 const ProgressPart& progress, const SourcePreparationOutputs& out);

} // namespace qorv
