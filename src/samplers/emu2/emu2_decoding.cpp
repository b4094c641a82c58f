/*
 * Turns the parameter memory of an Emulator II bank into sample, voice and preset records.
 * ReadEiiBankParameters sets the order: samples first, because a voice finds its sample by
 * address, then voices, because a preset's layers are checked against them. A voice or preset with
 * bad contents does not end the read; it is kept with its error code as status, and other failures
 * are passed on. DecodeEiiCurrentPreset stands apart and unpacks the current preset's block into
 * one record per key.
 */
#include <algorithm>
#include <cstdlib>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "samplers/emu2/emu2_bank.h"

namespace qorv {

namespace {

// A voice group's slot without a voice.
constexpr std::int32_t kNoLayerVoice = 255;

constexpr std::array<int, 32> kTuningUp{0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 15, 17, 18, 20, 21, 23,
                                        25, 27, 28, 30, 31, 33, 34, 36, 37, 39, 40, 42, 43, 45, 46, 48};
constexpr std::array<int, 32> kTuningDown{-2,  -4,  -5,  -7,  -8,  -10, -11, -13, -14, -16, -17,
                                          -19, -20, -22, -23, -25, -27, -29, -30, -32, -33, -35,
                                          -36, -38, -39, -41, -42, -44, -45, -47, -48, -50};

std::array<std::uint8_t, 2> Pair(ByteReader& r, std::size_t a, std::size_t b) { return {r.GetU8(a), r.GetU8(b)}; }
std::array<std::uint8_t, 3> Triple(ByteReader& r, std::size_t at) {
  return {r.GetU8(at), r.GetU8(at + 1), r.GetU8(at + 2)};
}
// Compares consecutive bytes starting at the given offset and stops at the first difference.
bool Fixed(ByteReader& r, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes)
    if (r.GetU8(at++) != b) return false;
  return true;
}
int HighNibble(std::uint8_t b) { return b >> 4; }

// The voice checks in order; 0 when the voice passes, else its error code.
int DecodeVoiceBytes(CallContext& ctx, ByteReader& r, BankVoice* voice, const std::vector<BankSample>& samples,
                     const BankHeader& bank) {
  // Values go into params as their checks pass, so a voice that fails midway keeps what was
  // decoded up to then. Several codes are shared by repeated bytes, and the numbers do not
  // strictly follow the order of the tests.
  auto& p = voice->params;
  if (!Fixed(r, 0, {4, 3}) || r.GetU8(5) != 2 || r.GetU8(9) != 1 || r.GetU8(13) != 0 || !Fixed(r, 17, {1, 0}) ||
      !Fixed(r, 22, {0, 0, 0, 0}) || !IsEiiVoiceCountForm(r.GetU8(8), r.GetU8(16), r.GetU8(21)))
    return 1;
  int tuning = 0;
  if (!DecodeEiiTuningCode(r.GetU8(26), &tuning)) return 2;
  p[17] = tuning;
  p[19] = r.GetU8(27) >> 4;
  p[20] = r.GetU8(27) & 0x0F;
  p[18] = p[23] = 0;
  // The byte holds twice the value: 199 gives 99 and passes, 200 gives 100 and fails.
  if (r.GetU8(28) / 2 >= 100) return 3;
  p[11] = r.GetU8(28) / 2;
  if (r.GetU8(29) < 15 || r.GetU8(29) > 113) return 4;
  // The accepted bytes 15 to 113 become 1 to 99.
  p[10] = r.GetU8(29) - 14;
  if ((r.GetU8(30) & 0x0F) != 0) return 5;
  if ((r.GetU8(31) & 0x0F) != 0) return 6;
  p[12] = r.GetU8(30) >> 4;
  p[40] = r.GetU8(31) >> 4;
  if (!Fixed(r, 32, {0, 0xFF, 0xA5}) || r.GetU8(36) != 0 || r.GetU8(38) != 0x90) return 7;
  // This byte is repeated at 39, 150 and 171. A copy that differs gives error 22 in each place.
  const std::uint8_t page = r.GetU8(35);
  if (r.GetU8(39) != page) return 22;
  if (r.GetU8(37) / 4 >= 52) return 8;
  const int m = r.GetU8(37) / 4;
  // Bit 7 of byte 47 picks the sign. With byte 37 at 40, m is 10 and the value is 9 when the bit
  // is clear, -10 when it is set. Byte 147 must later repeat byte 37.
  p[37] = (r.GetU8(47) & 0x80) == 0 ? m - 1 : -m;
  const int small15 = DecodeQuarterPair(Pair(r, 40, 41)), small14 = DecodeQuarterPair(Pair(r, 42, 43)),
            small13 = DecodeQuarterPair(Pair(r, 44, 45));
  if (small15 < 0 || small15 > 15) return 9;
  if (small14 < 0 || small14 > 15) return 10;
  if (small13 < 0 || small13 > 15) return 11;
  p[13] = small13, p[14] = small14, p[15] = small15, p[16] = 0;
  if (!(r.GetU8(46) < 32 || r.GetU8(46) == 99)) return 12;
  // Bytes 0 to 31 become 1 to 32, and 99 is the form for 0.
  p[8] = r.GetU8(46) == 99 ? 0 : r.GetU8(46) + 1;
  // Bits 6 down to 0 go to params 26 to 32, highest bit first; bit 7 was used above as the sign.
  for (int i = 0; i < 7; ++i) p[static_cast<std::size_t>(26 + i)] = (r.GetU8(47) >> (6 - i)) & 1;
  p[25] = 0;
  const int key35 = DecodeEighthStep(r.GetU8(48));
  if (key35 < 0 || key35 > 120) return 13;
  // Byte 49 holds byte 48 less the wanted amount: 80 and 75 give 5. A difference outside 0 to 15
  // is refused. Bytes 64 and 65 work the same way.
  if (r.GetU8(48) - r.GetU8(49) < 0 || r.GetU8(48) - r.GetU8(49) > 15) return 14;
  p[35] = key35;
  p[22] = r.GetU8(48) - r.GetU8(49);
  const int level = DecodeLevel49(r.GetU8(64));
  if (level > 0 || level < -48) return 15;
  if (r.GetU8(64) - r.GetU8(65) < 0 || r.GetU8(64) - r.GetU8(65) > 15) return 16;
  p[43] = level;
  p[21] = r.GetU8(64) - r.GetU8(65);
  // Sixteen pairs are stored, their first and second bytes in separate rows 16 apart. Each pair
  // has to be a known ratio, but the value is taken from the first one alone; the next table is
  // treated alike.
  for (std::size_t i = 0; i < 16; ++i)
    if (FindRatioPair(Pair(r, 80 + i, 96 + i)) > 32) return 17;
  for (std::size_t i = 0; i < 16; ++i)
    if (FindRatioPair(Pair(r, 112 + i, 128 + i)) > 32) return 18;
  p[5] = FindRatioPair(Pair(r, 80, 96));
  p[0] = FindRatioPair(Pair(r, 112, 128));
  p[1] = 0;
  // Stores a rate in range and returns 0, or returns the given error code and leaves the parameter
  // as it was.
  const auto triple = [&](std::size_t at, int error, std::size_t param) {
    const int v = DecodeEiiDecayTriple(Triple(r, at));
    if (v < 1 || v > 32) return error;
    p[param] = v;
    return 0;
  };
  if (int e = triple(144, 19, 7)) return e;
  p[6] = 0;
  if (r.GetU8(147) != r.GetU8(37)) return 20;
  if (r.GetU8(149) != 0x97) return 21;
  if (r.GetU8(150) != page) return 22;
  // Byte 148 has to be repeated at 154 and 161, just as byte 169 has to be at 175 and 182 further
  // down.
  if (r.GetU8(154) != r.GetU8(148)) return 23;
  if (int e = triple(158, 24, 9)) return e;
  if (r.GetU8(161) != r.GetU8(148)) return 23;
  if (!Fixed(r, 162, {0, 0xF3, 0x0F})) return 25;
  if (int e = triple(165, 26, 2)) return e;
  if (r.GetU8(168) != 0xFF) return 27;
  if ((r.GetU8(169) & 7) != 7 || r.GetU8(169) / 8 >= 32) return 28;
  // The low three bits are filler that must be set, and the upper five hold the value less 1: 0x4F
  // gives 9 + 1 = 10.
  p[3] = r.GetU8(169) / 8 + 1;
  if (r.GetU8(170) != 0xAC) return 29;
  if (r.GetU8(171) != page) return 22;
  if (r.GetU8(175) != r.GetU8(169)) return 30;
  if (int e = triple(179, 31, 4)) return e;
  if (r.GetU8(182) != r.GetU8(169)) return 30;
  if (!Fixed(r, 183, {0, 0xF3, 0x0F})) return 32;
  std::string name;
  // Twelve characters. Codes below 33 become blanks, and codes from 128 up are refused.
  for (std::size_t i = 186; i < 198; ++i) {
    const std::uint8_t c = r.GetU8(i);
    if (c >= 128) return 33;
    name.push_back(c < 33 ? ' ' : static_cast<char>(c));
  }
  voice->name = name;
  const std::uint8_t flags = r.GetU8(198);
  if ((flags & 0xC0) != 0) return 34;
  p[38] = flags & 1;

  const std::int32_t start = DecodeEiiThreeByteAddress(r, 199), length = GetLe24(r, 202);
  if (start < 0 || start > kEiiHighestOffset || length > kEiiHighestOffset - bank.sampleParameterAddress ||
      start + length > kEiiHighestOffset)
    return 35;
  // The voice must name exactly one sample's start and end; an overlap is not enough. If two
  // samples share the same addresses, the first in the list is taken.
  const BankSample* main = nullptr;
  for (const BankSample& s : samples)
    if (s.start == start && s.end == start + length) {
      main = &s;
      break;
    }
  if (main == nullptr) return 36;
  p[45] = main->number;
  BankSample& own = voice->sample;
  own = BankSample{};
  own.number = main->number;
  own.start = main->start;
  own.end = main->end;
  // With bit 1 set the voice plays the whole sample. With it clear the voice has its own range,
  // which must lie inside the sample.
  if ((flags & 2) == 0) {
    const std::int32_t rangeStart = DecodeEiiThreeByteAddress(r, 211), rangeLength = GetLe24(r, 214);
    if (rangeStart < main->start || rangeStart > main->end) return 37;
    if (rangeLength > main->end - rangeStart) return 38;
    own.start = rangeStart;
    own.end = rangeStart + rangeLength;
  }
  const bool loopOn = (flags & 4) != 0;
  std::int32_t loopStart = DecodeEiiThreeByteAddress(r, 205), loopLength = GetLe24(r, 208);
  // Bad loop addresses are an error only while the loop is on; otherwise they are replaced. In a
  // sample from 1000 to 2000, a bad start becomes 1004, and a length above 996 then becomes 992.
  // The start comes first because the length is measured against it.
  if (loopStart < main->start || loopStart > main->end) {
    if (loopOn) return 39;
    loopStart = main->start + 4;
  }
  if (loopLength > main->end - loopStart) {
    if (loopOn) return 40;
    loopLength = main->end - loopStart - 4;
  }
  // Loop positions count from the start of the whole sample, even when the voice plays a shorter
  // range of it.
  own.loopStart = own.loop2Start = loopStart - main->start;
  own.loopLength = own.loop2Length = loopLength;
  // The rate is the same for each voice; none is read from the record.
  own.rate = 27778;
  own.sustainLoop = loopOn ? 1 : 0;
  own.releaseLoop = (flags >> 5) & 1;
  own.backward = (flags >> 4) & 1;
  own.forwardBackward = (flags >> 3) & 1;
  own.truncated = own.start != main->start || own.end != main->end ? 1 : 0;
  own.romFlag = own.flagBit5 = 0;
  own.voiceSample = 1;
  own.status = own.end - own.start < GetMinSamplePoints(ctx, kSamplerEmulatorII, 3) ? kStatusShort : kStatusValid;
  for (std::size_t i = 217; i < 240; ++i)
    if (r.GetU8(i) != 0) return 41;
  // Byte 255 gives one key value, and byte 254 lies at most 15 above or below it; the signed
  // difference is the slope.
  const int key36 = DecodeEighthStep(r.GetU8(255));
  if (key36 < 0 || key36 > 99) return 42;
  p[36] = key36;
  const int slope = r.GetU8(254) - r.GetU8(255);
  if (slope < -15 || slope > 15) return 43;
  p[24] = slope;
  // A short range is reported last, so a more specific error in the record takes precedence over
  // 98.
  if (own.status == kStatusShort) return 98;
  return 0;
}

} // namespace

