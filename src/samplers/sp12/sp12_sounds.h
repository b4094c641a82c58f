// The sound directory of an SP-12 sound memory image decoded into sounds,
// samples and the bank's preset; the factory sounds and sample records.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

// The 32 sounds of a directory and its distinct samples, with how many
// sample numbers were given out, how many sounds have a sample and how many
// of them play from RAM.
struct Sp12DecodedSounds {
  std::vector<BankVoice> sounds;
  std::vector<BankSample> samples;
  int sampleCount = 0;
  int soundsWithSample = 0;
  int ramSounds = 0;
};

// Decodes the 1024-byte directory into 32 sounds and the distinct samples;
// each sound's verdict stays in its sample's status. out is set only when
// it succeeds.
ResultRecord DecodeSp12Sounds(CallContext& ctx, std::span<const std::uint8_t> head,
                              std::span<const std::uint8_t> names, Sp12DecodedSounds& out);

// The preset whose keys 15..46 play sounds 0..31.
ResultRecord BuildSp12Preset(CallContext& ctx, std::span<const std::uint8_t> head,
                             const std::vector<BankVoice>& sounds, BankPreset* out);

// A factory sample by sound index (bySound 1) or by identifier -1..-12.
ResultRecord MakeSp12FactorySample(CallContext& ctx, int value, int bySound, int ownSample, BankSample* out);
ResultRecord BuildSp12FactorySounds(CallContext& ctx, std::array<BankVoice, 32>* out);
ResultRecord CompareSp12Samples(CallContext& ctx, BankSample a, BankSample b, int* differs);
std::int32_t GetSp12SampleLength(CallContext& ctx, const BankSample& sample);
std::int32_t SumSp12SampleLengths(CallContext& ctx, const std::vector<BankSample>& samples);

} // namespace qorv
