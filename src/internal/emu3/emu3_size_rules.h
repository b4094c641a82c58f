// What a sample and a preset take in an Emulator III, IIIX or ESI bank, and
// the family's 96-step attenuation scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "records/internal_bank.h"

namespace qorv {

// Sample words of the sample at the rate (held within the model's rates):
// guards 1 adds the 3 guard points, stereo 1 doubles a two-channel sample,
// header 1 adds the 47-word header (twice when doubled). `word` is not used.
// *outRate, when given, gets the rate used.
ResultRecord ComputeEiiiSampleSize(CallContext& ctx, const SampleInfo& sample, std::int32_t rate, int guards,
                                   int stereo, int header, SamplerType samplerType, int word, std::int64_t* size,
                                   std::int32_t* outRate = nullptr);
// The sampler type's record that sample sizes are held to, asked for at the
// first size and kept (with the answer) for the many samples of one pass.
struct EiiiSizeRules {
  SamplerType samplerType{};
  bool asked = false;
  ResultRecord answer = InitResultRecord();
  SamplerTypeInfo info{};
};
// ComputeEiiiSampleSize with the rules of its sampler type.
ResultRecord ComputeEiiiSampleSize(CallContext& ctx, const SampleInfo& sample, std::int32_t rate, int guards,
                                   int stereo, int header, EiiiSizeRules& rules, std::int64_t* size,
                                   std::int32_t* outRate = nullptr);
// The bank's usable presets (the first of each number) and the positions of
// its usable voices by number, for the many preset sizes of a pass that
// changes no voice's status meanwhile (a preset made unusable is allowed for).
struct EiiiPresetSizeIndex {
  std::unordered_map<std::int32_t, const InternalPreset*> presets;
  std::unordered_map<std::int32_t, std::vector<std::size_t>> voices;
  std::unordered_set<std::int32_t> validPresets; // numbers of the presets of status 1
};
EiiiPresetSizeIndex IndexEiiiPresetSizes(const InternalBank& bank);

// Parameter bytes of a usable preset: its block, 4 per usable voicegroup and
// 48 per distinct usable voice. A missing preset is 738 'F' and size 0.
// With an index of the bank, the same without walking its lists.
ResultRecord ComputeEiiiPresetSize(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                                   SamplerType samplerType, std::int32_t* size,
                                   const EiiiPresetSizeIndex* index = nullptr);

std::int32_t EiiiLevelToAttenuation(CallContext& ctx, std::int32_t level);
std::int32_t EiiiAttenuationToLevel(CallContext& ctx, std::int32_t attenuation);

// The level, in percent, a voice's attenuation (parameter 25, or its
// centibels where they stand for it) takes: of the levels the family plays,
// the one whose whole dB lie nearest. The scale's own way back truncates the
// percent too, and at 10-20 % a percent is 3.5 dB: 54.7 dB became 57.
std::int32_t EiiiLevelHeld(CallContext& ctx, const InternalVoice& voice);
// The attenuation in dB the voice asks for (in centibels where they stand
// for it) and the one its held level plays at.
struct EiiiAttenuation {
  double asked = 0;
  double played = 0;
};
EiiiAttenuation EiiiAttenuationHeld(CallContext& ctx, const InternalVoice& voice);

} // namespace qorv
