/*
 * Turns 16-bit samples into the packed forms and back, with block functions that walk a buffer and
 * mostly call a converter for one point. The delta codes carry state from point to point: the
 * encoder picks the nearest code, then runs the decoder on it, so that both sides hold the same
 * value. Nearest codes come from tables that are built from the step tables on first use and kept
 * until the program ends. The 12-bit and MIDI forms carry no state between samples and are plain
 * rounding and bit moves.
 */
#include "bank/sample_codecs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "base/byte_access.h"

namespace qorv {

namespace {
// Compares the multiply-and-shift leak with a true division for each 16-bit value at compile time.
// A changed shift or multiplier that moves even one quotient stops the build, where otherwise
// DeltaEncoder128's companions and the decoders could drift apart.
template <std::int32_t Leak>
constexpr bool DeltaLeakOfDivides() {
  for (std::int32_t p = -32768; p <= 32767; ++p)
    if (DeltaLeakOf<Leak>(p) != p / Leak) return false;
  return true;
}
static_assert(DeltaLeakOfDivides<51>() && DeltaLeakOfDivides<128>());
} // namespace

namespace {

// Takes 64 bits so that callers can add value, step and leak before the range is enforced.
std::int32_t Clamp16(std::int64_t v) {
  if (v < -32768) return -32768;
  if (v > 32767) return 32767;
  return static_cast<std::int32_t>(v);
}

std::int32_t CodeAt(const CodecTable& table, int code) { return table[static_cast<std::size_t>(code)]; }

// The distinct steps of a delta table in ascending order, each with the
// highest code that has it, so that the nearest step is found by bisection.
struct StepIndex {
  std::array<std::int32_t, 256> value{};
  std::array<std::uint8_t, 256> code{};
  int count = 0;
};

StepIndex MakeStepIndex(const CodecTable& table) {
  std::array<int, 256> order{};
  for (int c = 0; c < 256; ++c) order[static_cast<std::size_t>(c)] = c;
  // The stable sort leaves codes of equal step in ascending order, so the overwrite below ends
  // with the highest of them.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return CodeAt(table, a) < CodeAt(table, b); });
  StepIndex index;
  for (int c : order) {
    const std::int32_t v = CodeAt(table, c);
    if (index.count > 0 && index.value[static_cast<std::size_t>(index.count - 1)] == v) {
      index.code[static_cast<std::size_t>(index.count - 1)] = static_cast<std::uint8_t>(c); // later code, same step
      continue;
    }
    index.value[static_cast<std::size_t>(index.count)] = v;
    index.code[static_cast<std::size_t>(index.count)] = static_cast<std::uint8_t>(c);
    ++index.count;
  }
  return index;
}

// The code whose step less the leak lies nearest to the difference; of equal
// errors the later code wins. Only the steps just below and just above the
// wanted value can be nearest.
DeltaCode NearestDeltaCode(const StepIndex& index, std::int32_t leak, std::int32_t difference) {
  // The decoder adds the step and takes the leak away, so the step has to cover both. With a
  // previous value of 1280 and a divisor of 128 the leak is 10; to rise by 100 the wanted step is
  // 110.
  const std::int64_t wanted = static_cast<std::int64_t>(difference) + leak;
  const std::int32_t* begin = index.value.data();
  const std::int32_t* end = begin + index.count;
  const std::int32_t* above = std::lower_bound(begin, end, wanted,
                                               [](std::int32_t v, std::int64_t w) { return v < w; });
  int best = -1;
  std::int64_t bestError = 0;
  auto consider = [&](const std::int32_t* at) {
    const int i = static_cast<int>(at - begin);
    const std::int64_t error = std::llabs(wanted - *at);
    if (best < 0 || error < bestError ||
        (error == bestError && index.code[static_cast<std::size_t>(i)] > index.code[static_cast<std::size_t>(best)])) {
      best = i;
      bestError = error;
    }
  };
  // An index made from a 256-entry table has at least one step, so one of these two calls sets
  // `best` before it is used below.
  if (above != end) consider(above);
  if (above != begin) consider(above - 1);
  DeltaCode out;
  out.code = index.code[static_cast<std::size_t>(best)];
  out.step = index.value[static_cast<std::size_t>(best)] - leak;
  return out;
}

// The nearest code of every difference plus leak that 16-bit samples can
// give, worked out once, so that encoding a point is one look-up.
class DeltaCodeTable {
public:
  // Two 16-bit samples differ by at most 65535 and the leak adds at most 32768 / leakDivisor; one
  // spare entry follows at each end. For divisor 128 that is -65792 to 65792, or 131585 entries.
  DeltaCodeTable(const CodecTable& steps, std::int32_t leakDivisor)
      : steps_(steps), index_(MakeStepIndex(steps)), lowest_(-65535 - 32768 / leakDivisor - 1) {
    const std::int64_t highest = 65535 + 32768 / leakDivisor + 1;
    codes_.resize(static_cast<std::size_t>(highest - lowest_ + 1));
    codeSteps_.resize(codes_.size());
    for (std::size_t i = 0; i < codes_.size(); ++i) {
      // Entry i stands for the sum lowest_ + i, which already contains the leak; hence the leak of
      // 0 here.
      codes_[i] = NearestDeltaCode(index_, 0, static_cast<std::int32_t>(lowest_ + static_cast<std::int64_t>(i))).code;
      codeSteps_[i] = static_cast<std::int16_t>(CodeAt(steps_, codes_[i])); // the steps are within 16 bits
    }
  }

