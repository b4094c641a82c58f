// Whether samples converted to the Emulator I are amplified (level and how
// consistently), and whether its samples are attenuated when converted from
// it or played. Up to three screens in turn, ESC stepping back: enable,
// level, mode; then an optional summary.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/sampler_types.h"

namespace qorv {

struct EventObject;

// Contexts.
inline constexpr int kAmplifyConverting = 0;
inline constexpr int kAmplifyPlaying = 1;    // always the attenuation
inline constexpr int kAmplifyFromMenu = 2;   // converting and playing
// Directions.
inline constexpr int kAttenuation = 0;
inline constexpr int kAmplification = 1;

struct SampleAmplificationRequest {
  int context = kAmplifyConverting;
  int summary = 0; // 1: a closing summary after a change
  SamplerType samplerType = kSamplerEmulatorI;
  int direction = kAmplification;
  int ask = 1; // 0 shows nothing
};

// The stored settings after the walk.
struct AmplificationSettings {
  int enabled = 0;
  int level = 0;
  int mode = 0; // 0 for the attenuation
};

// Only the Emulator I has these settings: for any other type nothing is
// shown. *shown 1 when the screens were put up; *proceed Done, Cancelled
// after ESC, Failed after a failure was shown. settings and shown may be null.
EventObject* ChooseSampleAmplification(CallContext& ctx, EventObject* parent, int* depth,
                                       const SampleAmplificationRequest& request, AmplificationSettings* settings,
                                       int* shown, FlowOutcome* proceed);

} // namespace qorv
