// Small choices of the file and folder screens, the warnings about
// unavailable or invalid files, folders and drives, the location update and
// the unload of truncated samples. With usePassed 1 the passed value is
// marked instead of the stored one; Enter stores the answer in *value and in
// the preference. Proceed: Done, Cancelled when left, Failed after a failure was shown.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

EventObject* ChooseUnavailableDriveWarnings(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                            int usePassed, FlowOutcome* proceed);
EventObject* ChooseTargetFileOverview(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                      FlowOutcome* proceed);
EventObject* ChooseFolderInTitleBar(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                    FlowOutcome* proceed);
EventObject* ChooseUnavailableFolderWarnings(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                             int usePassed, FlowOutcome* proceed);
EventObject* ChooseInvalidFileWarnings(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                       FlowOutcome* proceed);
// The entry of the sampler type (0..29) of the truncated-sample unload.
EventObject* ChooseTruncatedSampleUnload(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                         int usePassed, SamplerType samplerType, int variant, FlowOutcome* proceed);
// Always the stored preference; any key but Enter gives proceed Cancelled.
EventObject* ChooseLocationPreferenceUpdate(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
