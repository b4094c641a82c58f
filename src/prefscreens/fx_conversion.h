// The effects-processor, voice-setting, voice-channel, ESI model and Turbo
// questions of a conversion between sampler families: one screen per
// question, and the walks over those that apply. Object form: *proceed Done
// answered, Cancelled after ESC, Failed after a failure was shown.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/sampler_type_names.h"
#include "records/source_sampler_table.h"

namespace qorv {

struct EventObject;

// Question numbers (there is no question 2).
inline constexpr int kFxSubmixChannels = 0;
inline constexpr int kFxToVoice = 1;
inline constexpr int kVoiceToFx = 3;
inline constexpr int kFxVoiceChannels = 4;
inline constexpr int kFxNonLowpassCutoff = 5;
inline constexpr int kFxAssumedSource = 6;
inline constexpr int kFxAssumedTarget = 7;
inline constexpr int kFxTurboOption = 8;

struct FxQuestionRequest {
  int conversionMode = 0; // 1: a conversion asks; the titles name its source and target
  int question = 0;
  int sourceType = kSamplerNone;
  int severalSources = 0;
  int targetType = kSamplerNone;
  int severalTargets = 0;
  int situation = -1; // -1 none; 0 no usable effects processor; 1 SoundFont 2 presets; 2 both
};

// The values of a question after an answer: second is question 4's second
// section, -1 for the others.
struct FxQuestionValues {
  int first = 0;
  int second = -1;
};

// One question; its answer is stored at once. values (may be null) is set
// only after an answer, when *proceed is 1.
EventObject* EditFxConversionPreferences(CallContext& ctx, EventObject* parent, int* depth,
                                         const FxQuestionRequest& request, FxQuestionValues* values,
                                         FlowOutcome* proceed);

// The questions that apply to the pending conversion, in the order 0, 6, 7,
// 8, 1, 3, 5, 4; startAtEnd 1 walks in from the last one. *shown 1 when a
// question applied; with none *proceed keeps the start value (1 forward, 0
// from the end). shown and proceed may be null.
EventObject* AskFxConversionSettings(CallContext& ctx, EventObject* parent, int* depth, int startAtEnd,
                                     const SourceSamplerTable* table, int* shown, FlowOutcome* proceed);

// Questions 5 and 6, for conversions from the ESI.
EventObject* AskEsiSourceConversionSettings(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed);

} // namespace qorv
