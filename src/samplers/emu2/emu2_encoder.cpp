/*
 * Encodes a bank into the parameter memory of an Emulator II. TranslateBankToEii drives the rest:
 * it checks the numbers, encodes the startup preset as the current preset, and encodes the preset
 * records early because their lengths decide the addresses. It then appends the address tables,
 * the voices and finally those preset records. Each encoder fills a buffer of its own and hands it
 * over only on success. The current preset's per-key tables and a preset record's key runs
 * describe the same kind of voice groups, so a rule changed in one may need its counterpart in the
 * other.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bank/parameter_encodings.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "samplers/emu2/emu2_bank.h"

namespace qorv {

namespace {

void Put3(std::vector<std::uint8_t>& b, std::size_t at, std::array<std::uint8_t, 3> v) {
  std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}
void PutAddress(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t offset) {
  std::array<std::uint8_t, 3> v{};
  EncodeThreeByteAddress(offset, &v);
  Put3(b, at, v);
}
// Stores the low 24 bits, lowest byte first: 0x4FFE0C becomes 0C FE 4F. A negative value wraps
// instead of failing.
void PutCount(std::vector<std::uint8_t>& b, std::size_t at, std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(value) & 0xFFFFFF;
  Put3(b, at, {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)});
}
void PutTwoByte(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t offset) {
  std::array<std::uint8_t, 2> v{};
  EncodeOffsetPair(offset, &v);
  b[at] = v[0];
  b[at + 1] = v[1];
}

// Each mode has a bit of its own. Mode 3 gives 4, the value that the crossfade test of the current
// preset looks for.
int ModeBits(int mode) { return mode == 1 ? 1 : mode == 2 ? 2 : mode == 3 ? 4 : 0; }

// Returns the first group of that key area, or null. The pointer leads into the preset's own list
// and lasts only as long as that list is unchanged.
const BankVoiceGroup* GroupByOwner(const BankPreset& preset, std::int32_t owner) {
  for (const BankVoiceGroup& g : preset.voiceGroups)
    if (g.keyArea == owner) return &g;
  return nullptr;
}

// A voice group being laid out as key runs, with its range-mode mark.
struct RunGroup {
  // Slots as used here: 0 and 1 are the first and last key, 3 a flag, 4 the mode, 5 and 6 the
  // voice of each layer with 255 for none. Four slots per layer follow from 7 and from 11:
  // fixed-pitch flag, root key and two nibbles.
  std::array<std::int32_t, kGroupValueCount> v{};
  bool marked = false;
  int Low() const { return v[0]; }
  int High() const { return v[1]; }
  bool HasVoice(std::size_t l) const { return v[5 + l] != 255; }
  int Root(std::size_t l) const { return v[8 + 4 * l]; }
};

// A silent run of keys. Its nibbles 7 and 0 make the byte 0x70, the same one the current preset
// stores for a silent key of a group in range mode.
RunGroup EmptyGroup(int low, int high) {
  RunGroup g;
  g.v.fill(0);
  g.v[0] = low;
  g.v[1] = high;
  g.v[5] = g.v[6] = 255;
  g.v[8] = g.v[12] = low;
  g.v[9] = g.v[13] = 7;
  return g;
}

} // namespace

// Squeezes tuning steps into a signed byte, three steps to two codes: 0 to 4 give 0, 0, 1, 2, 2.
// The second formula carries on where the first ends, 24 and 25 both giving 16, and everything
// from 48 up stays at 31.
std::uint8_t EncodeEiiTuningCode(int v) {
  int code = 0;
  if (v >= 0 && v <= 24) {
    code = -1;
    for (int j = 0; j <= v; ++j) code += (j - 1) % 3 != 0 ? 1 : 0;
  } else if (v >= 25) {
    code = 15;
    for (int j = 25; j <= std::min(v, 48); ++j) code += (j - 2) % 3 != 0 ? 1 : 0;
  } else if (v >= -26) {
    // The negative side counts down from 255: -1 wraps to 0, -2 and -3 give 255, and -26 gives
    // 239. The last branch continues there, -27 giving 239 as well, and stays at 224 from -50
    // down.
    int n = -2;
    for (int j = 1; j <= -v; ++j) n += j % 3 != 0 ? 1 : 0;
    code = 255 - n;
  } else {
    int n = 15;
    for (int j = 27; j <= std::min(-v, 50); ++j) n += (j - 1) % 3 != 0 ? 1 : 0;
    code = 255 - n;
  }
  return static_cast<std::uint8_t>(code & 0xFF);
}

// Gives the crossfade position, 0 to 15, of one key in a run of length keys. It first decides how
// many keys share each position and then walks that distribution to the wanted key. position must
// lie in 0 to length - 1.
int ComputeEiiCrossfadeStep(int length, int crossfade, int position) {
  int l = length, p = position;
  if (l > 25 && crossfade != 0) {
    // Only 25 keys in the middle fade; the surplus goes to both ends, an odd key to the upper one.
    // With length 30, a is 2 and b is 3: keys 0 and 1 give 0, keys 27 to 29 give 15, and keys 2 to
    // 26 go on as 0 to 24.
    const int e = l - 25, a = e / 2, b = e - a;
    if (p < a) return 0;
    if (p >= l - b) return 15;
    l = 25;
    p -= a;
  }
  if (crossfade == 0) return p == 0 ? 0 : 15;
  // c[j] is the number of keys that get position j. Above 16 keys every position starts with one,
  // and only the m keys beyond those are spread.
  std::array<int, 16> c{};
  int m = l;
  if (l > 16) {
    c.fill(1);
    m = l - 16;
  }
  // Finds the first position at which the running total covers key p; 16 means that the
  // distribution holds too few keys to reach it.
  const auto find = [&] {
    int sum = 0;
    for (int j = 0; j < 16; ++j) {
      sum += c[static_cast<std::size_t>(j)];
      if (sum >= p + 1) return j;
    }
    return 16;
  };
  int result = 16;
  // 15 needs a branch of its own: the spreading below would take h = 7 in halves of 8, so that d =
  // -1 and the division by d + 1 fails.
  if (m == 15) {
    for (std::size_t i = 1; i < 16; ++i) c[i] += 1;
    result = find();
  } else {
    // An even m is spread over all sixteen positions at once, an odd one as m / 2 over each half
    // of eight.
    const bool even = m % 2 == 0;
    const int h = even ? m : m / 2;
    const int parts = even ? 1 : 2, s = even ? 16 : 8;
    for (int part = 0; part < parts; ++part) {
      const int base = part * 8;
      if (h == s) {
        for (int i = 0; i < s; ++i) c[static_cast<std::size_t>(base + i)] += 1;
      } else {
        const int half = (s - 2) / 2;
        const bool sparse = h < half;
        const int d = sparse ? h : s - 2 - h;
        // g is the gap between the exceptions, which are the used positions when sparse and the
        // skipped ones otherwise. Only the lower side is worked out, the upper one mirrors it.
        // Four keys give d = 4 and g = 2, so positions 3, 6, 9 and 12 get one key each.
        const int g = (s - 2 - d) / (d + 1);
        int counter = 0;
        for (int j = 1; j <= half; ++j) {
          int value = 0;
          if (counter == g) {
            value = sparse ? 1 : 0;
            counter = 0;
          } else {
            value = sparse ? 0 : 1;
            ++counter;
          }
          c[static_cast<std::size_t>(base + j)] += value;
          c[static_cast<std::size_t>(base + s - 1 - j)] += value;
        }
      }
      // With two halves the first result is provisional and the second pass replaces it. Five keys
      // fill positions 2, 5, 10 and 13, so the fifth key finds 16, which the return caps at 15.
      result = find();
    }
  }
  // The reader refuses position values above 15.
  return std::min(result, 15);
}

// Adds up count steps of t / 31 in whole numbers, starting at -q. A step adds q, or q + 1 once the
// exact sum is a full unit ahead. Value 0 gives t = 4 and q = 0, so eight steps add nothing and
// the ninth adds 1. Only the low byte is returned: value 9 with count 0 gives -1, that is 255.
std::uint8_t ComputeEiiRampByte(int count, int value) {
  const int a = std::abs(value);
  const int t = value >= 0 ? 3 * a + 4 : 3 * a;
  const int q = t / 31;
  const double step = t / 31.0;
  int acc = -q, whole = 0;
  double exact = 0;
  for (int i = 0; i < count; ++i) {
    const int add = exact - whole < 1 ? q : q + 1;
    acc += add;
    whole += add;
    exact += step;
  }
  return static_cast<std::uint8_t>(acc & 0xFF);
}

// Gets the rate index of one of sixteen envelope steps: rate plus the number of rises marked up to
// and including step, held within 1 to 32. variation decides how many rises there are and where.
// The marks are rebuilt on each call, so steps can be asked for in any order.
ResultRecord EncodeEiiEnvelopeStep(int variation, int rate, int step, std::array<std::uint8_t, 2>* out) {
  // A nibble; other values would leave the spreading rule without steps.
  variation = std::clamp(variation, 0, 15);
  std::array<int, 16> m{};
  // 15 rises on every step but the first. The general rule would get d = -1 for it and divide by
  // zero.
  if (variation == 15) {
    for (std::size_t i = 1; i < 16; ++i) m[i] = 1;
  } else if (variation == 7) {
    // 7 rises on the seven even steps. The general rule would get h = 3 and g = 0 and mark
    // nothing.
    for (std::size_t i = 2; i <= 14; i += 2) m[i] = 1;
  } else {
    const bool even = variation % 2 == 0;
    const int h = even ? variation : variation / 2;
    const int parts = even ? 1 : 2, s = even ? 16 : 8;
    for (int part = 0; part < parts; ++part) {
      const int b = part * 8;
      const int half = (s - 2) / 2;
      const bool sparse = h < half;
      const int d = sparse ? h : s - 2 - h;
      const int g = (s - 2 - d) / (d + 1);
      int counter = 0;
      // Steps 0 and 1 are never marked here, which is why the mirror is s + 1 - j and not the s -
      // 1 - j of the crossfade. Variation 2 gives g = 4 and marks steps 6 and 11: a rate of 10
      // stays 10 up to step 5, is 11 from step 6 and 12 from step 11.
      for (int j = 2; j <= s / 2; ++j) {
        int value = 0;
        if (counter == g) {
          value = sparse ? 1 : 0;
          counter = 0;
        } else {
          value = sparse ? 0 : 1;
          ++counter;
        }
        const int at1 = b + j, at2 = b + s + 1 - j;
        if (at1 >= 0 && at1 < 16) m[static_cast<std::size_t>(at1)] = value;
        if (at2 >= 0 && at2 < 16) m[static_cast<std::size_t>(at2)] = value;
      }
    }
  }
  int index = rate;
  for (int i = 0; i <= step && i < 16; ++i) index += m[static_cast<std::size_t>(i)];
  index = std::clamp(index, 1, 32);
  if (out != nullptr) GetRatioPair(index, out);
  return InitResultRecord();
}

// Fills the header that both the current preset and a preset record carry. Bytes not set here stay
// 0. Values are cut to their low eight bits, so a parameter stored plus 1 turns -1 into 0, and one
// stored minus 1 turns 0 into 255.
ResultRecord EncodeEiiPresetHeader(CallContext&, const BankPreset& preset,
                                   std::array<std::uint8_t, kEiiPresetHeaderSize>* out) {
  const auto& w = preset.params;
  std::array<std::uint8_t, kEiiPresetHeaderSize> h{};
  const auto b = [](std::int32_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  // Parameter 2 goes behind parameter 5; the other five keep their order.
  h[0] = b(w[0]), h[1] = b(w[1]), h[2] = b(w[3]), h[3] = b(w[4]), h[4] = b(w[5]), h[5] = b(w[2]);
  h[6] = b(w[6]), h[7] = b(w[7]);
  // Bit v is set when one of the first six parameters is v + 1, and bit 7 always. Parameters 1, 3,
  // 3, 0, 0, 0 give 0x85: repeats set the same bit, and values outside 1 to 7 set none.
  int mask = 0x80;
  for (int v = 0; v <= 6; ++v)
    for (int i = 0; i < 6; ++i)
      if (w[static_cast<std::size_t>(i)] - 1 == v) mask |= 1 << v;
  h[8] = b(mask);
  for (std::size_t i = 0; i < 12; ++i)
    h[9 + i] = i < preset.name.size() ? static_cast<std::uint8_t>(preset.name[i] & 0x7F) : 0x20;
  h[21] = b(w[8] - 1);
  const int p16 = w[16] == 0 ? 5 : w[16] == 1 ? 3 : 0;
  // The bits for parameters 13 and 12 are inverted: a zero sets them.
  h[22] = b(p16 | (w[9] != 0 ? 8 : 0) | (w[13] == 0 ? 16 : 0) | (w[12] == 0 ? 32 : 0));
  h[23] = b(w[17] + 1), h[24] = b(w[18] + 1), h[25] = b(w[20] + 1), h[26] = b(w[21] + 1), h[27] = b(w[22] + 1);
  h[28] = b(w[10] + 1);
  // Byte 30 stays 0 while parameter 24 is 0. The codes do not follow the parameter's order: 3
  // becomes 5 and 5 becomes 4.
  if (w[24] != 0) {
    const int m = w[30];
    h[30] = b(m == 0 ? 1 : m == 1 ? 2 : m == 2 ? 3 : m == 3 ? 5 : m == 5 ? 4 : 0);
  }
  h[31] = b(w[32]);
  const int v = w[23] / 100;
  // The scale gets coarser in three parts that meet at their borders: up to 120 each unit has a
  // code, then two units share one, and from 163 three do. 12000 gives v = 120 and code 80, 16200
  // gives 101 and 16500 gives 102.
  h[33] = b(v < 121 ? v - 40 : v < 163 ? (v - 120) / 2 + 80 : (v - 162) / 3 + 101);
  h[34] = b(w[28] - 1);
  if (out != nullptr) *out = h;
  return InitResultRecord();
}

ResultRecord EncodeEiiCurrentPreset(CallContext& ctx, const BankPreset& preset, const BankRecord& bank,
                                    std::vector<std::uint8_t>* out) {
  // After twelve spaces come tables with one byte per key: voice, page and key shift from 12, 73
  // and 134, the second layer 183 bytes further on, then the nibbles at 378 and 439, the mode byte
  // at 500 and the crossfade position at 561. The header follows at 683.
  std::vector<std::uint8_t> b(kEiiCurrentPresetSize, 0);
  std::fill_n(b.begin(), 12, std::uint8_t{0x20});
  const auto& w = preset.params;
  const bool rangeMode = w[24] == 1;
  std::array<const BankVoiceGroup*, kEiiKeyCount> group{};
  for (std::size_t k = 0; k < kEiiKeyCount; ++k) {
    const std::int32_t entry = preset.keyMap[k + kEiiFirstKey];
    // A key without a key area keeps a null group and is silent. An area that no group owns is an
    // error, because key map and groups then contradict each other.
    if (entry == kNoKeyArea) continue;
    group[k] = GroupByOwner(preset, entry);
    if (group[k] == nullptr)
      return MakeResult(578, 'E', "Inconsistent key and keyarea information in Emulator II Bank.");
  }
  for (std::size_t l = 0; l < 2; ++l) {
    const std::size_t shift = 183 * l;
    for (std::size_t k = 0; k < kEiiKeyCount; ++k) {
      const BankVoiceGroup* g = group[k];
      const std::int32_t voice = g == nullptr || g->values[5 + l] == 255 ? 0 : g->values[5 + l];
      b[12 + shift + k] = static_cast<std::uint8_t>(voice);
      // The voice number is checked before it indexes the table; voice 0 or a slot without an
      // address gives page 0.
      const std::int32_t address = voice >= 1 && voice <= 99 ? bank.voiceAddress[static_cast<std::size_t>(voice - 1)] : 0;
      b[73 + shift + k] = voice == 0 || address < 1 ? 0 : EncodeOffsetByte(address);
      b[134 + shift + k] = static_cast<std::uint8_t>(k);
      const std::size_t base = 7 + 4 * l;
      if (voice != 0) {
        const int key = static_cast<int>(k) + kEiiFirstKey;
        // 16 means no shift. A fixed-pitch key always gets it; the others get their distance from
        // the root, held to 12 keys either way, so key 62 with root 60 gives 18.
        b[134 + shift + k] =
            static_cast<std::uint8_t>(g->values[base] != 0 ? 16 : std::clamp(16 + key - g->values[base + 1], 4, 28));
      }
      // Key-area values run 0..7 here and the block's check refuses higher
      // ones; a preset record may carry any nibble, and keeps it.
      const auto area = [](std::int32_t v) { return std::clamp(v, 0, 7); };
      // Keys without a group get 0xFF, and so do the silent keys of a group unless range mode is
      // on.
      std::uint8_t nibbles = 0xFF;
      if (g != nullptr)
        nibbles = voice == 0 ? (rangeMode ? 0x70 : 0xFF)
                             : static_cast<std::uint8_t>(area(g->values[base + 2]) * 16 + area(g->values[base + 3]));
      b[378 + 61 * l + k] = nibbles;
    }
  }
  for (std::size_t k = 0; k < kEiiKeyCount; ++k) {
    const BankVoiceGroup* g = group[k];
    if (g == nullptr) continue;
    const int key = static_cast<int>(k) + kEiiFirstKey;
    const bool inRange = rangeMode && w[35] <= key && key <= w[34];
    // A layer without a voice has no pitch to fix.
    const int fixed1 = g->values[5] != 255 ? g->values[7] : 0, fixed2 = g->values[6] != 255 ? g->values[11] : 0;
    // Bits 0 to 2 hold the mode, bit 3 the key range, bit 4 group value 3, bits 5 and 6 the fixed
    // pitch of each layer. The crossfade loop below reads the mode from this byte, so this loop
    // has to run first.
    b[500 + k] = static_cast<std::uint8_t>(ModeBits(g->values[4]) + (inRange ? 8 : 0) + 16 * g->values[3] +
                                           32 * fixed1 + 64 * fixed2);
  }
  std::fill(b.begin() + 561, b.begin() + 622, std::uint8_t{15});
  for (std::size_t k = 0; k < kEiiKeyCount;) {
    std::size_t end = k + 1;
    while (end < kEiiKeyCount && b[12 + end] == b[12 + k] && b[195 + end] == b[195 + k]) ++end;
    const int length = static_cast<int>(end - k);
    // A run is made of neighbouring keys with the same two voices, even if their groups differ. It
    // fades only when both layers play and its first key has mode 3.
    const int crossfade = b[12 + k] != 0 && b[195 + k] != 0 && (b[500 + k] & 7) == 4 ? 1 : 0;
    for (std::size_t i = k; i < end; ++i)
      b[561 + i] = static_cast<std::uint8_t>(ComputeEiiCrossfadeStep(length, crossfade, static_cast<int>(i - k)));
    k = end;
  }
  std::array<std::uint8_t, kEiiPresetHeaderSize> header{};
  ResultRecord r = EncodeEiiPresetHeader(ctx, preset, &header);
  if (!r.ok()) return r;
  std::copy(header.begin(), header.end(), b.begin() + 683);
  b[718] = static_cast<std::uint8_t>(preset.number & 0xFF);
  if (out != nullptr) *out = std::move(b);
  return InitResultRecord();
}

// Tests the bank's addresses against the memory's limits, then builds the part of the header
// behind the current preset. The first limit broken sets the code and skips the remaining tests.
ResultRecord CheckEiiMemoryLimits(CallContext&, const BankRecord& bank, std::vector<std::uint8_t>* out) {
  int code = 0;
  if (bank.sampleParameterAddress > kEiiParameterLimit) code = 1;
  for (int i = 0; i < kEiiTableEntries && code == 0; ++i)
    if (bank.voiceAddress[static_cast<std::size_t>(i)] >= kEiiVoicesEndLimit) code = 2;
  for (int i = 0; i < kEiiTableEntries && code == 0; ++i)
    if (bank.presetAddress[static_cast<std::size_t>(i)] > 27089) code = 3;
  for (int i = 0; i < kEiiTableEntries && code == 0; ++i) {
    // A sequence address below 1 marks an unused slot; a used one has to lie above 458750.
    const std::int32_t s = bank.sequenceAddress[static_cast<std::size_t>(i)];
    if (s >= 1 && s <= 458750) code = 4;
  }
  if (code >= 1 && code <= 3)
    return MakeResult(582, 'E',
                      Format("Emu II Bank can not be created. Maximum parameter memory size (25856 bytes) would be "
                             "exceeded. Errorcode = %d.",
                             code));
  if (code == 4)
    return MakeResult(kEmuIISequenceMemoryExceeded,
                      Format(kEmuIISequenceMemoryExceededText,
                             code));
  // Offsets count from the end of the current preset: one page byte per voice from 0, then two
  // bytes per preset from 99 and per sequence from 297. Unused slots stay 0.
  std::vector<std::uint8_t> b(kEiiHeaderSize - kEiiCurrentPresetSize, 0);
  for (std::size_t i = 0; i < kEiiTableEntries; ++i) {
    const std::int32_t v = bank.voiceAddress[i];
    b[i] = v < 1 ? 0 : EncodeOffsetByte(v);
  }
  for (std::size_t i = 0; i < kEiiTableEntries; ++i) {
    const std::int32_t p = bank.presetAddress[i];
    if (p >= 1) PutTwoByte(b, 99 + 2 * i, p);
  }
  for (std::size_t i = 0; i < kEiiTableEntries; ++i) {
    const std::int32_t s = bank.sequenceAddress[i];
    if (s < 1) continue;
    std::array<std::uint8_t, 2> v{};
    EncodeEiiSequenceAddress(s, &v);
    b[297 + 2 * i] = v[0];
    b[298 + 2 * i] = v[1];
  }
  // This is the address just behind voiceCount voice records.
  PutTwoByte(b, 495, kEiiHeaderSize + kEiiVoiceSize * bank.voiceCount);
  PutTwoByte(b, 497, bank.sampleParameterAddress);
  PutAddress(b, 499, bank.sampleDataEnd);
  PutAddress(b, 502, bank.sequenceDataSize == 0 ? kEiiMemorySize : kEiiHighestOffset - bank.sequenceDataSize);
  if (out != nullptr) *out = std::move(b);
  return InitResultRecord();
}

// offset must be the address at which the record will finally stand: its page is stored in bytes
// 35, 39, 150 and 171, so a finished record cannot simply be moved to another page.
ResultRecord EncodeEiiVoice(CallContext&, const BankVoice& voice, const BankSample& sample, std::int32_t offset,
                            std::vector<std::uint8_t>* out) {
  std::vector<std::uint8_t> b(kEiiVoiceSize, 0);
  const auto& p = voice.params;
  const BankSample& own = voice.sample;
  const std::uint8_t page = EncodeOffsetByte(offset);
  const std::int64_t s = own.start, n = own.end, k = own.loopLength;
  // Loop starts count from the bank sample's start, as the reader takes them.
  const std::int64_t loop = static_cast<std::int64_t>(sample.start) + own.loopStart;
  const std::int64_t l = loop - s;
  const bool loopOn = own.sustainLoop != 0;
  const bool f3 = own.backward != 0, f4 = own.forwardBackward != 0, x = own.releaseLoop != 0;
  // A to D have the sustain loop on and are told apart by the backward and forward-backward flags;
  // E and F play without it, F backward.
  char form = loopOn ? (f4 && f3 ? 'B' : f4 ? 'D' : f3 ? 'C' : 'A') : (f3 ? 'F' : 'E');
  std::int64_t a1 = 0, c1 = 0, a2 = 0, c2 = 0, c3y = 0, c3x = 0;
  switch (form) {
  // A count is stored as a constant less a length, and the constant's top digit depends on the
  // form. For form A with s = 1000, loop = 1500 and k = 200, l is 500, a1 = 999, c1 = 0x4FFE0C, a2
  // = 1499 and c2 = 0x4FFF38.
  case 'A': a1 = s - 1, c1 = 0x500000 - l, a2 = loop - 1, c2 = 0x4FFFFF - (k - 1);
    c3y = 0xFFFFF - (n - loop - 1), c3x = 0x4FFFFF - (k - 1); break;
  case 'B': a1 = n, c1 = 0x6FFFFF - (n - loop), a2 = loop - 1, c2 = 0x5FFFFF - (k - 1);
    c3y = 0x2FFFFF - (l + k - 2), c3x = 0x5FFFFF - (k - 1); break;
  case 'C': a1 = n, c1 = 0x6FFFFF - (n - (loop + k)), a2 = loop + k, c2 = 0x6FFFFF - (k - 1);
    c3y = 0x2FFFFF - (l + k - 2), c3x = 0x6FFFFF - (k - 1); break;
  case 'D': a1 = s - 1, c1 = 0x500000 - l, a2 = loop - 1, c2 = 0x5FFFFF - (k - 1);
    c3y = 0xFFFFF - (n - loop - 1), c3x = 0x5FFFFF - (k - 1); break;
  case 'E': a1 = s - 1, c1 = 0x4FFFFF - (n - s - 3), a2 = n - 3, c2 = 0x4FFFFF, c3y = c3x = 0xFFFFF; break;
  default: a1 = n, c1 = 0x6FFFFF - (n - (loop - 1)), a2 = loop - 1, c2 = 0x6FFFFF, c3y = c3x = 0x2FFFFF; break;
  }
  b[0] = 4, b[1] = 3;
  PutAddress(b, 2, static_cast<std::int32_t>(a1));
  b[5] = 2;
  PutCount(b, 6, c1);
  b[9] = 1;
  PutAddress(b, 10, static_cast<std::int32_t>(a2));
  PutCount(b, 14, c2);
  b[17] = 1;
  // In the looped forms c3x equals c2, so a release loop repeats the loop's own count. c3y comes
  // from the distance to the end of the voice's range instead, or to its start in forms B and C.
  PutCount(b, 19, x ? c3x : c3y);
  // A loop that does not lie within the voice's own range gives counts of
  // another form than the reader takes (the top nibbles of bytes 8, 16 and
  // 21): the voice would not read back, so it is not written.
  if (!IsEiiVoiceCountForm(b[8], b[16], b[21])) return EiiVoiceProblem(voice.number, 1);
  b[26] = EncodeEiiTuningCode(p[17]);
  b[27] = static_cast<std::uint8_t>((p[19] & 0x0F) << 4 | (p[20] & 0x0F));
  b[28] = static_cast<std::uint8_t>(2 * p[11] + 1);
  b[29] = static_cast<std::uint8_t>(p[10] + 14);
  b[30] = static_cast<std::uint8_t>((p[12] & 0x0F) << 4);
  b[31] = static_cast<std::uint8_t>((p[40] & 0x0F) << 4);
  b[32] = 0, b[33] = 0xFF, b[34] = 0xA5, b[35] = page, b[36] = 0;
  // Only the size is stored here; the sign goes to bit 7 of byte 47. 0 gives 4, 3 gives 16 and -3
  // gives 12.
  b[37] = static_cast<std::uint8_t>(p[37] >= 0 ? (p[37] + 1) * 4 : -p[37] * 4);
  b[38] = 0x90, b[39] = page;
  std::array<std::uint8_t, 2> two{};
  EncodeQuarterPair(p[15], &two);
  b[40] = two[0], b[41] = two[1];
  EncodeQuarterPair(p[14], &two);
  b[42] = two[0], b[43] = two[1];
  EncodeQuarterPair(p[13], &two);
  b[44] = two[0], b[45] = two[1];
  // 99 is the reader's byte for 0; 0xFF would be refused.
  b[46] = static_cast<std::uint8_t>(p[8] == 0 ? 99 : p[8] - 1);
  int bits = p[37] < 0 ? 0x80 : 0;
  // Parameter 26 lands in bit 6 and parameter 32 in bit 0.
  for (int i = 0; i < 7; ++i) bits |= (p[static_cast<std::size_t>(26 + i)] & 1) << (6 - i);
  b[47] = static_cast<std::uint8_t>(bits);
  b[48] = EncodeEighthStep(p[35]);
  // Each byte is taken from the one before it, so byte 48 has to be set first. If it holds 100 and
  // the step is 8, byte 60 holds 4 and bytes 61 to 63 hold 0.
  for (std::size_t i = 49; i < 64; ++i) b[i] = static_cast<std::uint8_t>(std::max(0, b[i - 1] - p[22]));
  b[64] = EncodeLevel49(p[43]);
  for (std::size_t i = 65; i < 80; ++i) b[i] = static_cast<std::uint8_t>(std::max(0, b[i - 1] - p[21]));
  // The pairs are stored split, all first bytes in one table of sixteen and all second bytes in
  // the next.
  for (int i = 0; i < 16; ++i) {
    (void)EncodeEiiEnvelopeStep(p[20], p[5], i, &two);
    b[80 + static_cast<std::size_t>(i)] = two[0], b[96 + static_cast<std::size_t>(i)] = two[1];
    (void)EncodeEiiEnvelopeStep(p[19], p[0], i, &two);
    b[112 + static_cast<std::size_t>(i)] = two[0], b[128 + static_cast<std::size_t>(i)] = two[1];
  }
  std::array<std::uint8_t, 3> three{};
  EncodeEiiDecayTriple(p[7], &three);
  Put3(b, 144, three);
  const std::uint8_t ramp = ComputeEiiRampByte(p[8], p[37]);
  // Levels up to 1 share the value 7 and each further level adds 8: 2 gives 15, and 32 gives 255,
  // the most a byte holds.
  const std::uint8_t sustain = static_cast<std::uint8_t>(p[3] <= 1 ? 7 : 7 + 8 * (p[3] - 1));
  // Byte 147 repeats byte 37, which therefore has to be filled by now.
  b[147] = b[37], b[148] = ramp, b[149] = 0x97, b[150] = page;
  Put3(b, 151, {0xFF, 0xFF, 0});
  b[154] = ramp;
  Put3(b, 155, {0, 0xF3, 0x0F});
  EncodeEiiDecayTriple(p[9], &three);
  Put3(b, 158, three);
  b[161] = ramp;
  Put3(b, 162, {0, 0xF3, 0x0F});
  EncodeEiiDecayTriple(p[2], &three);
  Put3(b, 165, three);
  b[168] = 0xFF, b[169] = sustain, b[170] = 0xAC, b[171] = page;
  Put3(b, 172, {0xFF, 0xFF, 0});
  b[175] = sustain;
  Put3(b, 176, {0, 0xF3, 0x0F});
  EncodeEiiDecayTriple(p[4], &three);
  Put3(b, 179, three);
  b[182] = sustain;
  Put3(b, 183, {0, 0xF3, 0x0F});
  for (std::size_t i = 0; i < 12; ++i)
    b[186 + i] = i < voice.name.size() ? static_cast<std::uint8_t>(voice.name[i] & 0x7F) : 0x20;
  b[198] = static_cast<std::uint8_t>((p[38] & 1) + 4 * (loopOn ? 1 : 0) + 8 * (f4 ? 1 : 0) + 16 * (f3 ? 1 : 0) +
                                     32 * (x ? 1 : 0));
  // Beside the counts derived above, the record keeps plain starts and lengths: of the whole bank
  // sample, of the loop and of the voice's own range.
  PutAddress(b, 199, sample.start);
  PutCount(b, 202, sample.end - sample.start);
  PutAddress(b, 205, static_cast<std::int32_t>(loop));
  PutCount(b, 208, k);
  PutAddress(b, 211, own.start);
  PutCount(b, 214, n - s);
  const int key = EncodeEighthStep(p[36]);
  b[255] = static_cast<std::uint8_t>(key);
  // The table runs backwards from byte 255. If that holds 100 and the step is 5, byte 254 holds
  // 105 and byte 240 holds 175.
  for (int i = 1; i <= 15; ++i)
    b[255 - static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(key + i * p[24], 0, 255));
  if (out != nullptr) *out = std::move(b);
  return InitResultRecord();
}

// Writes a preset as runs of keys up to key 75. The groups must come in key order without overlap.
// Holes are first made into runs, runs are split at the ends of the key range, and then each run
// stores only the layers that differ from the run before.
ResultRecord EncodeEiiPreset(CallContext& ctx, const BankPreset& preset, std::vector<std::uint8_t>* out) {
  const auto& w = preset.params;
  const bool rangeMode = w[24] == 1;
  const int low = w[35], high = w[34];
  std::vector<RunGroup> groups;
  for (const BankVoiceGroup& g : preset.voiceGroups) groups.push_back(RunGroup{g.values, false});
  for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i + 1].Low() > groups[i].High() + 1) {
      // The hole copies its lower neighbour's mode and nibbles and drops only the voices. The next
      // pass compares the hole with the group above it, which it touches, so nothing is inserted
      // twice.
      RunGroup hole = groups[i];
      hole.marked = false;
      hole.v[0] = groups[i].High() + 1;
      hole.v[1] = groups[i + 1].Low() - 1;
      hole.v[5] = hole.v[6] = 255;
      hole.v[8] = hole.v[12] = hole.v[0];
      groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(i) + 1, hole);
    }
  // The keys before the first group and between groups play nothing; they
  // are runs too, split at the key range's ends like any other.
  if (groups.empty())
    groups.push_back(EmptyGroup(kEiiFirstKey, 75));
  else if (groups.front().Low() > kEiiFirstKey)
    groups.insert(groups.begin(), EmptyGroup(kEiiFirstKey, groups.front().Low() - 1));
  // A run has a single range mark, so it must lie wholly inside or outside the range. With range
  // 45 to 47, a group from 40 to 50 is first cut into 40 to 44 and 45 to 50, then the upper part
  // into 45 to 47 and 48 to 50.
  if (rangeMode) {
    for (std::size_t i = 0; i < groups.size(); ++i)
      if (groups[i].Low() < low && low <= groups[i].High()) {
        RunGroup after = groups[i];
        after.v[0] = low;
        after.marked = true;
        groups[i].v[1] = low - 1;
        groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(i) + 1, after);
        break;
      }
    for (std::size_t i = 0; i < groups.size(); ++i)
      if (groups[i].Low() <= high && high < groups[i].High()) {
        RunGroup before = groups[i];
        before.v[1] = high;
        before.marked = true;
        groups[i].v[0] = high + 1;
        groups[i].marked = false; // past the range, whatever the split at its start made it
        groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(i), before);
        break;
      }
  }
  // Runs that lay inside the range from the start needed no split and get their mark here.
  if (rangeMode)
    for (RunGroup& g : groups)
      if (g.Low() >= low && g.High() <= high) g.marked = true;

  // The first two bytes are kept free for the record's size, which is known only at the end.
  std::vector<std::uint8_t> b(2 + kEiiPresetHeaderSize, 0);
  std::array<std::uint8_t, kEiiPresetHeaderSize> header{};
  ResultRecord r = EncodeEiiPresetHeader(ctx, preset, &header);
  if (!r.ok()) return r;
  std::copy(header.begin(), header.end(), b.begin() + 2);
  RunGroup prev;
  // No real run looks like this, so the first run carries both layers.
  prev.v.fill(-1);
  for (const RunGroup& g : groups) {
    std::array<bool, 2> same{};
    for (std::size_t l = 0; l < 2; ++l) {
      const std::size_t base = 7 + 4 * l;
      // The reader keeps an uncarried layer's nibbles too.
      same[l] = g.v[5 + l] == prev.v[5 + l] && (!g.HasVoice(l) || g.Root(l) == prev.Root(l)) &&
                g.v[base + 2] == prev.v[base + 2] && g.v[base + 3] == prev.v[base + 3];
    }
    // Bit 7 says that the first layer's bytes follow, bit 6 the second's; the low six bits hold
    // the number of keys. Twelve keys with only the first layer changed give 0x8C.
    const int kind = same[0] && same[1] ? 0x00 : same[0] ? 0x40 : same[1] ? 0x80 : 0xC0;
    b.push_back(static_cast<std::uint8_t>(kind + (g.High() - g.Low() + 1)));
    const int mode = g.v[4];
    // The layout is that of the current preset's byte 500, except that group value 3 is left out
    // in mode 0.
    b.push_back(static_cast<std::uint8_t>(ModeBits(mode) + (g.marked ? 8 : 0) + (mode != 0 ? 16 * g.v[3] : 0) +
                                          (g.HasVoice(0) ? 32 * g.v[7] : 0) + (g.HasVoice(1) ? 64 * g.v[11] : 0)));
    for (std::size_t l = 0; l < 2; ++l) {
      if ((kind & (l == 0 ? 0x80 : 0x40)) == 0) continue;
      const std::size_t base = 7 + 4 * l;
      b.push_back(static_cast<std::uint8_t>(g.HasVoice(l) ? g.v[5 + l] : 0));
      // This is the shift of the run's first key, 16 meaning none: first key 48 with root 60 gives
      // 4. A silent layer stores the key's index instead, as the current preset does.
      b.push_back(static_cast<std::uint8_t>(g.HasVoice(l) ? g.Low() - g.Root(l) + 16 : g.Low() - kEiiFirstKey));
      b.push_back(static_cast<std::uint8_t>((g.v[base + 2] & 0x0F) << 4 | (g.v[base + 3] & 0x0F)));
    }
    prev = g;
  }
  const RunGroup& last = groups.back();
  if (last.High() < 75) {
    // The keys after the last group play nothing; those of them inside the
    // key range carry its mark, so that the range reads back as it was.
    const int from = last.High() + 1;
    std::vector<std::pair<int, bool>> pieces; // first key, marked
    // The silent tail falls into at most three pieces. If the last group ends at 60 and the range
    // is 65 to 70, they start at 61 unmarked, at 65 marked and at 71 unmarked.
    const int markedLow = std::max(from, low), markedHigh = std::min(75, high);
    if (!rangeMode || markedLow > markedHigh) {
      pieces.emplace_back(from, false);
    } else {
      if (markedLow > from) pieces.emplace_back(from, false);
      pieces.emplace_back(markedLow, true);
      if (markedHigh < 75) pieces.emplace_back(markedHigh + 1, false);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const int first = pieces[i].first;
      const int end = i + 1 < pieces.size() ? pieces[i + 1].first - 1 : 75;
      // Only the first piece has to switch off the layers that the last group played; the later
      // pieces inherit the silence and carry no layer bytes.
      const int kind = i == 0 ? (last.HasVoice(0) ? 0x80 : 0) + (last.HasVoice(1) ? 0x40 : 0) : 0;
      b.push_back(static_cast<std::uint8_t>(kind + end - first + 1));
      b.push_back(pieces[i].second ? 8 : 0);
      for (std::size_t l = 0; l < 2 && i == 0; ++l)
        if (last.HasVoice(l)) {
          b.push_back(0);
          b.push_back(static_cast<std::uint8_t>(last.High() - 14));
          b.push_back(0);
        }
    }
  }
  for (std::uint8_t t : {0x00, 0x3D, 0x00, 0x00}) b.push_back(t);
  // This comes last because the size counts the whole record, its own two bytes and the four
  // closing bytes included.
  ByteWriter(b).PutLe16(0, static_cast<std::uint32_t>(b.size()));
  if (out != nullptr) *out = std::move(b);
  return InitResultRecord();
}

// Encodes the preset in full and measures the result, so the size cannot drift from what
// EncodeEiiPreset writes. A failed encoding gives length 0.
ResultRecord GetEiiPresetSize(CallContext& ctx, const BankPreset& preset, std::int32_t* length) {
  std::vector<std::uint8_t> scratch;
  ResultRecord r = EncodeEiiPreset(ctx, preset, &scratch);
  if (length != nullptr) *length = r.ok() ? static_cast<std::int32_t>(scratch.size()) : 0;
  return r;
}

namespace {

// The used slots of an address table (address 1 or more), in order, take the
// addresses the records are written at; a table whose used slots do not
// match the records one to one stays as it is.
template <typename Table>
void PlaceEiiRecords(const std::vector<std::int32_t>& addresses, Table& table) {
  // Slots are filled by position, not by record number, so the records must stand in the order of
  // their slots. With addresses a and b, a table 0, 900, 0, 950 becomes 0, a, 0, b.
  std::size_t used = 0;
  for (const std::int32_t a : table) used += a >= 1 ? 1 : 0;
  if (used != addresses.size()) return;
  std::size_t k = 0;
  for (std::int32_t& a : table)
    if (a >= 1) a = addresses[k++];
}

// What the bank's reader refuses in the parameters, found before a byte
// is written: more voices or presets than the tables hold, numbers outside
// them, and a key that plays a voice the bank does not hold (the current
// preset's key bytes name voices 1..99 only, a preset record's only voices
// of the bank).
ResultRecord CheckEiiBankNumbers(const BankRecord& bank) {
  const auto refused = [&](const std::string& what) {
    return MakeResult(kEiiCodeInconsistentBank, 'E',
                      Format("Emulator II bank %s can not be created. %s", bank.name.c_str(), what.c_str()));
  };
  if (bank.voices.size() > static_cast<std::size_t>(kEiiTableEntries) ||
      bank.presets.size() > static_cast<std::size_t>(kEiiTableEntries))
    return refused(Format("It holds %d voices and %d presets; at most %d of each fit.",
                          static_cast<int>(bank.voices.size()), static_cast<int>(bank.presets.size()), kEiiTableEntries));
  for (const BankVoice& v : bank.voices)
    if (v.number < 1 || v.number > kEiiTableEntries) return refused(Format("Voice %d has no place in it.", v.number));
  for (const BankPreset& p : bank.presets) {
    if (p.number < 1 || p.number > kEiiTableEntries)
      return refused(Format("Preset %d %s has no place in it.", p.number, p.name.c_str()));
    for (const BankVoiceGroup& g : p.voiceGroups)
      for (std::size_t l = 0; l < 2; ++l) {
        const std::int32_t voice = g.values[5 + l];
        if (voice == 0 || voice == 255) continue; // no voice, as the encoders write it
        if (FindVoiceByNumber(bank.voices, voice) == nullptr)
          return refused(Format("Preset %d %s plays voice %d, which the bank does not hold.", p.number,
                                p.name.c_str(), voice));
      }
  }
  return InitResultRecord();
}

} // namespace

// bank must not be null. With an empty out the call only checks and measures, and *length tells
// the size needed. out is written after the last check, so a refused bank leaves it unchanged and
// *length at 0.
ResultRecord TranslateBankToEii(CallContext& ctx, const BankRecord* bank, std::span<std::uint8_t> out,
                                std::int32_t* length) {
  if (length != nullptr) *length = 0;
  const BankPreset* current = FindPresetByNumber(bank->presets, bank->startupPreset);
  if (current == nullptr)
    return MakeResult(kEmuIIStartupPresetNotFound,
                      Format(kEmuIIStartupPresetNotFoundText,
                             bank->startupPreset, bank->name.c_str()));
  ResultRecord r = CheckEiiBankNumbers(*bank);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> memory;
  std::vector<std::uint8_t> part;
  r = EncodeEiiCurrentPreset(ctx, *current, *bank, &part);
  if (!r.ok()) return r;
  memory.insert(memory.end(), part.begin(), part.end());
  std::vector<std::vector<std::uint8_t>> presetRecords;
  for (const BankPreset& preset : bank->presets) {
    r = EncodeEiiPreset(ctx, preset, &part);
    if (!r.ok()) return r;
    presetRecords.push_back(part);
  }
  // The header names where each voice and preset is written here: a bank
  // read from a disk keeps the addresses its records had there, and a
  // record encoded longer would run into the next one.
  BankRecord placed = *bank;
  // Starts right behind the complete header: the current preset is already in memory, the tables
  // are still to come. Voices are counted before presets, the order in which the records are
  // appended below; changing one order without the other would make the tables point at wrong
  // records.
  std::int32_t at = static_cast<std::int32_t>(memory.size()) + (kEiiHeaderSize - kEiiCurrentPresetSize);
  std::vector<std::int32_t> voiceAt, presetAt;
  for (std::size_t k = 0; k < bank->voices.size(); ++k, at += kEiiVoiceSize) voiceAt.push_back(at);
  for (const std::vector<std::uint8_t>& record : presetRecords) {
    presetAt.push_back(at);
    at += static_cast<std::int32_t>(record.size());
  }
  PlaceEiiRecords(voiceAt, placed.voiceAddress);
  PlaceEiiRecords(presetAt, placed.presetAddress);
  // The limits are tested on the newly placed addresses, the same ones that go into the tables.
  r = CheckEiiMemoryLimits(ctx, placed, &part);
  if (!r.ok()) return r;
  memory.insert(memory.end(), part.begin(), part.end());
  for (const BankVoice& voice : bank->voices) {
    const BankSample* sample = FindSampleByNumber(bank->samples, voice.params[45]);
    if (sample == nullptr)
      return MakeResult(kEmuIIVoiceSampleNotFound,
                        Format(kEmuIIVoiceSampleNotFoundText,
                               voice.params[45], bank->name.c_str()));
    // The present size of memory is this voice's address and agrees with its entry in voiceAt.
    r = EncodeEiiVoice(ctx, voice, *sample, static_cast<std::int32_t>(memory.size()), &part);
    if (!r.ok()) return r;
    memory.insert(memory.end(), part.begin(), part.end());
  }
  for (const std::vector<std::uint8_t>& record : presetRecords)
    memory.insert(memory.end(), record.begin(), record.end());
  const auto size = static_cast<std::int32_t>(memory.size());
  // The header says where the sample memory begins; parameters running
  // into it would be overwritten by the samples.
  if (size > bank->sampleParameterAddress || (!out.empty() && out.size() < memory.size()))
    return MakeResult(kEiiCodeEncodedTooLong, 'E',
                      Format("Emulator II bank %s can not be created. Its parameters need %d bytes, but only %d "
                             "bytes are reserved for them.",
                             bank->name.c_str(), size, bank->sampleParameterAddress));
  if (!out.empty()) {
    std::copy(memory.begin(), memory.end(), out.begin());
    // The gap up to the sample memory is cleared as far as out reaches, and bytes beyond it are
    // left alone. Taking the larger of end and the memory's size keeps the fill range from running
    // backwards.
    const std::size_t end = std::min(out.size(), static_cast<std::size_t>(bank->sampleParameterAddress));
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(memory.size()),
              out.begin() + static_cast<std::ptrdiff_t>(std::max(end, memory.size())), std::uint8_t{0});
  }
  if (length != nullptr) *length = size;
  return InitResultRecord();
}

} // namespace qorv
