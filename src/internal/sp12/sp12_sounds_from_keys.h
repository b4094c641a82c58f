// The 32 SP-12 sounds of a converted bank from the keys of one preset:
// which voice lands on which sound, and each sound's name, tuning or decay,
// volume and output channel; the bank's default decay and selected sound.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sound_assignment.h"
#include "catalogue/sp12/sp12_key_mapping.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"

namespace qorv {

// The voice parameter that marks a sound whose tuning was rounded or clamped.
inline constexpr int kSp12SlotTuningRounded = 18;

// Where one voice goes and how its source is read.
struct Sp12VoiceConversion {
  std::int32_t soundNumber = 0;
  int key = 0;
  int lowKey = -1;
  int endKey = -1;
  int keyAreasMode = 0;
  int sourceIsSp12 = 0;
  int sourceKind = 0;          // 0 sampler bank, 1 construction file, 2 WAV files
  std::int32_t rangeScale = 128; // output channels of the source family
};

// Outputs of BuildSp12SoundsFromPreset.
struct Sp12PresetSounds {
  std::vector<BankVoice> sounds; // 32, numbered 0..31
  std::int32_t soundsWithSample = 0;
  std::int32_t soundsMade = 0;
  int exactTuning = 1;           // 0 when a tuning was rounded or clamped so that its key plays off
  std::int32_t defaultDecay = 31;
  std::int32_t selectedSound = 0;
};

// The SP-12 volume a voice's attenuation takes: the first whose attenuation
// does not exceed the voice's, or the nearest where the source sets it finer
// than whole dB; with the attenuations in dB the voice asks for and plays.
struct Sp12Volume {
  int volume = 15;
  double asked = 0, played = 0;
};
Sp12Volume Sp12VolumeOf(CallContext& ctx, const InternalVoice& voice);

// channelCounts: the sounds so far of this preset on each output channel.
ResultRecord ConvertVoiceToSp12Sound(CallContext& ctx, const Sp12VoiceConversion& how, const InternalVoice& voice,
                                     const InternalVoicegroup& voicegroup, const InternalSample& sample,
                                     BankVoice* sound, int* tuningRounded, std::int32_t* tunedDecay,
                                     std::array<std::int32_t, 8>& channelCounts);

// The factory sounds stay where no key puts a voice. After a failure the
// sounds made so far are still in the output.
ResultRecord BuildSp12SoundsFromPreset(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                       const Sp12ConversionOptions& options, Sp12PresetSounds* out);

} // namespace qorv
