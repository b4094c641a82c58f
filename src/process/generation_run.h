// Generation of target sampler banks from construction items (banks under
// construction and WAV file sets): the run over the selected items of a
// construction-file screen, the generation from one constructed bank, and
// the conversion of the WAV files selected on a WAV list.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/image_types.h"
#include "records/construction_record.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// What the run is asked: noQuestions 1 skips the automation and preference
// screens; a fixed target gives the image type and object kind of every
// target; preparation 1 makes target files for another operation, whose
// locations go to results (with *resultCount) instead of a report.
struct GenerationRunRequest {
  int noQuestions = 0;
  int fixedTarget = 0;
  ImageType fixedImageType = kImageTypeNone;
  int fixedObjectKind = -2;
  int preparation = 0;
  LocationList* results = nullptr;
  int* resultCount = nullptr;
};

// Runs the generation of the selected lines of the nearest construction-file
// screen. *state (may be null) 1 the run went through (items may have
// failed), 2 it stopped before processing or the report failed. The
// returned screen's key is cleared.
EventObject* RunGenerationProcess(CallContext& ctx, EventObject* current, int* depth,
                                  const GenerationRunRequest& request, int* state);

// kind 0 the bank under construction, 1 a WAV file set, 2 a WAV file set in
// preparation mode. fromScreen 1 takes the record from the current screen's
// construction holder, else the given one. The request's noQuestions and
// preparation are set by the kind.
EventObject* GenerateFromConstructedBank(CallContext& ctx, EventObject* current, int* depth, int kind,
                                         int fromScreen, const ConstructionRecord* record,
                                         const GenerationRunRequest& passed, int* state);

// The WAV files selected on a WAV list converted into a target sampler
// format. *state Done, Cancelled backed out, Failed.
EventObject* ConvertSelectedFiles(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* state);

} // namespace qorv
