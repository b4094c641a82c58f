// The settings of one target family that a conversion or a bank under
// construction must fit: stereo and chorus handling, the band of allowed
// sample rates, the memory size or model and the target family itself.
// Result form: a failure comes back in the result (the screen is gone);
// *proceed Done answered or left, Cancelled after ESC (nothing stored).
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// Construction stereo modes.
inline constexpr int kStereoToMono = 0;
inline constexpr int kStereoAsPriSec = 1;
inline constexpr int kStereoKept = 2;
inline constexpr int kStereoPriSecOrMono = 3;
inline constexpr int kStereoKeptOrMono = 4;

// Whether stereo samples stay stereo (Emax and Emulator III families).
ResultRecord ChooseStereoHandling(CallContext& ctx, EventObject* parent, int* depth, int usePassed,
                                  SamplerType samplerType, int* value, FlowOutcome* proceed);
// Whether chorus settings become detuned PRI and SEC voices.
ResultRecord ChooseChorusHandling(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                  SamplerType samplerType, FlowOutcome* proceed);
// How the stereo files of a bank under construction are placed; only the
// modes the target's stereo capability allows are offered. Writes *value only.
ResultRecord ChooseConstructionStereoMode(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                          int* value, FlowOutcome* proceed);

// One limit of the allowed target sample rates (maximum 1: the upper one).
// filter 1 offers only the rates on the allowed side of the other limit
// (otherLimit in Hz, or the stored other index when usePassed is 0). *rate
// in Hz, in and out; it holds the current rate also after ESC.
struct RateLimitRequest {
  int maximum = 0;
  int filter = 0;
  SamplerType samplerType{};
  int usePassed = 0;
  int otherLimit = 0;
};
ResultRecord ChooseSampleRateLimits(CallContext& ctx, EventObject* parent, int* depth,
                                    const RateLimitRequest& request, int* rate, FlowOutcome* proceed);

// The Emax memory size: *value the option 1..8 (Emax II) or 0 (Emax-I). The
// Emax-I is shown only with showForEmaxI 1.
ResultRecord ChooseEmaxMemorySize(CallContext& ctx, EventObject* parent, int* depth, int showForEmaxI,
                                  SamplerType samplerType, int* value, int usePassed, FlowOutcome* proceed);
// The Emulator III family's memory size; *value the subtype, in and out. An
// option that no hardware model supports is not offered.
ResultRecord ChooseSamplerMemorySize(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                     int* value, int usePassed, FlowOutcome* proceed);
// The SP-12 model 1..2.
ResultRecord ChooseSp12Model(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                             FlowOutcome* proceed);
// The one size of the Emulator II and Emulator I, and of SoundFont 2 files:
// *value 1 on Enter.
ResultRecord ChooseEiMemory(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType, int* value,
                            FlowOutcome* proceed);
ResultRecord ChooseSf2Size(CallContext& ctx, EventObject* parent, int* depth, int* value, FlowOutcome* proceed);
// The memory screen of a construction's target family; Akai S1000 and
// Mirage ask nothing.
ResultRecord ChooseConstructionMemory(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                      int* value, int usePassed, FlowOutcome* proceed);
// The target family of a bank under construction: *value the sampler type.
ResultRecord ChooseSupportedSampler(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                    FlowOutcome* proceed);

} // namespace qorv
