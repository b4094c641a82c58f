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

// The code after the decoder's value `previous` that brings it nearest to
// silence without passing through zero. A code of 0 holds the value (less
// its leak), so the words after a sound are these, not zeros: a sound that
// ends loud falls silent within a few words, with no rise through zero.
std::uint8_t DeltaCodeTowardSilence128(std::int32_t previous);
std::uint8_t DeltaCodeTowardSilence51(std::int32_t previous);

// The table of nearest codes of the encoder below: the code of each
// difference plus leak from `lowest` on, `size` of them, and beside it that
// code's step (looked up at once, not after the code).
struct DeltaCodeLookup {
  const std::uint8_t* codes = nullptr;
  const std::int16_t* steps = nullptr;
  std::int64_t lowest = 0;
  std::int64_t size = 0;
};
DeltaCodeLookup DeltaCodeLookup128();
DeltaCodeLookup DeltaCodeLookup51();

// previous / Leak (toward zero) of a 16-bit previous as a multiplication
// and a shift inside 32 bits: the multiplier's excess moves no quotient of
// such a value, as an assertion beside the codecs tries for each.
template <std::int32_t Leak>
constexpr std::int32_t DeltaLeakOf(std::int32_t previous) {
  constexpr int kShift = Leak == 51 ? 21 : 22;
  constexpr std::int32_t kMultiplier = (std::int32_t{1} << kShift) / Leak + 1;
  return ((previous * kMultiplier) >> kShift) - (previous >> 31);
}


// The encoder of a delta code that keeps its own copy of the decoder's value,
// so that the decoded samples follow the source without drift. A point is
// encoded where it is called (a writer runs it for every point): the code
// from the table, the decoder's next value from the code's step.
class DeltaEncoder128 {
public:
  DeltaEncoder128() : table_(DeltaCodeLookup128()) {}
  // Each point waits for the one before through the decoder's value, so the
  // chain from one value to the next is kept short: the leak, one add to the
  // sample less the value (made beside it), the look-up, one add; the stop
  // at 16 bits, rarely met, as a branch.
  std::uint8_t Encode(std::int32_t sample) {
    const std::int64_t leak = previous_ / 128;
    const std::int64_t held = previous_ - leak;
    const std::int64_t at = (static_cast<std::int64_t>(sample) - table_.lowest - previous_) + leak;
    if (at < 0 || at >= table_.size) [[unlikely]] {
      const auto value = static_cast<std::int32_t>(previous_);
      const std::uint8_t code = EncodeDeltaByte128(0, value, sample - value).code;
      previous_ = DecodeDeltaByte128(0, value, code);
      return code;
    }
    const std::uint8_t code = table_.codes[at];
    std::int64_t next = held + table_.steps[at];
    if (next < -32768 || next > 32767) [[unlikely]]
      next = next < -32768 ? -32768 : 32767;
    previous_ = next;
    return code;
  }
  std::int32_t value() const { return static_cast<std::int32_t>(previous_); }

private:
  DeltaCodeLookup table_;
  std::int64_t previous_ = 0; // within 16 bits; held wide, so that no step of the chain widens it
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
