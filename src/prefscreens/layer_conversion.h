// How banks with PRI and SEC layers and many key areas are reduced for the
// SP-12 and the Emulator I. Object form: *proceed Done answered, Cancelled after ESC (nothing
// stored), Failed after a failure was shown.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// Which layer is converted (layers 0..3) and whether a PRI+SEC stereo pair
// becomes one mono layer (stereoLayerMode 0..1).
struct LayerConversionChoice {
  int layers = 0;
  int stereoLayerMode = 0;
};

// choice (may be null) is in and out: with usePassed 1 its values are
// marked, and it is set to the answer when *proceed is 1. The Emulator I
// keeps its own pair of preferences.
EventObject* ChooseLayerConversion(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                   LayerConversionChoice* choice, int usePassed, FlowOutcome* proceed);
// The criteria by which voices are kept when converting to the Emulator I.
EventObject* ChooseVoicePriority(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