// The shared ratio triples count "none" as index 1; the voice record's decay
// rates 1..31 are the triples 2..32 and rate 32 is that first triple.
int DecodeEiiDecayTriple(const std::array<std::uint8_t, 3>& bytes) {
  // Index 1 becomes rate 32, index 2 becomes 1 and index 32 becomes 31. Anything above gives 33,
  // which the voice checks reject as out of range.
  const int index = FindRatioTriple(bytes);
  return index > 32 ? 33 : index == 1 ? 32 : index - 1;
}

// The inverse of DecodeEiiDecayTriple: rate 1 asks for triple 2, 31 for triple 32, and 32 or more
// for triple 1.
void EncodeEiiDecayTriple(int rate, std::array<std::uint8_t, 3>* out) {
  GetRatioTriple(rate >= 32 ? 1 : rate + 1, out);
}

// Codes run up from 0x00 and down from 0xFF: 0x1F gives 48, 0xFF gives -2 and 0xE0 gives -50. The
// bytes between 0x1F and 0xE0 are not tuning codes, and *value is left untouched for them.
bool DecodeEiiTuningCode(std::uint8_t byte, int* value) {
  if (byte <= 0x1F) {
    *value = kTuningUp[byte];
    return true;
  }
  if (byte >= 0xE0) {
    *value = kTuningDown[static_cast<std::size_t>(0xFF - byte)];
    return true;
  }
  return false;
}