  const std::uint8_t* codes() const { return codes_.data(); }
  const std::int16_t* codeSteps() const { return codeSteps_.data(); }
  std::int64_t lowest() const { return lowest_; }
  std::int64_t size() const { return static_cast<std::int64_t>(codes_.size()); }

  // Difference and leak matter only through their sum, so the look-up and the bisection pick the
  // same code; the bisection serves sums outside the table. The step returned has the leak taken
  // off, unlike the entries of codeSteps().
  DeltaCode Nearest(std::int32_t leak, std::int32_t difference) const {
    const std::int64_t at = static_cast<std::int64_t>(difference) + leak - lowest_;
    if (at < 0 || at >= static_cast<std::int64_t>(codes_.size())) return NearestDeltaCode(index_, leak, difference);
    DeltaCode out;
    out.code = codes_[static_cast<std::size_t>(at)];
    out.step = CodeAt(steps_, out.code) - leak;
    return out;
  }

private:
  const CodecTable& steps_;
  StepIndex index_;
  std::int64_t lowest_;
  std::vector<std::uint8_t> codes_;
  std::vector<std::int16_t> codeSteps_; // the step of each entry's code
};

// The first call pays for building the whole table. Later calls share it, and pointers into it
// stay valid until the program ends.
const DeltaCodeTable& CodeTable128() {
  static const DeltaCodeTable table(DeltaStepTable128(), 128);
  return table;
}

const DeltaCodeTable& CodeTable51() {
  static const DeltaCodeTable table(DeltaStepTable51(), 51);
  return table;
}

std::int32_t Sample16(ByteReader& in, std::size_t index) { return in.GetLeI16(2 * index); }

} // namespace

// The table is in 14-bit units, so the factor 4 brings the value to 16-bit scale. Mu-law keeps no
// state, and the first two arguments have no effect.
std::int32_t DecodeMuLawByte(int, std::int32_t, std::uint8_t code) { return 4 * CodeAt(MuLawTable(), code); }

namespace {

// The code whose magnitude range holds v (in 14-bit units); 127 or 255 past
// the table's ends.
std::uint8_t SearchMuLawCode(std::int32_t v) {
  // The search rounds toward zero rather than to the nearest magnitude: were two neighbouring
  // codes worth 100 and 108, then 107 would take the code of 100. The negative half runs downward
  // from code 128, which is why its comparisons are mirrored.
  const CodecTable& t = MuLawTable();
  if (v >= 0) {
    for (int c = 0; c <= 126; ++c)
      if (CodeAt(t, c) <= v && v < CodeAt(t, c + 1)) return static_cast<std::uint8_t>(c);
    return 127;
  }
  for (int c = 128; c <= 254; ++c)
    if (CodeAt(t, c) >= v && v > CodeAt(t, c + 1)) return static_cast<std::uint8_t>(c);
  return 255;
}

// The code of every value a 16-bit sample gives, searched once, so that
// encoding a point is one look-up.
constexpr std::int32_t kMuLawLowest = -32768 / 4;
constexpr std::int32_t kMuLawHighest = 32767 / 4;

// Holds 16384 codes for -8192 to 8191, with value v at index v + 8192.
const std::array<std::uint8_t, kMuLawHighest - kMuLawLowest + 1>& MuLawCodes() {
  static const auto codes = [] {
    std::array<std::uint8_t, kMuLawHighest - kMuLawLowest + 1> c{};
    for (std::int32_t v = kMuLawLowest; v <= kMuLawHighest; ++v)
      c[static_cast<std::size_t>(v - kMuLawLowest)] = SearchMuLawCode(v);
    return c;
  }();
  return codes;
}

} // namespace

DeltaCode EncodeMuLawByte(int, std::int32_t sample, std::int32_t) {
  // The division truncates toward zero, so samples -3 to 3 all become 0 and take a non-negative
  // code. The step of the result stays 0, as mu-law has none.
  const std::int32_t v = sample / 4;
  DeltaCode out;
  out.code = v >= kMuLawLowest && v <= kMuLawHighest ? MuLawCodes()[static_cast<std::size_t>(v - kMuLawLowest)]
                                                     : SearchMuLawCode(v);
  return out;
}

// The leak truncates toward zero: from 1020 with a step of 100 the result is 1020 + 100 - 20 =
// 1100, while a value between -50 and 50 does not leak. The encoder must divide in the same way or
// its value parts from the decoder's.
std::int32_t DecodeDeltaByte51(int, std::int32_t previous, std::uint8_t code) {
  return Clamp16(static_cast<std::int64_t>(previous) + CodeAt(DeltaStepTable51(), code) - previous / 51);
}

// `difference` is the wanted sample less the decoder's value. The step that comes back does not
// include the decoder's clamp, so the next value should be taken from DecodeDeltaByte51.
DeltaCode EncodeDeltaByte51(int, std::int32_t previous, std::int32_t difference) {
  return CodeTable51().Nearest(previous / 51, difference);
}

std::int32_t DecodeDeltaByte128(int, std::int32_t previous, std::uint8_t code) {
  return Clamp16(static_cast<std::int64_t>(previous) + CodeAt(DeltaStepTable128(), code) - previous / 128);
}

DeltaCode EncodeDeltaByte128(int, std::int32_t previous, std::int32_t difference) {
  return CodeTable128().Nearest(previous / 128, difference);
}

namespace {

template <class Decode>
std::uint8_t CodeTowardSilence(std::int32_t previous, Decode decode) {
  // Tries the 256 codes through the real decoder, so leak and clamp are counted in. From 100, a
  // result of 10 is accepted and one of -10 is passed over because it crosses zero. Of equally
  // near results the lowest code wins, and code 0 stays if none qualifies.
  int best = 0;
  std::int64_t nearest = INT64_MAX;
  for (int code = 0; code < 256; ++code) {
    const std::int32_t next = decode(0, previous, static_cast<std::uint8_t>(code));
    if ((previous >= 0 && next < 0) || (previous < 0 && next > 0)) continue;
    const std::int64_t left = next < 0 ? -std::int64_t{next} : next;
    if (left < nearest) nearest = left, best = code;
  }
  return static_cast<std::uint8_t>(best);
}

} // namespace

std::uint8_t DeltaCodeTowardSilence128(std::int32_t previous) { return CodeTowardSilence(previous, DecodeDeltaByte128); }
std::uint8_t DeltaCodeTowardSilence51(std::int32_t previous) { return CodeTowardSilence(previous, DecodeDeltaByte51); }

// The steps handed out do not have the leak taken off; a user subtracts it from the held value, as
// DeltaEncoder128 does.
DeltaCodeLookup DeltaCodeLookup128() {
  const DeltaCodeTable& table = CodeTable128();
  return {table.codes(), table.codeSteps(), table.lowest(), table.size()};
}

DeltaCodeLookup DeltaCodeLookup51() {
  const DeltaCodeTable& table = CodeTable51();
  return {table.codes(), table.codeSteps(), table.lowest(), table.size()};
}

ResultRecord DecodeMuLawSamples(CallContext& ctx, std::span<const std::uint8_t> codes, std::span<std::uint8_t> out) {
  ByteWriter w(out);
  for (std::size_t i = 0; i < codes.size(); ++i)
    w.PutLe16(2 * i, static_cast<std::uint16_t>(DecodeMuLawByte(ctx.debugLevel, 0, codes[i])));
  return InitResultRecord();
}

// Each two bytes of input give one code; an odd last byte is ignored.
ResultRecord EncodeMuLawSamples(CallContext& ctx, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out) {
  ByteReader in(samples);
  ByteWriter w(out);
  for (std::size_t i = 0; i < samples.size() / 2; ++i)
    w.PutU8(i, EncodeMuLawByte(ctx.debugLevel, Sample16(in, i), 0).code);
  return InitResultRecord();
}

namespace {

template <class Decode>
void DecodeDeltaBlock(std::span<const std::uint8_t> codes, std::span<std::uint8_t> out, Decode decode) {
  ByteWriter w(out);
  // The start value 0 must match the encoder's. Each value builds on the one before, so a block
  // can be decoded only from its beginning.
  std::int32_t previous = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    previous = decode(0, previous, codes[i]);
    w.PutLe16(2 * i, static_cast<std::uint16_t>(previous));
  }
}

// The value the encoder works from is the decoder's own, clamp included.
template <class Encode, class Decode>
void EncodeDeltaBlock(std::span<const std::uint8_t> samples, std::span<std::uint8_t> out, Encode encode,
                      Decode decode) {
  ByteReader in(samples);
  ByteWriter w(out);
  std::int32_t previous = 0;
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    // The difference is taken from the decoded value, not from the previous source sample. If 1000
    // was coded as 990, the next difference starts at 990 and so makes up the missing 10.
    const DeltaCode c = encode(0, previous, Sample16(in, i) - previous);
    w.PutU8(i, c.code);
    previous = decode(0, previous, c.code);
  }
}

} // namespace

