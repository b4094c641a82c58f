// The questions on the loops of WAV files: whether loops are carried over
// in either direction, which loop kind is taken first, which loops of one
// kind are taken, and which loop kind of the sampler they become. Every
// screen shows and stores the stored preferences. Proceed: Done, Cancelled when left
// with ESC (nothing stored), Failed after a failure was shown on a result screen.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// use: 0 preferences menu, 1 conversion or extraction, 2 transfer with a
// connected sampler. direction: 0 both, 1 from WAV files into samples, 2
// from samples into WAV files. samplerType 9 (SP-12) shortens the upload's
// note.
EventObject* EditLoopConversionPreferences(CallContext& ctx, EventObject* parent, int* depth, int use,
                                           int direction, SamplerType samplerType, FlowOutcome* proceed);
// use: 0 preferences menu, 2 upload, 3 audio player, any other conversion.
EventObject* ChooseLoopTypePriority(CallContext& ctx, EventObject* parent, int* depth, int use, FlowOutcome* proceed);
// use: 0 converting, 1 playing, any other converting or playing; plural 1
// for callers that take several loops per kind.
EventObject* ChooseLoopSelection(CallContext& ctx, EventObject* parent, int* depth, int use, int plural,
                                 FlowOutcome* proceed);
// The loop number of one kind (0 forward, 1 backward, 2 alternating): *value
// 0 for the last loop(s), n for line n. Stores nothing itself.
EventObject* ChooseLoopNumber(CallContext& ctx, EventObject* parent, int* depth, int use, int kind, int plural,
                              int* value, FlowOutcome* proceed);
// use: 0 preferences menu (with the note), any other the two options alone.
EventObject* ChooseLoopTypeConversion(CallContext& ctx, EventObject* parent, int* depth, int use, FlowOutcome* proceed);

} // namespace qorv
