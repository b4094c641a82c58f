// Whether Emulator III hard disks and images formatted or created for the
// ESI will be used on the other compatible samplers as well.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// What AskMultiSamplerCompatibility settled: proceed 1 go on with value, 0
// back, 2 stop (a failure shown); shown 1 when a screen was shown. proceed
// and shown are always set; value only when proceed is 1, else it keeps
// what the caller put there.
struct MultiSamplerCompatibilityAnswer {
  int proceed = 1;
  int shown = 0;
  int value = 0;
};

// Mode 1 a hard disk is formatted, 2 a hard-disk image is created. With the
// question switched off the stored answer is used without a screen. answer
// may be null.
EventObject* AskMultiSamplerCompatibility(CallContext& ctx, int mode, ImageType imageType, SamplerType samplerType,
                                          EventObject* parent, int* depth, MultiSamplerCompatibilityAnswer* answer);

// The question itself; stores the answer and whether it is asked again.
EventObject* ChooseMultiSamplerCompatibility(CallContext& ctx, int mode, EventObject* parent, int* depth, int* value,
                                             FlowOutcome* proceed);

} // namespace qorv
