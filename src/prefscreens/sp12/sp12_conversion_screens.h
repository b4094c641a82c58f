// The questions of conversions to and from the SP-12: which items become
// which SP-12 sounds, the keys of the mapping window, how SP-12 sounds land
// on the keys of a keyboard sampler, priority, output channels, filters and
// dynamic buttons, and whether sounds are tuned or decayed. Each screen
// marks the stored preference and stores the answer. Object form: *proceed
// Done when answered, Cancelled after ESC (nothing stored), Failed after a failure was shown.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"

namespace qorv {

struct EventObject;

// Source types beside the families: -1 WAV files, -2 any other format.
// mode (Emulator I sources only) 1 shows the texts without the key window.
EventObject* ChooseSoundAssignment(CallContext& ctx, EventObject* parent, int* depth, int sourceType, int mode,
                                   FlowOutcome* proceed);

// Which key: 0 the first target key of SP-12 sounds, 1 the last and 2 the
// first source key of mappings to the SP-12. proceed may be null.
inline constexpr int kSp12TargetStartKey = 0;
inline constexpr int kSp12MappingEndKey = 1;
inline constexpr int kSp12MappingStartKey = 2;
EventObject* ChooseMappingKey(CallContext& ctx, EventObject* parent, int* depth, int which, FlowOutcome* proceed);

// Target type 6 the Emulator I variant, any other the general one.
EventObject* ChooseKeyAssignment(CallContext& ctx, EventObject* parent, int* depth, int targetType,
                                 FlowOutcome* proceed);

EventObject* ChooseConversionPriority(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);
EventObject* ChooseOutputChannelAssignment(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);
EventObject* ChooseFilterVelocitySettings(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

// shortForm 1 asks the first section only (the WAV upload).
EventObject* ChooseWavSoundTuneDecay(CallContext& ctx, EventObject* parent, int* depth, int shortForm,
                                     FlowOutcome* proceed);
// generationForm 1: the generation of constructed banks (ten lines, the
// WAV decay source).
EventObject* ChooseSoundTuneDecay(CallContext& ctx, EventObject* parent, int* depth, int generationForm,
                                  FlowOutcome* proceed);
// The user's default decay value, 0..31.
EventObject* EnterDefaultDecay(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