bool IsEiiVoiceCountForm(std::uint8_t byte8, std::uint8_t byte16, std::uint8_t byte21) {
  // Only the high nibbles are judged; the low ones may hold anything.
  const int n8 = HighNibble(byte8), n16 = HighNibble(byte16), n21 = HighNibble(byte21);
  // A looped voice whose loop starts at its range start carries 5 in byte 8.
  return n8 >= 4 && n8 <= 6 && n16 >= 4 && n16 <= 6 && IsOneOf(n21, {0, 2, 4, 5, 6});
}

ResultRecord EiiVoiceProblem(int number, int error) {
  return MakeResult(kEiiCodeVoice, 'E',
                    Format("Voice %d contains invalid parameters. Errorcode is %d.", number, error));
}

ResultRecord DecodeEiiVoice(CallContext& ctx, std::span<const std::uint8_t> data, int number, std::int32_t offset,
                            BankVoice* voice, const std::vector<BankSample>& samples, const BankHeader& bank) {
  BankVoice v;
  v.number = number;
  v.params.fill(0);
  // Until a sample is matched the voice refers to none, so a voice that fails early does not seem
  // to use sample 0.
  v.params[45] = -1;
  ByteReader all(data);
  // A negative offset gives an empty reader. That, or a record cut off before its full size, is
  // reported as error 1, the same code as a wrong form.
  ByteReader r = offset >= 0 ? all.SubReader(static_cast<std::size_t>(offset), kEiiVoiceSize) : ByteReader();
  const int error = r.size() == static_cast<std::size_t>(kEiiVoiceSize) ? DecodeVoiceBytes(ctx, r, &v, samples, bank)
                                                                        : 1;
  v.status = error == 0 ? kStatusValid : static_cast<std::uint8_t>(error);
  if (voice != nullptr) *voice = v;
  return error != 0 ? EiiVoiceProblem(number, error) : InitResultRecord();
}