ResultRecord DecodeDelta51Samples(CallContext&, std::span<const std::uint8_t> codes, std::span<std::uint8_t> out) {
  DecodeDeltaBlock(codes, out, DecodeDeltaByte51);
  return InitResultRecord();
}

ResultRecord EncodeDelta51Samples(CallContext&, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out) {
  EncodeDeltaBlock(samples, out, EncodeDeltaByte51, DecodeDeltaByte51);
  return InitResultRecord();
}

// Rounds to steps of 16 and shifts the signed step by 2048: sample 24 is 1 step and 8 over,
// becomes 2 and gives 2050. The rounding is done on the unsigned pattern, so ties go upward: -8
// gives step 0, where NearestStep12 gives -1.
std::uint16_t ToSp12Word(std::uint8_t low, std::uint8_t high) {
  const std::uint32_t u = static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 8);
  std::int32_t r = static_cast<std::int32_t>(u / 16 + (u % 16 >= 8 ? 1 : 0));
  // 0x7FFF rounds to 2048, which the next line would read as the most negative step. The test on u
  // / 16 tells it from 0x8000, which truly is -2048.
  if (r == 2048 && u / 16 == 2047) r = 2047; // rounded up past the top
  if (r >= 2048) r -= 4096;
  r += 2048;
  if (r < 0) r = 0;
  if (r > 4095) r = 4095;
  return static_cast<std::uint16_t>(r);
}

