// Small choices of the file and folder screens, the warnings about
// unavailable or invalid files, folders and drives, the location update and
// the unload of truncated samples. With usePassed 1 the passed value is
// marked instead of the stored one; Enter stores the answer in *value and in
// the preference. Proceed: 1 done, 0 left, 2 a failure shown.
#pragma once

#include "base/call_context.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

EventObject* ChooseUnavailableDriveWarnings(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                            int usePassed, int* proceed);
EventObject* ChooseTargetFileOverview(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                      int* proceed);
EventObject* ChooseFolderInTitleBar(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                    int* proceed);
EventObject* ChooseUnavailableFolderWarnings(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                             int usePassed, int* proceed);
EventObject* ChooseInvalidFileWarnings(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                       int* proceed);
// The entry of the sampler type (0..29) of the truncated-sample unload.
EventObject* ChooseTruncatedSampleUnload(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                         int usePassed, SamplerType samplerType, int variant, int* proceed);
// Always the stored preference; any key but Enter gives proceed 0.
EventObject* ChooseLocationPreferenceUpdate(CallContext& ctx, EventObject* parent, int* depth, int* proceed);

} // namespace qorv