// Bad contents are reported through *error, not through the record returned, which is ok in each
// case. The first failing check sets the code, yet the values are filled in regardless, so the
// caller has to look at *error before using them.
ResultRecord DecodeEiiPresetHeader(CallContext&, std::span<const std::uint8_t> header, BankPreset* preset,
                                   int* error) {
  ByteReader h(header);
  auto& w = preset->params;
  int e = 0;
  // Header byte 5 goes to the third place and bytes 2 to 4 move up behind it. Values above 7 are
  // cut to 7 and not refused.
  const std::array<std::size_t, 6> sources{0, 1, 5, 2, 3, 4};
  for (std::size_t i = 0; i < 6; ++i) w[i] = std::min<int>(7, h.GetU8(sources[i]));
  w[6] = h.GetU8(6);
  w[7] = h.GetU8(7);
  if (h.GetU8(8) < 0x80) e = 2;
  std::string name;
  for (std::size_t i = 9; i < 21 && e == 0; ++i) {
    if (h.GetU8(i) >= 128) {
      e = 3;
      name.clear();
      break;
    }
    name.push_back(static_cast<char>(h.GetU8(i)));
  }
  preset->name = name;
  if (e == 0 && h.GetU8(21) > 15) e = 4;
  if (e == 0 && h.GetU8(22) > 63) e = 5;
  if (e == 0 && h.GetU8(30) > 5) e = 6;
  if (e == 0 && h.GetU8(31) >= 3) e = 7;
  if (e == 0 && h.GetU8(33) >= 128) e = 8;
  if (e == 0 && h.GetU8(34) > 7) e = 9;
  w[8] = h.GetU8(21) + 1;
  const std::uint8_t bits = h.GetU8(22);
  w[9] = w[14] = (bits >> 3) & 1;
  w[10] = h.GetU8(28) - 1;
  w[11] = 1;
  w[12] = (bits & 0x20) != 0 ? 0 : 1;
  w[13] = (bits & 0x10) != 0 ? 0 : 1;
  w[15] = 1;
  // Bit 0 clear gives 2. With bit 0 set, bit 1 chooses between 1 and 0.
  w[16] = (bits & 1) == 0 ? 2 : (bits & 2) != 0 ? 1 : 0;
  w[17] = h.GetU8(23) - 1;
  w[18] = h.GetU8(24) - 1;
  w[19] = 0;
  w[20] = h.GetU8(25) - 1;
  w[21] = h.GetU8(26) - 1;
  w[22] = h.GetU8(27) - 1;
  const int code = h.GetU8(33);
  // Three joined ranges with steps of 100, 200 and 300: code 80 gives 12000, 81 gives 12200, 101
  // gives 16200 and 102 gives 16500.
  w[23] = code <= 80 ? (code + 40) * 100 : code <= 101 ? (2 * code - 40) * 100 : ((code - 101) * 3 + 162) * 100;
  const int range = h.GetU8(30);
  w[24] = range == 0 ? 0 : 1;
  w[28] = h.GetU8(34) + 1;
  // Ranges 1 to 3 become 0 to 2, 4 becomes 5 and 5 becomes 3. Range 0 also gives 0, but w[24] is
  // then 0 to tell it apart.
  w[30] = range >= 1 && range <= 3 ? range - 1 : range == 4 ? 5 : range == 5 ? 3 : 0;
  w[31] = 12;
  w[32] = h.GetU8(31);
  if (error != nullptr) *error = e;
  return InitResultRecord();
}