// The second byte is added whole, so it has to hold just the lower four bits. Word 2050 comes as
// 128 and 2 and gives (2050 - 2048) * 16 = 32. Negative values are moved up by 65536 to their
// 16-bit pattern.
std::uint16_t FromSp12Word(std::uint8_t first, std::uint8_t second) {
  std::int32_t v = (first * 16 + second - 2048) * 16;
  if (v < 0) v += 65536;
  return static_cast<std::uint16_t>(v);
}

namespace {

// The nearest of the 4096 steps of 16 as a signed step number, -2048..2047:
// a tie goes away from zero, the top holds at the largest step.
std::int32_t NearestStep12(std::int32_t sample) {
  // 24 gives 2 and -24 gives -2; 32767 would round to 2048 and is held at 2047.
  const std::int32_t step = sample >= 0 ? (sample + 8) / 16 : -((8 - sample) / 16);
  return std::clamp(step, -2048, 2047);
}

} // namespace

ResultRecord Pack12Bit(CallContext&, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out) {
  ByteReader in(samples);
  ByteWriter w(out);
  const std::size_t words = samples.size() / 2;
  for (std::size_t pair = 0; 2 * pair < words; ++pair) {
    // The mask keeps the low 12 bits of the two's complement, so step -1 becomes 0xFFF. Steps
    // 0x123 and 0x456 are stored as 0x23, 0x61, 0x45.
    const std::uint32_t a = static_cast<std::uint32_t>(NearestStep12(Sample16(in, 2 * pair))) & 0xFFF;
    const std::uint32_t b =
        2 * pair + 1 < words ? static_cast<std::uint32_t>(NearestStep12(Sample16(in, 2 * pair + 1))) & 0xFFF : 0;
    w.PutU8(3 * pair, a & 0xFF);
    w.PutU8(3 * pair + 1, ((a >> 8) & 0x0F) | ((b & 0x0F) << 4));
    w.PutU8(3 * pair + 2, (b >> 4) & 0xFF);
  }
  return InitResultRecord();
}

