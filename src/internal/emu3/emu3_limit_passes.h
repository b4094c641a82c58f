// The passes of the Emulator III family translation that mark what no bank
// of the target model can take, however the presets are spread: samples too
// large (501), presets with too many samples (510), presets whose samples
// exceed the sample memory even at the lowest allowed rate (502) and presets
// whose parameters exceed the parameter memory (504). Nothing is deleted;
// what only a rejected preset needed takes the preset's reason.
#pragma once

#include <cstdint>
#include <memory>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/marking_passes.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr std::int32_t kEiiiTooManySamples = 510;

// Samples are measured at the smaller of their rate and the minimum rate.
ResultRecord MarkOversizedEiiiSamples(CallContext& ctx, InternalBank& bank, std::int32_t minRate, int modelCode);
// Named apart from the Emax pass of the same arguments.
ResultRecord MarkEiiiPresetsWithTooManySamples(CallContext& ctx, InternalBank& bank, int modelCode);
// Stereo 1 counts a two-channel sample twice.
ResultRecord MarkPresetsOverSampleMemory(CallContext& ctx, InternalBank& bank, std::int32_t minRate, int modelCode,
                                         int stereo);
ResultRecord MarkPresetsOverParameterMemory(CallContext& ctx, InternalBank& bank, int modelCode, int stereoMode);

// MarkPresetsOverSampleMemory made again and again on one bank whose lists
// stay as they are while the pass lives (the stereo trials change statuses
// and slots only): the items' index and each sample's words are made once.
class SampleMemoryPass {
public:
  SampleMemoryPass(InternalBank& bank, std::int32_t minRate, int modelCode, int stereo);
  ~SampleMemoryPass();
  SampleMemoryPass(const SampleMemoryPass&) = delete;
  SampleMemoryPass& operator=(const SampleMemoryPass&) = delete;
  // Marks as MarkPresetsOverSampleMemory does.
  ResultRecord Run(CallContext& ctx);

private:
  struct State;
  std::unique_ptr<State> state_;
};

// Gives `reason` to the voicegroups, voices and samples that no usable
// preset reaches. parameterMode 1: presets stay as they are and a
// voicegroup takes its preset's status.
void MarkReachableItems(CallContext& ctx, InternalBank& bank, std::int32_t reason, int parameterMode);

} // namespace qorv