// A preset starts with a two-byte length that counts itself, then the header, then from byte 37 a
// list of runs that cover the keyboard from its lowest key upward. The runs are walked twice,
// first for the key range and then for the voice groups. The record is handed out with its status
// even when the preset is bad.
ResultRecord DecodeEiiPreset(CallContext& ctx, std::span<const std::uint8_t> data, int number, std::int32_t offset,
                             BankPreset* preset, const std::vector<BankVoice>& voices) {
  BankPreset p;
  ResetPresetRecord(ctx, number, &p);
  p.keyMap.fill(kNoKeyArea);
  ByteReader all(data);
  const std::int32_t length = offset >= 0 ? all.GetLe16(static_cast<std::size_t>(offset)) : 0;
  int error = 0;
  // The record must lie inside the parameter memory with room for its header.
  if (offset < 0 || length < 2 + kEiiPresetHeaderSize ||
      static_cast<std::int64_t>(offset) + length > static_cast<std::int64_t>(data.size()))
    error = 12;
  ByteReader r = error == 0 ? all.SubReader(static_cast<std::size_t>(offset), static_cast<std::size_t>(length))
                            : ByteReader();
  if (error == 0) {
    ResultRecord h = DecodeEiiPresetHeader(ctx, r.Sub(2, kEiiPresetHeaderSize), &p, &error);
    if (!h.ok()) return h;
  }
  auto& w = p.params;
  w[25] = w[26] = w[29] = w[33] = w[36] = w[37] = 0;
  w[27] = 1;
  w[34] = 75;
  w[35] = 15;
  // Bit 3 of a run's flags marks the key range, and its first unbroken stretch is used. Runs of
  // 10, 20 and 31 keys with the bit on the second alone give w[35] = 25 and w[34] = 44. A stretch
  // that reaches the end of the list keeps the default upper key 75.
  if (error == 0 && w[24] == 1) {
    std::size_t at = 37;
    int k = 0;
    bool inside = false;
    while (k <= 60 && at + 1 < r.size()) {
      const int count = r.GetU8(at) & 0x3F, kind = r.GetU8(at) & 0xC0;
      if (count == 0 || count > 61) break;
      const bool bit = (r.GetU8(at + 1) & 8) != 0;
      if (!inside && bit) {
        w[35] = k + 15;
        inside = true;
      } else if (inside && !bit) {
        w[34] = k + 14;
        break;
      }
      // A run takes two bytes plus three for each layer it carries. This step must agree with the
      // one in the second walk, or the two would read different runs.
      at += 2 + (kind == 0xC0 ? 6 : kind == 0 ? 0 : 3);
      k += count;
    }
  }

  struct Layer {
    int voice = 0, root = 0, high = 7, low = 0;
  };
  // Kept outside the loop on purpose: a run that carries no bytes for a layer goes on with that
  // layer from the run before.
  std::array<Layer, 2> layer{};
  std::vector<BankVoiceGroup> groups;
  std::vector<int> used;
  std::size_t at = 37;
  int k = 0;
  while (error == 0 && k <= 60 && at + 1 < r.size()) {
    const std::uint8_t run = r.GetU8(at);
    const int count = run & 0x3F, kind = run & 0xC0;
    // An impossible count ends the list without an error, and the groups found so far are kept.
    if (count == 0 || count > 61) break;
    const std::uint8_t flags = r.GetU8(at + 1);
    at += 2;
    // Bit 7 announces data for the first layer, bit 6 for the second.
    const std::array<bool, 2> carried{(kind & 0x80) != 0, (kind & 0x40) != 0};
    for (std::size_t l = 0; l < 2; ++l) {
      if (!carried[l]) continue;
      const int voice = r.GetU8(at), pitch = r.GetU8(at + 1), nibbles = r.GetU8(at + 2);
      at += 3;
      // Voice numbers end at 99; 255 is what a voice group holds for "no
      // voice", and the writer can only give such a layer back as none.
      if (voice == 0 || voice == kNoLayerVoice)
        layer[l] = Layer{0, k, 7, 0};
      else
        layer[l] = Layer{voice, k - (pitch - 16), nibbles >> 4, nibbles & 0x0F};
    }
    // The low three bits are alternatives, so more than one set is error 10.
    const int modeBits = flags & 7;
    if (modeBits == 3 || modeBits == 5 || modeBits == 6 || modeBits == 7) {
      error = 10;
      break;
    }
    // Silent runs make no group, but k still advances past them.
    if (layer[0].voice != 0 || layer[1].voice != 0) {
      BankVoiceGroup g;
      g.values.fill(0);
      g.values[0] = k + 15;
      // A run that counts past the keyboard's last key ends there: no key
      // beyond it plays, and a bank written back holds the run as it plays.
      g.values[1] = k + 14 + std::min(count, 61 - k);
      // Without a mode bit, flag bit 4 has no effect and is stored as 0, so it cannot keep two
      // groups apart below.
      g.values[3] = modeBits != 0 ? (flags >> 4) & 1 : 0;
      g.values[4] = modeBits == 1 ? 1 : modeBits == 2 ? 2 : modeBits == 4 ? 3 : 0;
      for (std::size_t l = 0; l < 2; ++l) {
        const Layer& y = layer[l];
        g.values[5 + l] = y.voice == 0 ? kNoLayerVoice : y.voice;
        const std::size_t b = 7 + 4 * l;
        g.values[b] = y.voice == 0 ? 1 : (flags >> (5 + l)) & 1;
        // Keys in the runs count from 0, in groups from 15. A run at k = 20 with pitch 18 has root
        // 20 - 2 = 18, stored as 33.
        g.values[b + 1] = y.root + 15;
        g.values[b + 2] = y.high;
        g.values[b + 3] = y.low;
        if (y.voice != 0 && std::find(used.begin(), used.end(), y.voice) == used.end()) used.push_back(y.voice);
      }
      groups.push_back(g);
    }
    k += count;
  }
  if (error == 0) {
    // Joins neighbouring groups that differ in their keys alone: 15 to 24 and 25 to 30 become 15
    // to 30. After an earlier error this is skipped and no groups are taken from the runs.
    std::vector<BankVoiceGroup> merged;
    for (const BankVoiceGroup& g : groups) {
      if (!merged.empty()) {
        BankVoiceGroup& prev = merged.back();
        // The keys must follow on directly, so a silent gap keeps two otherwise equal groups
        // apart.
        bool same = g.values[0] == prev.values[1] + 1;
        for (std::size_t i = 2; i < kGroupValueCount && same; ++i) {
          // Values 8 and 12 are the layers' root keys. For a layer without a voice they merely
          // follow the run's position and would prevent a join for no reason.
          if (i == 8 && g.values[5] == 255) continue;
          if (i == 12 && g.values[6] == 255) continue;
          same = g.values[i] == prev.values[i];
        }
        if (same) {
          prev.values[1] = g.values[1];
          continue;
        }
      }
      merged.push_back(g);
    }
    for (std::size_t i = 0; i < merged.size(); ++i) {
      // Numbers are given after joining, so that the key map and the final list of groups use the
      // same indices.
      merged[i].number = merged[i].keyArea = static_cast<std::int32_t>(i);
      for (int key = merged[i].values[0]; key <= merged[i].values[1] && key < kKeyCount; ++key)
        if (key >= kEiiFirstKey && key <= 75) p.keyMap[static_cast<std::size_t>(key)] = static_cast<std::int32_t>(i);
    }
    // A missing voice marks its group and makes the preset error 11, but the groups stay in the
    // record.
    for (BankVoiceGroup& g : merged) {
      for (std::size_t l = 0; l < 2; ++l) {
        const std::int32_t v = g.values[5 + l];
        if (v != kNoLayerVoice && FindVoiceByNumber(voices, v) == nullptr) {
          g.status = 1;
          error = 11;
        }
      }
    }
    w[41] = w[43] = static_cast<std::int32_t>(merged.size());
    w[42] = static_cast<std::int32_t>(used.size());
    // The preset gets its own copies of the voices it uses, in the bank's order; the break keeps a
    // voice used by several groups from being added twice.
    for (const BankVoice& v : voices)
      for (const BankVoiceGroup& g : merged)
        if (g.values[5] == v.number || g.values[6] == v.number) {
          p.voices.push_back(v);
          break;
        }
    p.voiceGroups = std::move(merged);
  }
  p.status = error == 0 ? kStatusValid : static_cast<std::uint8_t>(error);
  if (preset != nullptr) *preset = std::move(p);
  if (error != 0)
    return MakeResult(kEiiCodePreset, 'E',
                      Format("Preset %d contains invalid parameters. Errorcode is %d.", number, error));
  return InitResultRecord();
}

