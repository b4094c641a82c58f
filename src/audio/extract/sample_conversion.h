// The conversion of one item's samples to WAV files, or their preparation
// for the player: one sample item per sample, the valid ones written by
// their family's writer under their target names (for play at a format the
// device accepts), SoundFont stereo pairs joined into one file when the
// family's option says so, the continuation after an error, and the item's
// report.
#pragma once

#include "audio/extract/item_requests.h"
#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/progress_part.h"
#include "base/result_record.h"

namespace qorv {

struct EventObject;

// *state Done, Failed or Cancelled; both shown flags 1 when a result
// screen was shown here. Every pointer may be null.
struct SampleConversionOutputs {
  int* shownA = nullptr;
  ResultRecord* result = nullptr;
  int* shownB = nullptr;
  FlowOutcome* state = nullptr;
};

// `progress` is the driver's progress for the item.
EventObject* ConvertSamplesToWav(CallContext& ctx, EventObject* current, int* depth, SampleConversionRequest& request,
                                 const ProgressPart& progress, const SampleConversionOutputs& out);

} // namespace qorv
