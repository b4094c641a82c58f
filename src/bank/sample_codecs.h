// Converters between 16-bit signed linear samples (little-endian in byte
// buffers) and the samplers' packed forms: 8-bit mu-law, the two 8-bit delta
// codes with a leak, SP-12 12-bit words, 12-bit pairs in three bytes and the
// 7-bit packings of MIDI sample dumps. The tables of sample_codec_tables must
// be built first. Block converters write only what fits their output; the
// caller sizes it.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// A code and the change of the decoder's value that it stands for.
struct DeltaCode {
  std::uint8_t code = 0;
  std::int32_t step = 0;
};

std::int32_t DecodeMuLawByte(int debugLevel, std::int32_t previous, std::uint8_t code);
DeltaCode EncodeMuLawByte(int debugLevel, std::int32_t sample, std::int32_t difference);
std::int32_t DecodeDeltaByte51(int debugLevel, std::int32_t previous, std::uint8_t code);
DeltaCode EncodeDeltaByte51(int debugLevel, std::int32_t previous, std::int32_t difference);
std::int32_t DecodeDeltaByte128(int debugLevel, std::int32_t previous, std::uint8_t code);
DeltaCode EncodeDeltaByte128(int debugLevel, std::int32_t previous, std::int32_t difference);

// The encoder of a delta code that keeps its own copy of the decoder's value,
// so that the decoded samples follow the source without drift.
class DeltaEncoder128 {
public:
  std::uint8_t Encode(std::int32_t sample);
  std::int32_t value() const { return previous_; }

private:
  std::int32_t previous_ = 0;
};

ResultRecord DecodeMuLawSamples(CallContext& ctx, std::span<const std::uint8_t> codes, std::span<std::uint8_t> out);
ResultRecord EncodeMuLawSamples(CallContext& ctx, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out);
ResultRecord DecodeDelta51Samples(CallContext& ctx, std::span<const std::uint8_t> codes, std::span<std::uint8_t> out);
ResultRecord EncodeDelta51Samples(CallContext& ctx, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out);

// SP-12 words: a 16-bit sample (two bytes, little-endian) to a 12-bit offset
// value and back; the SP-12 word's first byte holds its upper eight bits.
std::uint16_t ToSp12Word(std::uint8_t low, std::uint8_t high);
std::uint16_t FromSp12Word(std::uint8_t first, std::uint8_t second);

// Two samples in three bytes; an odd last sample is paired with 0.
ResultRecord Pack12Bit(CallContext& ctx, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out);
// Whole groups of three bytes only.
ResultRecord Unpack12Bit(CallContext& ctx, std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
ResultRecord PackSysex16(CallContext& ctx, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out);
ResultRecord UnpackSysex16(CallContext& ctx, std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);
ResultRecord PackSysex12(CallContext& ctx, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out);
ResultRecord UnpackSysex12(CallContext& ctx, std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

} // namespace qorv