ResultRecord DecodeEiiCurrentPreset(CallContext&, std::span<const std::uint8_t> data, std::vector<EiiKeyRecord>* keys) {
  // Has to come first, because the reads below use fixed offsets into the block.
  const int test = CheckEiiCurrentPresetBlock(data);
  if (test != 0)
    return MakeResult(1111, 'E', Format("The current preset is not valid. Reasoncode is %d.", test));
  ByteReader r(data);
  std::vector<EiiKeyRecord> list;
  for (std::size_t k = 0; k < kEiiKeyCount; ++k) {
    EiiKeyRecord e;
    e.key = static_cast<std::int32_t>(k);
    const std::uint8_t flags = r.GetU8(500 + k);
    bool any = false;
    for (std::size_t l = 0; l < 2; ++l) {
      // Each layer has three rows of 61 bytes, one per key: voice, address page and pitch, from
      // 12, 73 and 134. The second layer's rows follow 183 bytes later, then come the nibble rows
      // at 378 and 439 and the flags at 500.
      const std::size_t shift = 183 * l;
      const std::uint8_t voice = r.GetU8(12 + shift + k);
      if (voice == 0) continue;
      any = true;
      const int pitch = r.GetU8(134 + shift + k);
      const std::uint8_t nibbles = r.GetU8(378 + 61 * l + k);
      e.voice[l] = voice;
      // Page 155 stands for offset 1280, and each further page adds 256, so 156 gives 1536.
      e.voiceAddress[l] = (r.GetU8(73 + shift + k) - 155) * 256 + 1280;
      e.rootKey[l] = static_cast<std::int32_t>(k) - (pitch - 16);
      e.pitchOffset[l] = pitch - 16;
      e.lowNibble[l] = nibbles & 0x0F;
      e.highNibble[l] = nibbles >> 4;
      e.fixedPitch[l] = (flags >> (5 + l)) & 1;
    }
    // Silent keys keep the record's defaults but are still added, so the list index equals the
    // key.
    if (any) {
      e.inKeyRange = (flags >> 3) & 1;
      e.mode = (flags & 7) == 4 ? 3 : flags & 7;
      e.option = e.mode != 0 ? (flags >> 4) & 1 : 0;
    }
    list.push_back(e);
  }
  if (keys != nullptr) *keys = std::move(list);
  return InitResultRecord();
}

