// Where converted Emulator I sounds and lower/upper half files land in the
// keyboard of a target preset.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

inline constexpr int kKeyboardHalfSounds = 0;
inline constexpr int kKeyboardHalfFiles = 1;

// kind 0 sounds (values 0..3), 1 files (0..1). With usePassed 1 *value is
// the current answer, else the stored preference of the kind. nameTarget 1
// names targetType (with targetValue, an option) in the title, 0 says
// "SAMPLER". Enter writes *value and the preference; proceed Done, Cancelled after ESC,
// Failed after a failure was shown here. value and proceed may be null.
EventObject* ChooseKeyboardHalf(CallContext& ctx, EventObject* parent, int* depth, int usePassed, int kind,
                                int nameTarget, int targetType, int targetValue, int* value, FlowOutcome* proceed);

} // namespace qorv