ResultRecord Unpack12Bit(CallContext&, std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  ByteWriter w(out);
  for (std::size_t g = 0; g < packed.size() / 3; ++g) {
    const std::uint32_t p0 = packed[3 * g], p1 = packed[3 * g + 1], p2 = packed[3 * g + 2];
    // The factor 16 puts the step's sign bit into bit 15, so negative steps need no case of their
    // own. Bytes 0x23, 0x61, 0x45 give 0x1230 and 0x4560.
    w.PutLe16(4 * g, (p0 + 256 * (p1 % 16)) * 16);
    w.PutLe16(4 * g + 2, ((p1 / 16) + 16 * p2) * 16);
  }
  return InitResultRecord();
}

ResultRecord PackSysex16(CallContext&, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out) {
  ByteReader in(samples);
  ByteWriter w(out);
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    // The offset makes the value unsigned, and its 16 bits are spread as 7, 7 and 2, left-aligned
    // in bytes below 128 as MIDI data demands. Sample 1 becomes 32769 and is sent as 64, 0, 32.
    const std::uint32_t v = static_cast<std::uint32_t>(Sample16(in, i) + 32768);
    w.PutU8(3 * i, (v >> 9) & 0x7F);
    w.PutU8(3 * i + 1, (v >> 2) & 0x7F);
    w.PutU8(3 * i + 2, (v & 0x03) << 5);
  }
  return InitResultRecord();
}

ResultRecord UnpackSysex16(CallContext&, std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  ByteWriter w(out);
  for (std::size_t i = 0; i < packed.size() / 3; ++i) {
    // Bit 7 of each byte is dropped, as are the five unused low bits of the third. 64, 0, 32 gives
    // 32768 + 0 + 1, less the offset: sample 1.
    const std::int32_t v = (packed[3 * i] & 0x7F) * 512 + (packed[3 * i + 1] & 0x7F) * 4 + (packed[3 * i + 2] & 0x7F) / 32;
    w.PutLe16(2 * i, static_cast<std::uint16_t>(v - 32768));
  }
  return InitResultRecord();
}

ResultRecord PackSysex12(CallContext&, std::span<const std::uint8_t> samples, std::span<std::uint8_t> out) {
  ByteReader in(samples);
  ByteWriter w(out);
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    const std::int32_t s = Sample16(in, i);
    // Sample 24 rounds to step 2, gives 2050 and is stored as 64 and 8: the upper seven bits, then
    // the lower five left-aligned in seven.
    const std::int32_t v = NearestStep12(s) + 2048;
    w.PutU8(2 * i, (v >> 5) & 0x7F);
    w.PutU8(2 * i + 1, (v & 0x1F) << 2);
  }
  return InitResultRecord();
}

ResultRecord UnpackSysex12(CallContext&, std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  ByteWriter w(out);
  for (std::size_t i = 0; i < packed.size() / 2; ++i) {
    // 64 and 8 give (2048 + 2) * 16 = 32800, less the offset 32; the sample 24 that was packed
    // returns rounded to its step.
    const std::int32_t v = ((packed[2 * i] & 0x7F) * 32 + (packed[2 * i + 1] & 0x7F) / 4) * 16;
    w.PutLe16(2 * i, static_cast<std::uint16_t>(v - 32768));
  }
  return InitResultRecord();
}

} // namespace qorv