ResultRecord ReadEiiBankParameters(CallContext& ctx, std::span<const std::uint8_t> data, const BankHeader& header,
                                   BankRecord* out) {
  std::vector<BankSample> samples;
  for (int n = 1; n <= header.sampleCount; ++n) {
    BankSample s;
    ResultRecord r = ValidateEiiSamples(ctx, data, n, &s, header);
    // A sample with a bad address is kept, so the list still has an entry for each number from 1
    // to sampleCount.
    if (!r.ok() && r.code != kEiiCodeSampleAddress) return r;
    samples.push_back(std::move(s));
  }
  std::vector<BankVoice> voices;
  // Table slot i belongs to number i + 1, and -1 marks a free slot. Gaps are therefore skipped
  // without renumbering, and the search ends once the header's count is reached. Presets are read
  // the same way.
  for (int i = 0; i < kEiiTableEntries && static_cast<int>(voices.size()) < header.voiceCount; ++i) {
    const std::int32_t address = header.voiceAddress[static_cast<std::size_t>(i)];
    if (address == -1) continue;
    BankVoice v;
    ResultRecord r = DecodeEiiVoice(ctx, data, i + 1, address, &v, samples, header);
    if (!r.ok() && r.code != kEiiCodeVoice) return r;
    voices.push_back(std::move(v));
  }
  std::vector<BankPreset> presets;
  for (int i = 0; i < kEiiTableEntries && static_cast<int>(presets.size()) < header.presetCount; ++i) {
    const std::int32_t address = header.presetAddress[static_cast<std::size_t>(i)];
    if (address == -1) continue;
    BankPreset p;
    ResultRecord r = DecodeEiiPreset(ctx, data, i + 1, address, &p, voices);
    if (!r.ok() && r.code != kEiiCodePreset) return r;
    presets.push_back(std::move(p));
  }
  // Filled in at the very end, so a read that fails leaves *out as it was.
  if (out != nullptr) {
    static_cast<BankHeader&>(*out) = header;
    out->samples = std::move(samples);
    out->voices = std::move(voices);
    out->presets = std::move(presets);
  }
  return InitResultRecord();
}

} // namespace qorv
