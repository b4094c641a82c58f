// SoundFont 2 files over the format's whole space, made from a seed: valid
// files whose samples, zones, generators and modulators are random but of
// their ranges, mixed with the shapes that real banks hold and no test bank
// was made for (samples of 0 to 3 points, loops of 1 to 8 points or past the
// sample's ends, single-cycle waves, ROM samples, links to nowhere or to the
// sample itself, 24-bit data, rates of 1 Hz and 192 kHz, presets without
// zones, zones without a sample, an instrument shared by many presets, key
// and velocity ranges that overlap or hold no key, zones whose sample or
// instrument is not there). The same seed makes the same bytes, so that a
// failure repeats.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv::sf2test {

// The generator's own numbers, the same on every compiler and library.
class SeededNumbers {
public:
  explicit SeededNumbers(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t Next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0..n-1 (0 for n of 0 or less).
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  // low..high, both in.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  // True one time in n.
  bool OneIn(int n) { return Below(n) == 0; }
  template <class T>
  const T& Pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
  }

private:
  std::uint64_t state_;
};

// What a generated file holds, for a failure's message and for the checks.
struct GeneratedSf2 {
  std::vector<std::uint8_t> bytes; // the file
  int presets = 0;                 // preset headers (without the terminal one)
  int samples = 0;
  bool romSamples = false; // a valid sample carries the ROM flag
  bool linksPastLists = false; // a zone's sample or instrument is past its list
  std::string shapes;      // the shapes made, one word each
};

namespace generator {

// A sample's shape: what its points are and where its loop lies.
enum class Shape {
  kEmpty,       // start = end
  kOnePoint,
  kTwoPoints,
  kThreePoints,
  kSingleCycle, // a wave of one period, looped whole
  kShortLoop,   // a loop of 1 to 8 points
  kLoopPastEnd,
  kLoopBeforeStart,
  kLoopInverted, // the loop's end before its start
  kPlain,        // a looped sound of its own length
  kOneShot,      // no loop
  kCount
};
inline const char* ShapeName(Shape s) {
  static const char* const names[] = {"empty",     "one-point",       "two-points",    "three-points",
                                      "single-cycle", "short-loop",   "loop-past-end", "loop-before-start",
                                      "loop-inverted", "plain",       "one-shot"};
  return names[static_cast<int>(s)];
}

// The sound of one sample: its points.
inline std::vector<std::int16_t> Points(SeededNumbers& rng, std::uint32_t count) {
  std::vector<std::int16_t> p(count);
  const int kind = rng.Below(6);
  const double period = rng.Between(2, 400);
  const double level = kind == 5 ? 32767 : rng.Between(0, 32767);
  for (std::uint32_t i = 0; i < count; ++i) {
    double v = 0;
    switch (kind) {
    case 0: v = level * std::sin(2 * 3.14159265358979 * i / period); break;
    case 1: v = rng.Between(-32768, 32767) * (level / 32767); break;
    case 2: v = 0; break;
    case 3: v = std::fmod(i, period) / period * 2 * level - level; break; // saw
    case 4: v = std::fmod(i, period) < period / 2 ? level : -level; break;
    default: v = (i % 2 == 0) ? 32767 : -32768; break; // full scale, every point
    }
    p[i] = static_cast<std::int16_t>(std::clamp(std::lround(v), -32768l, 32767l));
  }
  return p;
}

inline std::uint32_t Rate(SeededNumbers& rng) {
  static const std::vector<std::uint32_t> usual{44100, 22050, 32000, 48000, 11025, 8000, 96000};
  switch (rng.Below(10)) {
  case 0: return 1;
  case 1: return 192000;
  case 2: return static_cast<std::uint32_t>(rng.Between(2, 200000));
  default: return rng.Pick(usual);
  }
}

// The points and loop (relative to the sample's start) of a shape.
struct Made {
  std::vector<std::int16_t> points;
  int loopStart = 0, loopEnd = 0;
};
inline Made MakeShape(SeededNumbers& rng, Shape shape) {
  Made m;
  std::uint32_t n = 0;
  switch (shape) {
  case Shape::kEmpty: n = 0; break;
  case Shape::kOnePoint: n = 1; break;
  case Shape::kTwoPoints: n = 2; break;
  case Shape::kThreePoints: n = 3; break;
  case Shape::kSingleCycle: n = static_cast<std::uint32_t>(rng.Between(4, 600)); break;
  case Shape::kShortLoop: n = static_cast<std::uint32_t>(rng.Between(9, 3000)); break;
  case Shape::kPlain: n = static_cast<std::uint32_t>(rng.Between(40, 30000)); break;
  default: n = static_cast<std::uint32_t>(rng.Between(4, 5000)); break;
  }
  m.points = Points(rng, n);
  const int len = static_cast<int>(n);
  switch (shape) {
  case Shape::kSingleCycle: m.loopStart = 0, m.loopEnd = len; break;
  case Shape::kShortLoop: {
    const int loop = rng.Between(1, 8);
    m.loopStart = rng.Between(0, len - loop);
    m.loopEnd = m.loopStart + loop;
    break;
  }
  case Shape::kLoopPastEnd:
    m.loopStart = rng.Between(0, len - 1);
    m.loopEnd = len + rng.Between(1, 200);
    break;
  case Shape::kLoopBeforeStart:
    m.loopStart = -rng.Between(1, 100);
    m.loopEnd = rng.Between(0, len);
    break;
  case Shape::kLoopInverted:
    m.loopEnd = rng.Between(0, len / 2);
    m.loopStart = m.loopEnd + rng.Between(1, len / 2 + 1);
    break;
  case Shape::kPlain:
    m.loopStart = rng.Between(0, len / 2);
    m.loopEnd = rng.Between(m.loopStart + 1, len);
    break;
  case Shape::kOneShot: break;
  default:
    // Tiny samples: a loop of them all, of none, or of one point.
    if (len > 0 && rng.OneIn(2)) m.loopStart = rng.Below(len), m.loopEnd = std::min(len, m.loopStart + rng.Between(0, 2));
    break;
  }
  return m;
}

// A generator of a zone, its amount inside the operator's range (the level's
// own operators only).
inline Gen RandomGenerator(SeededNumbers& rng, bool instrumentLevel) {
  struct Range {
    int op, low, high;
  };
  static const std::vector<Range> both{
      {5, -12000, 12000}, {6, -12000, 12000}, {7, -12000, 12000}, {8, 1500, 13500},   {9, 0, 960},
      {10, -12000, 12000}, {11, -12000, 12000}, {13, -960, 960}, {15, 0, 1000},      {16, 0, 1000},
      {17, -500, 500},    {21, -12000, 5000}, {22, -16000, 4500}, {23, -12000, 5000}, {24, -16000, 4500},
      {25, -12000, 5000}, {26, -12000, 8000}, {27, -12000, 5000}, {28, -12000, 8000}, {29, 0, 1000},
      {30, -12000, 8000}, {31, -1200, 1200},  {32, -1200, 1200},  {33, -12000, 5000}, {34, -12000, 8000},
      {35, -12000, 5000}, {36, -12000, 8000}, {37, 0, 1440},      {38, -12000, 8000}, {39, -1200, 1200},
      {40, -1200, 1200},  {48, 0, 1440},      {51, -120, 120},    {52, -99, 99},      {56, 0, 1200}};
  static const std::vector<Range> instrument{
      {0, 0, 200},     {1, -200, 0},    {2, -300, 300}, {3, -300, 300}, {4, 0, 1},    {12, -1, 0},
      {45, -1, 1},     {50, -1, 1},     {46, -1, 127},  {47, -1, 127},  {54, 0, 3},   {57, 0, 127},
      {58, -1, 127}};
  const Range& g = instrumentLevel && rng.OneIn(3) ? rng.Pick(instrument) : rng.Pick(both);
  // Mostly near the ends or the defaults, where the conversions decide.
  int amount = rng.Between(g.low, g.high);
  if (rng.OneIn(4)) amount = rng.OneIn(2) ? g.low : g.high;
  return {g.op, amount};
}

// A modulator source: a general controller or a MIDI CC, with its curve,
// polarity and direction.
inline std::uint16_t RandomSource(SeededNumbers& rng) {
  static const std::vector<int> general{0, 2, 3, 10, 13, 14, 16, 127};
  static const std::vector<int> cc{1, 7, 10, 11, 64, 91, 93};
  const bool midi = rng.OneIn(3);
  const int index = midi ? rng.Pick(cc) : rng.Pick(general);
  return static_cast<std::uint16_t>(index | (midi ? 0x80 : 0) | rng.Below(2) << 8 | rng.Below(2) << 9 |
                                    rng.Below(4) << 10);
}
inline Mod RandomModulator(SeededNumbers& rng) {
  static const std::vector<int> destinations{5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 17, 29, 34, 36, 37, 38, 48, 51, 52, 56};
  Mod m{RandomSource(rng), rng.Pick(destinations), rng.Between(-12000, 12000)};
  if (rng.OneIn(2)) m.amount = rng.Between(-1000, 1000);
  m.amountSource = rng.OneIn(2) ? 0 : RandomSource(rng);
  m.transform = rng.OneIn(4) ? 2 : 0;
  return m;
}

inline Gen Range(SeededNumbers& rng, int op, std::string* shapes = nullptr) {
  // Mostly ordered, sometimes empty (low above high), sometimes one key.
  int low = rng.Between(0, 127), high = rng.Between(0, 127);
  if (!rng.OneIn(6) && low > high) std::swap(low, high);
  if (rng.OneIn(8)) high = low;
  if (shapes != nullptr && low > high) *shapes += "range-empty ";
  return {op, low, high};
}

// The generators of a zone: ranges first, the terminal one last.
inline std::vector<Gen> ZoneGenerators(SeededNumbers& rng, bool instrumentLevel, int terminal,
                                       std::string* shapes = nullptr) {
  std::vector<Gen> gens;
  if (rng.OneIn(2)) gens.push_back(Range(rng, kSf2OpKeyRange, shapes));
  if (rng.OneIn(4)) gens.push_back(Range(rng, kSf2OpVelRange, shapes));
  const int extra = rng.OneIn(3) ? rng.Between(0, 12) : rng.Between(0, 3);
  for (int i = 0; i < extra; ++i) {
    const Gen g = RandomGenerator(rng, instrumentLevel);
    if (std::none_of(gens.begin(), gens.end(), [&](const Gen& x) { return x.op == g.op; })) gens.push_back(g);
  }
  if (terminal >= 0) gens.push_back({instrumentLevel ? kSf2OpSampleId : kSf2OpInstrument, terminal});
  return gens;
}

inline std::vector<Mod> ZoneModulators(SeededNumbers& rng) {
  std::vector<Mod> mods;
  const int n = rng.OneIn(3) ? rng.Between(1, 4) : 0;
  for (int i = 0; i < n; ++i) mods.push_back(RandomModulator(rng));
  return mods;
}

// Where a sub-chunk's data begins in a file, or 0.
inline std::size_t FindChunk(const std::vector<std::uint8_t>& file, const char* id, std::size_t from = 12) {
  for (std::size_t at = from; at + 8 <= file.size();) {
    const std::uint32_t size = ByteReader(file).GetLe32(at + 4);
    if (std::memcmp(file.data() + at, id, 4) == 0) return at + 8;
    // A LIST's sub-chunks are searched too.
    at += std::memcmp(file.data() + at, "LIST", 4) == 0 ? 12 : 8 + size + (size & 1);
  }
  return 0;
}

// An sm24 sub-chunk of one byte per point of the smpl data behind it, the
// sizes of the sdta list and the RIFF grown by it.
inline void AddLowBytes(SeededNumbers& rng, std::vector<std::uint8_t>& file) {
  const std::size_t smpl = FindChunk(file, "smpl");
  if (smpl == 0) return;
  const std::uint32_t points = ByteReader(file).GetLe32(smpl - 4) / 2;
  const std::uint32_t size = points + (points & 1);
  std::vector<std::uint8_t> chunk(8 + size, 0);
  std::memcpy(chunk.data(), "sm24", 4);
  ByteWriter(chunk).PutLe32(4, size);
  for (std::uint32_t i = 0; i < points; ++i) chunk[8 + i] = static_cast<std::uint8_t>(rng.Below(256));
  const std::size_t at = smpl + ByteReader(file).GetLe32(smpl - 4);
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
  const std::size_t sdta = smpl - 20; // the LIST header of sdta
  ByteWriter out(file);
  out.PutLe32(sdta + 4, ByteReader(file).GetLe32(sdta + 4) + static_cast<std::uint32_t>(chunk.size()));
  out.PutLe32(4, ByteReader(file).GetLe32(4) + static_cast<std::uint32_t>(chunk.size()));
}

} // namespace generator

// The file of a built bank whose samples' points are the sounds, by
// sample number; no bytes where the writer refuses it.
inline bool WriteWithSounds(CallContext& ctx, Sf2Bank& bank, const std::vector<std::vector<std::int16_t>>& sounds,
                            std::vector<std::uint8_t>& file) {
  const Sf2SoundSource sound = [&](const Sf2Sample& s, std::uint64_t first, std::span<std::uint8_t> bytes) {
    const std::vector<std::int16_t>& p = sounds[static_cast<std::size_t>(s.number)];
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
      const std::size_t i = static_cast<std::size_t>((first + k) / 2);
      const std::uint16_t v = static_cast<std::uint16_t>(i < p.size() ? p[i] : 0);
      bytes[k] = static_cast<std::uint8_t>(v & 0xFF);
      bytes[k + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return InitResultRecord();
  };
  if (BuildSf2FileImage(ctx, bank, sound, file).ok()) return true;
  file.clear();
  return false;
}

// A bank built by hand as a generated file: its image with the test sound.
inline GeneratedSf2 CraftedSf2(CallContext& ctx, BankBuilder& b, const std::string& shapes) {
  GeneratedSf2 out;
  out.presets = static_cast<int>(b.bank.presets.size());
  out.samples = static_cast<int>(b.bank.samples.size());
  out.shapes = shapes;
  out.bytes = Image(ctx, b.Finish(ctx));
  return out;
}

// The file of the seed.
inline GeneratedSf2 GenerateSf2(CallContext& ctx, std::uint64_t seed) {
  using namespace generator;
  SeededNumbers rng(seed);
  GeneratedSf2 out;
  BankBuilder b;
  b.bank.header.name = Format("Generated %llu", static_cast<unsigned long long>(seed));
  // Samples: one in twelve of each bank's samples a tiny one, and some banks
  // all single-cycle waves, as synth banks are.
  const bool synth = rng.OneIn(4);
  const int sampleCount = rng.Between(1, synth ? 24 : 16);
  std::vector<std::vector<std::int16_t>> sounds;
  struct Patch {
    int sample;
    int offset; // in the shdr record
    int bytes;
    std::uint32_t value;
  };
  std::vector<Patch> patches;
  std::uint64_t total = 0;
  // Banks with a ROM sample are refused whole: one in fifteen.
  const bool romBank = rng.OneIn(15);
  const int romSample = rng.Below(sampleCount);
  for (int i = 0; i < sampleCount; ++i) {
    // Most samples sound; one in four is of the shapes that break conversions.
    static const std::vector<Shape> sounding{Shape::kSingleCycle, Shape::kShortLoop, Shape::kPlain, Shape::kOneShot};
    Shape shape = synth && !rng.OneIn(5) ? Shape::kSingleCycle
                  : rng.OneIn(4)          ? static_cast<Shape>(rng.Below(static_cast<int>(Shape::kCount)))
                                          : rng.Pick(sounding);
    if (total > 120000) shape = Shape::kSingleCycle; // the bank stays small
    Made m = MakeShape(rng, shape);
    total += m.points.size();
    out.shapes += std::string(ShapeName(shape)) + " ";
    const int n = b.Sample(Format("S%d %s", i, ShapeName(shape)), static_cast<std::uint32_t>(m.points.size()), m.loopStart, m.loopEnd);
    Sf2Sample& s = b.bank.samples.back();
    s.rate = Rate(rng);
    if (s.rate == 1 || s.rate == 192000) out.shapes += s.rate == 1 ? "rate-1hz " : "rate-192k ";
    s.rootKey = rng.OneIn(10) ? rng.Between(128, 255) : rng.Between(0, 127);
    s.correction = rng.OneIn(2) ? 0 : rng.Between(-50, 50);
    sounds.push_back(std::move(m.points));
    if (romBank && i == romSample) {
      s.romFlag = 1;
      out.romSamples = true;
      out.shapes += "rom ";
    }
    (void)n;
  }
  // Stereo pairs and links: proper pairs of neighbours, and links to
  // nowhere, to the sample itself, to a mono sample, unknown types.
  for (int i = 0; i + 1 < sampleCount; ++i) {
    if (!rng.OneIn(4)) continue;
    Sf2Sample& right = b.bank.samples[static_cast<std::size_t>(i)];
    Sf2Sample& left = b.bank.samples[static_cast<std::size_t>(i + 1)];
    right.sampleType = 2, left.sampleType = 3;
    right.link = i + 1, left.link = i;
    if (rng.OneIn(2)) {
      // Sides alike, as a proper pair's are.
      left.end = right.end, left.loopStart = right.loopStart, left.loopEnd = right.loopEnd;
      left.rate = right.rate, left.rootKey = right.rootKey, left.correction = right.correction;
      sounds[static_cast<std::size_t>(i + 1)].resize(sounds[static_cast<std::size_t>(i)].size());
    }
    out.shapes += "pair ";
    ++i;
  }
  for (int i = 0; i < sampleCount; ++i) {
    if (!rng.OneIn(16)) continue;
    switch (rng.Below(5)) {
    case 0: patches.push_back({i, 42, 2, static_cast<std::uint32_t>(sampleCount + rng.Between(0, 500))}), patches.push_back({i, 44, 2, 2}); out.shapes += "link-nowhere "; break;
    case 1: patches.push_back({i, 42, 2, static_cast<std::uint32_t>(i)}), patches.push_back({i, 44, 2, 4}); out.shapes += "link-self "; break;
    case 2: patches.push_back({i, 44, 2, 8}), patches.push_back({i, 42, 2, static_cast<std::uint32_t>(rng.Below(sampleCount))}); out.shapes += "linked "; break;
    case 3: patches.push_back({i, 44, 2, static_cast<std::uint32_t>(rng.OneIn(2) ? 3 : 0x10)}); out.shapes += "type-unknown "; break;
    default: patches.push_back({i, 24, 4, 0xFFFFFFF0u - static_cast<std::uint32_t>(rng.Below(1000))}); out.shapes += "end-past-data "; break;
    }
  }
  for (std::size_t i = 0; i < sounds.size(); ++i) b.bank.samples[i].end = static_cast<std::uint32_t>(sounds[i].size());

  // Instruments: zones on samples, zones without one, none at all.
  const int instrumentCount = rng.Between(1, 12);
  // The numbers are drawn in the order of the calls' arguments as they
  // were written (the zone's generators, then its modulators).
  const auto zoneOf = [&](bool instrumentLevel, int terminal) {
    std::vector<Gen> gens = ZoneGenerators(rng, instrumentLevel, terminal, &out.shapes);
    std::vector<Mod> mods = ZoneModulators(rng);
    return std::make_pair(std::move(gens), std::move(mods));
  };
  // Keys two zones of an instrument share.
  const auto overlapping = [](const std::vector<std::pair<int, int>>& ranges) {
    for (std::size_t i = 0; i < ranges.size(); ++i)
      for (std::size_t j = i + 1; j < ranges.size(); ++j)
        if (std::max(ranges[i].first, ranges[j].first) <= std::min(ranges[i].second, ranges[j].second)) return true;
    return false;
  };
  for (int i = 0; i < instrumentCount; ++i) {
    b.Instrument(Format("I%d", i));
    if (rng.OneIn(12)) {
      out.shapes += "instrument-no-zones ";
      continue;
    }
    if (rng.OneIn(4)) {
      auto [gens, mods] = zoneOf(true, -1);
      b.InstrumentZone(gens, mods); // global
    }
    const int zones = rng.OneIn(5) ? rng.Between(6, 24) : rng.Between(1, 4);
    std::vector<std::pair<int, int>> keys;
    for (int z = 0; z < zones; ++z) {
      const bool noSample = rng.OneIn(15);
      auto [gens, mods] = zoneOf(true, noSample ? -1 : rng.Below(sampleCount));
      if (noSample) out.shapes += "zone-no-sample ";
      std::pair<int, int> range{0, 127};
      for (const Gen& g : gens)
        if (g.op == kSf2OpKeyRange) range = {g.amount, g.amount2};
      if (range.first <= range.second) keys.push_back(range);
      b.InstrumentZone(gens, mods);
    }
    if (overlapping(keys)) out.shapes += "range-overlap ";
  }
  // Presets: some without zones, many sharing an instrument.
  const int presetCount = rng.OneIn(6) ? rng.Between(20, 48) : rng.Between(1, 10);
  const int shared = rng.Below(instrumentCount);
  int sharedUses = 0;
  for (int p = 0; p < presetCount; ++p) {
    const int bankNumber = rng.OneIn(6) ? 128 : rng.OneIn(8) ? rng.Between(1, 127) : 0;
    b.Preset(Format("Preset %d", p), rng.Between(0, 127), bankNumber);
    if (rng.OneIn(10)) {
      out.shapes += "preset-no-zones ";
      continue;
    }
    if (rng.OneIn(4)) {
      auto [gens, mods] = zoneOf(false, -1);
      b.PresetZone(gens, mods); // global
    }
    const int zones = rng.Between(1, 3);
    for (int z = 0; z < zones; ++z) {
      const int instrument = rng.OneIn(3) ? shared : rng.Below(instrumentCount);
      const bool none = rng.OneIn(20);
      auto [gens, mods] = zoneOf(false, none ? -1 : instrument);
      if (none) out.shapes += "preset-zone-no-instrument ";
      if (!none && instrument == shared && ++sharedUses == 2) out.shapes += "shared-instrument ";
      b.PresetZone(gens, mods);
    }
  }
  out.presets = presetCount;
  out.samples = sampleCount;

  if (!WriteWithSounds(ctx, b.Finish(ctx), sounds, out.bytes)) return out;
  // Zones whose sample or instrument is the list's terminal record or past
  // it, which no writer writes. Their own numbers: the other banks stay.
  SeededNumbers links(seed ^ 0x3C6EF372FE94F82Bull);
  const auto linkNowhere = [&](const char* chunk, int op, int count, const char* shape) {
    const std::size_t at = FindChunk(out.bytes, chunk);
    if (at == 0) return;
    const std::size_t records = ByteReader(out.bytes).GetLe32(at - 4) / 4;
    std::vector<std::size_t> terminal;
    for (std::size_t k = 0; k < records; ++k)
      if (ByteReader(out.bytes).GetLe16(at + 4 * k) == op) terminal.push_back(at + 4 * k);
    if (terminal.empty()) return;
    const std::size_t which = terminal[static_cast<std::size_t>(links.Below(static_cast<int>(terminal.size())))];
    ByteWriter(out.bytes).PutLe16(which + 2, static_cast<std::uint16_t>(count + links.Below(3)));
    out.shapes += shape;
    out.linksPastLists = true;
  };
  if (links.OneIn(10)) linkNowhere("igen", kSf2OpSampleId, sampleCount, "zone-sample-nowhere ");
  if (links.OneIn(10)) linkNowhere("pgen", kSf2OpInstrument, instrumentCount, "zone-instrument-nowhere ");
  // What the writer would not write: links and types of the file's own, and
  // ends past the sample data.
  if (const std::size_t shdr = FindChunk(out.bytes, "shdr"); shdr != 0) {
    ByteWriter w(out.bytes);
    for (const Patch& p : patches) {
      const std::size_t at = shdr + 46 * static_cast<std::size_t>(p.sample) + static_cast<std::size_t>(p.offset);
      if (p.bytes == 2) w.PutLe16(at, p.value);
      else w.PutLe32(at, p.value);
    }
  }
  if (rng.OneIn(5)) {
    AddLowBytes(rng, out.bytes);
    out.shapes += "sm24 ";
  }
  return out;
}


// The first seed of the General MIDI banks' shape whose stereo pairs play
// as one voice, both sides on the same keys; the banks of the seeds below
// never do.
inline constexpr std::uint64_t kStereoVoiceSeeds = 1000000;

// The first seed of the General MIDI banks' shape whose instruments and
// presets carry what users' banks nearly always do: global zones at both
// levels, preset zones that tune, attenuate and pan their instruments and
// narrow their keys and velocities, zones stacked on one key without a
// velocity split, fixed keys and velocities, scale tunings other than 100
// and envelopes that attack, decay and sustain. (Their stereo pairs play
// as one voice too.) The numbers of a stream of their own: the banks of
// the seeds below are the bytes they always were.
inline constexpr std::uint64_t kWholeZoneSeeds = 2000000;

namespace generator {

// Generators of an instrument's global zone, the defaults of its zones:
// ranges none, each other one at most once.
inline std::vector<Gen> InstrumentGlobalGenerators(SeededNumbers& rng, bool kit) {
  std::vector<Gen> gens;
  const auto add = [&](int op, int amount) {
    if (std::none_of(gens.begin(), gens.end(), [&](const Gen& g) { return g.op == op; })) gens.push_back({op, amount});
  };
  const int count = rng.Between(1, 5);
  for (int i = 0; i < count; ++i) {
    switch (rng.Below(11)) {
    case 0: add(kSf2OpFineTune, rng.Between(-50, 50)); break;
    case 1: add(kSf2OpCoarseTune, rng.Between(-12, 12)); break;
    case 2: add(kSf2OpInitialAttenuation, rng.Between(0, 300)); break;
    case 3: add(kSf2OpReleaseVolEnv, rng.Between(-8000, 3000)); break;
    case 4: add(kSf2OpPan, rng.Between(-500, 500)); break;
    case 5: add(kSf2OpSampleModes, kit ? rng.Pick(std::vector<int>{0, 0, 1}) : rng.Pick(std::vector<int>{1, 1, 0, 3})); break;
    case 6: if (!kit) add(kSf2OpOverridingRootKey, rng.Between(30, 90)); break;
    case 7: add(kSf2OpDecayVolEnv, rng.Between(-6000, 1000)), add(kSf2OpSustainVolEnv, rng.Between(0, 1440)); break;
    case 8: add(kSf2OpAttackVolEnv, rng.Between(-12000, -2000)); break;
    case 9: add(kSf2OpScaleTuning, kit ? rng.Pick(std::vector<int>{0, 0, 100}) : rng.Pick(std::vector<int>{100, 50, 0})); break;
    default: add(kSf2OpHoldVolEnv, rng.Between(-12000, -3000)); break;
    }
  }
  return gens;
}

// Generators a preset zone adds to its instrument's (the key and velocity
// ranges narrow them), put among `gens` (ranges first, the instrument
// last); a global zone's too. Tunings and scale tunings stay where their
// sums with the instrument's do not reach their ends.
inline void AddPresetGenerators(SeededNumbers& rng, std::vector<Gen>& gens) {
  const auto has = [&](int op) { return std::any_of(gens.begin(), gens.end(), [&](const Gen& g) { return g.op == op; }); };
  std::size_t ranges = has(kSf2OpKeyRange) ? 1 : 0;
  if (!has(kSf2OpKeyRange) && rng.OneIn(4)) {
    const int low = rng.Between(0, 72);
    gens.insert(gens.begin(), Gen{kSf2OpKeyRange, low, rng.Between(std::min(127, low + 12), 127)});
    ranges = 1;
  }
  if (rng.OneIn(8)) {
    const bool top = rng.OneIn(2);
    gens.insert(gens.begin() + static_cast<std::ptrdiff_t>(ranges),
                top ? Gen{kSf2OpVelRange, rng.Between(1, 110), 127} : Gen{kSf2OpVelRange, 0, rng.Between(100, 126)});
  }
  const auto add = [&](int op, int amount) {
    if (!has(op)) gens.insert(gens.end() - (gens.empty() || gens.back().op != kSf2OpInstrument ? 0 : 1), Gen{op, amount});
  };
  if (rng.OneIn(4)) add(kSf2OpCoarseTune, rng.Between(-12, 12));
  if (rng.OneIn(3)) add(kSf2OpFineTune, rng.Between(-49, 49));
  if (rng.OneIn(4)) add(kSf2OpInitialAttenuation, rng.Between(0, 200));
  if (rng.OneIn(5)) add(kSf2OpPan, rng.Between(-300, 300));
  if (rng.OneIn(6)) add(kSf2OpReleaseVolEnv, rng.Between(-2000, 2000));
  if (rng.OneIn(10)) add(kSf2OpAttackVolEnv, rng.Between(0, 3000));
  if (rng.OneIn(10)) add(kSf2OpSustainVolEnv, rng.Between(0, 400));
  if (rng.OneIn(15)) add(kSf2OpScaleTuning, rng.Between(0, 50));
}

} // namespace generator

// A bank of the shape of a General MIDI bank: a hundred to 250 presets
// (the melodic ones of bank 0 and their variations, kits of bank 128),
// instruments shared among them, many small samples and some long ones,
// kits of one-shot samples of a key each, stereo pairs, loops that end at
// the sample's last point or just before it, zones that cut their samples
// near the ends. A conversion to a family of small banks makes a bank of
// many of its presets, each of a few of its samples.
inline GeneratedSf2 GenerateGmLikeSf2(CallContext& ctx, std::uint64_t seed) {
  using namespace generator;
  SeededNumbers rng(seed ^ 0x5D1F0A3C77E1B2D5ull);
  GeneratedSf2 out;
  BankBuilder b;
  b.bank.header.name = Format("GM-like %llu", static_cast<unsigned long long>(seed));
  static const std::vector<std::uint32_t> rates{22050, 32000, 44100, 44100, 44100, 11025, 16000, 48000, 24000};
  const int sampleCount = rng.Between(20, 120);
  std::vector<std::vector<std::int16_t>> sounds;
  std::vector<int> drums, tones;
  std::uint64_t total = 0;
  const bool romBank = rng.OneIn(20);
  for (int i = 0; i < sampleCount; ++i) {
    // 0 a drum hit, 1 a looped tone, 2 a long one, 3 a few points, 4 one cycle.
    const int kind = rng.OneIn(25) ? 3 : rng.OneIn(12) ? 4 : rng.OneIn(15) ? 2 : rng.Below(2);
    std::uint32_t n = 0;
    switch (kind) {
    case 0: n = static_cast<std::uint32_t>(rng.Between(200, 9000)); break;
    case 1: n = static_cast<std::uint32_t>(rng.Between(300, 30000)); break;
    case 2: n = static_cast<std::uint32_t>(rng.Between(50000, 160000)); break;
    case 3: n = static_cast<std::uint32_t>(rng.Between(1, 16)); break;
    default: n = static_cast<std::uint32_t>(rng.Between(8, 400)); break;
    }
    if (total > 1500000) n = std::min<std::uint32_t>(n, 2000);
    total += n;
    const int len = static_cast<int>(n);
    // Loops end at the last point, one or two before it, or inside; a
    // kit's one-shot samples still hold loop points, as real ones do.
    int loopEnd = len - (rng.OneIn(2) ? 0 : rng.Between(0, 2));
    if (rng.OneIn(5)) loopEnd = rng.Between(0, len);
    loopEnd = std::max(loopEnd, 0);
    int loopStart = kind == 4 ? 0 : std::max(0, loopEnd - rng.Between(1, std::max(1, std::min(len, 4000))));
    if (kind == 3 && rng.OneIn(2)) loopStart = loopEnd = 0;
    out.shapes += kind == 0 ? "drum " : kind == 1 ? "tone " : kind == 2 ? "long " : kind == 3 ? "tiny " : "cycle ";
    b.Sample(Format("S%d", i), n, loopStart, loopEnd);
    Sf2Sample& s = b.bank.samples.back();
    s.rate = rng.Pick(rates);
    s.rootKey = rng.Between(24, 96);
    s.correction = rng.OneIn(3) ? rng.Between(-30, 30) : 0;
    if (romBank && rng.OneIn(10)) {
      s.romFlag = 1;
      out.romSamples = true;
      out.shapes += "rom ";
    }
    sounds.push_back(Points(rng, n));
    (kind == 0 || kind == 3 ? drums : tones).push_back(i);
  }
  // Stereo pairs of neighbours, their sides alike.
  for (int i = 0; i + 1 < sampleCount; ++i) {
    if (!rng.OneIn(8)) continue;
    Sf2Sample& right = b.bank.samples[static_cast<std::size_t>(i)];
    Sf2Sample& left = b.bank.samples[static_cast<std::size_t>(i + 1)];
    right.sampleType = 2, left.sampleType = 3;
    right.link = i + 1, left.link = i;
    left.end = right.end, left.loopStart = right.loopStart, left.loopEnd = right.loopEnd;
    left.rate = right.rate, left.rootKey = right.rootKey, left.correction = right.correction;
    sounds[static_cast<std::size_t>(i + 1)].resize(sounds[static_cast<std::size_t>(i)].size());
    out.shapes += "pair ";
    ++i;
  }
  // Seeds of the stereo voices: more neighbours paired, each left side the
  // right's sound a little quieter and a few points later, as two
  // microphones take one sound.
  const bool stereoVoices = seed >= kStereoVoiceSeeds;
  SeededNumbers stereo(seed ^ 0x2545F4914F6CDD1Dull);
  for (int i = 0; stereoVoices && i + 1 < sampleCount; ++i) {
    Sf2Sample& right = b.bank.samples[static_cast<std::size_t>(i)];
    Sf2Sample& left = b.bank.samples[static_cast<std::size_t>(i + 1)];
    if (right.sampleType != 2 && (right.sampleType != 1 || left.sampleType != 1 || !stereo.OneIn(3))) continue;
    right.sampleType = 2, left.sampleType = 3;
    right.link = i + 1, left.link = i;
    left.loopStart = right.loopStart, left.loopEnd = right.loopEnd;
    left.rate = right.rate, left.rootKey = right.rootKey, left.correction = right.correction;
    const std::vector<std::int16_t>& from = sounds[static_cast<std::size_t>(i)];
    std::vector<std::int16_t>& to = sounds[static_cast<std::size_t>(i + 1)];
    const double gain = stereo.Between(50, 100) / 100.0;
    const std::size_t delay = static_cast<std::size_t>(stereo.Between(0, 3));
    to.assign(from.size(), 0);
    for (std::size_t k = delay; k < from.size(); ++k) to[k] = static_cast<std::int16_t>(std::lround(from[k - delay] * gain));
    out.shapes += "stereo-voice ";
    ++i;
  }
  for (std::size_t i = 0; i < sounds.size(); ++i) b.bank.samples[i].end = static_cast<std::uint32_t>(sounds[i].size());
  if (drums.empty()) drums.push_back(0);
  if (tones.empty()) tones.push_back(0);
  const bool wholeZones = seed >= kWholeZoneSeeds;
  SeededNumbers whole(seed ^ 0x1B873593CC9E2D51ull);
  // Fixed keys and velocities in one bank of four: no family holds them.
  const bool fixedKeys = wholeZones && whole.OneIn(4);
  if (fixedKeys) out.shapes += "fixed-keys ";
  const auto zoneOf = [&](std::vector<Gen> gens, int sample, bool kit) {
    if (!kit && rng.OneIn(3)) gens.push_back({kSf2OpOverridingRootKey, rng.Between(30, 90)});
    if (rng.OneIn(4)) gens.push_back({kSf2OpFineTune, rng.Between(-50, 50)});
    if (rng.OneIn(8)) gens.push_back({kSf2OpCoarseTune, rng.Between(-24, 24)});
    if (rng.OneIn(3)) gens.push_back({kSf2OpInitialAttenuation, rng.Between(0, 400)});
    if (rng.OneIn(3)) gens.push_back({kSf2OpReleaseVolEnv, rng.Between(-8000, 3000)});
    if (rng.OneIn(8)) gens.push_back({kSf2OpStartOffset, rng.Between(0, 200)});
    if (rng.OneIn(8)) gens.push_back({kSf2OpEndOffset, -rng.Between(0, 200)});
    if (rng.OneIn(10)) gens.push_back({kSf2OpEndLoopOffset, rng.Between(-4, 4)});
    if (rng.OneIn(10)) gens.push_back({kSf2OpStartLoopOffset, rng.Between(-4, 4)});
    if (kit && rng.OneIn(4)) gens.push_back({kSf2OpExclusiveClass, rng.Between(1, 3)});
    if (rng.OneIn(6)) gens.push_back({kSf2OpPan, rng.Between(-500, 500)});
    if (wholeZones) {
      // A key of the zone's range for every key, a velocity for every
      // velocity; kits of a scale tuning of none; envelopes that fall to a
      // sustain, or rise slowly.
      if (fixedKeys && whole.OneIn(30)) gens.push_back({kSf2OpKeynum, whole.Between(gens[0].amount, gens[0].amount2)});
      if (fixedKeys && whole.OneIn(30)) gens.push_back({kSf2OpVelocity, whole.Between(1, 127)});
      if (whole.OneIn(kit ? 4 : 12)) gens.push_back({kSf2OpScaleTuning, kit ? 0 : whole.Pick(std::vector<int>{0, 50, 200, 100})});
      if (whole.OneIn(5)) {
        gens.push_back({kSf2OpDecayVolEnv, whole.Between(-6000, 1000)});
        gens.push_back({kSf2OpSustainVolEnv, whole.Between(0, 1440)});
      }
      if (whole.OneIn(8)) gens.push_back({kSf2OpAttackVolEnv, whole.Between(-12000, -1000)});
    }
    gens.push_back({kSf2OpSampleModes, kit ? (rng.OneIn(6) ? 1 : 0) : (rng.OneIn(6) ? rng.Pick(std::vector<int>{0, 3}) : 1)});
    gens.push_back({kSf2OpSampleId, sample});
    return gens;
  };
  // A zone, and in the stereo voices' seeds the zone of its sample's other
  // side beside it, at the same settings, the two panned apart. Under a
  // global zone, a zone leaves some of what the global one sets to it.
  std::vector<Gen> instrumentGlobal;
  const auto addZone = [&](std::vector<Gen> gens) {
    for (const Gen& g : instrumentGlobal)
      if (whole.OneIn(2)) std::erase_if(gens, [&](const Gen& x) { return x.op == g.op; });
    const int sample = gens.back().amount;
    const Sf2Sample& s = b.bank.samples[static_cast<std::size_t>(sample)];
    if (!stereoVoices || (s.sampleType != 2 && s.sampleType != 3)) {
      b.InstrumentZone(gens);
      return;
    }
    // The right side first, as the pair's samples lie.
    std::erase_if(gens, [](const Gen& g) { return g.op == kSf2OpPan; });
    std::vector<Gen> right = gens, left = gens;
    right.back().amount = s.sampleType == 2 ? sample : s.link;
    left.back().amount = s.sampleType == 2 ? s.link : sample;
    right.insert(right.end() - 1, Gen{kSf2OpPan, 500});
    left.insert(left.end() - 1, Gen{kSf2OpPan, -500});
    b.InstrumentZone(right);
    b.InstrumentZone(left);
  };
  // Melodic instruments split over the keys, some with velocity layers,
  // and kits of a key per sample.
  const int instrumentCount = rng.Between(10, 60);
  std::vector<int> kits, melodic;
  for (int i = 0; i < instrumentCount; ++i) {
    const bool kit = rng.OneIn(6);
    b.Instrument(Format("%s%d", kit ? "Kit" : "Ins", i));
    (kit ? kits : melodic).push_back(i);
    instrumentGlobal.clear();
    if (wholeZones && whole.OneIn(2)) {
      instrumentGlobal = InstrumentGlobalGenerators(whole, kit);
      b.InstrumentZone(instrumentGlobal);
    }
    if (kit) {
      const int first = rng.Between(24, 40), keys = rng.Between(6, 50);
      for (int k = first; k < first + keys && k < 128; ++k) {
        if (rng.OneIn(10)) continue;
        addZone(zoneOf({{kSf2OpKeyRange, k, k}}, rng.Pick(drums), true));
        // Two strikes on one key.
        if (wholeZones && whole.OneIn(10)) addZone(zoneOf({{kSf2OpKeyRange, k, k}}, whole.Pick(drums), true));
      }
      continue;
    }
    const int splits = rng.OneIn(3) ? 1 : rng.Between(2, 10);
    const bool layers = rng.OneIn(6);
    int low = 0;
    for (int z = 0; z < splits; ++z) {
      const int high = z + 1 == splits ? 127 : std::min(127, low + rng.Between(3, 24));
      const int sample = rng.Pick(tones);
      if (layers) {
        const int split = rng.Between(40, 100);
        addZone(zoneOf({{kSf2OpKeyRange, low, high}, {kSf2OpVelRange, 0, split}}, sample, false));
        addZone(zoneOf({{kSf2OpKeyRange, low, high}, {kSf2OpVelRange, split + 1, 127}}, rng.Pick(tones), false));
      } else {
        addZone(zoneOf({{kSf2OpKeyRange, low, high}}, sample, false));
        // Two sounds together on the same keys, at every velocity.
        if (wholeZones && whole.OneIn(5)) addZone(zoneOf({{kSf2OpKeyRange, low, high}}, whole.Pick(tones), false));
      }
      if (high == 127) break;
      low = high + 1;
    }
  }
  if (melodic.empty()) melodic.push_back(0);
  if (kits.empty()) kits.push_back(0);
  // Presets: the 128 programs of bank 0 (some left out), variations in
  // other banks, kits in bank 128; each a layer or two of instruments.
  const int presetCount = rng.Between(100, 250);
  static const std::vector<int> kitPrograms{0, 8, 16, 24, 25, 32, 40, 48, 56, 127};
  for (int p = 0; p < presetCount; ++p) {
    const bool kit = p >= presetCount - static_cast<int>(kitPrograms.size()) || rng.OneIn(30);
    const int program = kit ? rng.Pick(kitPrograms) : p % 128;
    const int bankNumber = kit ? 128 : p < 128 ? 0 : rng.Pick(std::vector<int>{1, 8, 16});
    // Some take an earlier preset's name, or it in capitals, as the
    // variations of real banks do: the working files named after them
    // must not meet.
    std::string name = Format("%s %d", kit ? "Kit" : "Prog", p);
    if (p > 0 && rng.OneIn(8)) {
      name = b.bank.presets[static_cast<std::size_t>(rng.Below(p))].name;
      if (rng.OneIn(2)) std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    b.Preset(name, program, bankNumber);
    if (wholeZones && whole.OneIn(3)) {
      std::vector<Gen> global;
      AddPresetGenerators(whole, global);
      if (global.empty()) global.push_back({kSf2OpFineTune, whole.Between(-49, 49)});
      b.PresetZone(global);
    }
    const int layers = kit || !rng.OneIn(5) ? 1 : 2;
    for (int z = 0; z < layers; ++z) {
      std::vector<Gen> gens;
      if (layers == 2) gens.push_back({kSf2OpKeyRange, z == 0 ? 0 : rng.Between(0, 60), z == 0 ? rng.Between(60, 127) : 127});
      if (rng.OneIn(5)) gens.push_back({kSf2OpInitialAttenuation, rng.Between(0, 200)});
      gens.push_back({kSf2OpInstrument, kit ? rng.Pick(kits) : rng.Pick(melodic)});
      if (wholeZones) AddPresetGenerators(whole, gens);
      b.PresetZone(gens);
    }
  }
  out.presets = presetCount;
  out.samples = sampleCount;
  WriteWithSounds(ctx, b.Finish(ctx), sounds, out.bytes);
  return out;
}

namespace generator {

// A name of up to 20 bytes over the whole byte range but NUL: capitals and
// small letters, the characters a file name may not hold, control bytes,
// bytes above 127, leading and trailing blanks, or no name at all.
inline std::string OddName(SeededNumbers& rng, const std::string& plain) {
  switch (rng.Below(6)) {
  case 0: return plain;
  case 1: return "";
  case 2: return std::string(static_cast<std::size_t>(rng.Between(1, 20)), ' ');
  default: break;
  }
  static const std::string kAwkward = "\\/:*?\"<>|.,;'`~!@#$%^&()[]{}=+-_";
  std::string name;
  const int length = rng.OneIn(2) ? 20 : rng.Between(1, 20);
  for (int i = 0; i < length; ++i) {
    switch (rng.Below(5)) {
    case 0: name += static_cast<char>(rng.Between(1, 31)); break;
    case 1: name += static_cast<char>(rng.Between(128, 255)); break;
    case 2: name += kAwkward[static_cast<std::size_t>(rng.Below(static_cast<int>(kAwkward.size())))]; break;
    case 3: name += static_cast<char>(rng.OneIn(2) ? rng.Between('a', 'z') : rng.Between('A', 'Z')); break;
    default: name += i < static_cast<int>(plain.size()) ? plain[static_cast<std::size_t>(i)] : ' '; break;
    }
  }
  if (rng.OneIn(3)) name[0] = ' ';
  return name;
}

} // namespace generator

// A bank of the shapes that press a family's limits: many presets (past
// the hundred a bank holds), many samples, many zones on one key (layers
// stacked, velocity splits of a few steps each), an instrument of a zone
// per key each on its own sample, names of 20 bytes of any character, and
// program and bank numbers of their ends, repeated. Its own seeds: the
// banks of the other generators stay as they were.
inline GeneratedSf2 GenerateWideSf2(CallContext& ctx, std::uint64_t seed) {
  using namespace generator;
  SeededNumbers rng(seed ^ 0xA1C3E5F7092B4D6Full);
  GeneratedSf2 out;
  BankBuilder b;
  b.bank.header.name = OddName(rng, Format("Wide %llu", static_cast<unsigned long long>(seed)));
  static const std::vector<std::uint32_t> rates{44100, 22050, 32000, 48000, 11025, 8000, 96000};
  const bool manyPresets = rng.OneIn(3), manySamples = rng.OneIn(3), layered = rng.OneIn(2), perKey = rng.OneIn(3);
  const bool oddNames = rng.OneIn(2);
  out.shapes += manyPresets ? "many-presets " : "";
  out.shapes += manySamples ? "many-samples " : "";
  out.shapes += layered ? "layers " : "";
  out.shapes += perKey ? "zone-per-key " : "";
  out.shapes += oddNames ? "odd-names " : "";
  const auto name = [&](const std::string& plain) { return oddNames ? OddName(rng, plain) : plain; };
  const int sampleCount = manySamples ? rng.Between(100, 1100) : rng.Between(1, 12);
  std::vector<std::vector<std::int16_t>> sounds;
  for (int i = 0; i < sampleCount; ++i) {
    const std::uint32_t n = static_cast<std::uint32_t>(manySamples ? rng.Between(20, 400) : rng.Between(40, 6000));
    const int loopStart = rng.Between(0, static_cast<int>(n) / 2);
    const int loopEnd = rng.OneIn(4) ? 0 : rng.Between(loopStart + 1, static_cast<int>(n));
    b.Sample(name(Format("S%d", i)), n, loopEnd == 0 ? 0 : loopStart, loopEnd);
    Sf2Sample& s = b.bank.samples.back();
    s.rate = rng.Pick(rates);
    s.rootKey = rng.Between(0, 127);
    sounds.push_back(Points(rng, n));
  }
  const auto loopMode = [&]() { return Gen{kSf2OpSampleModes, rng.OneIn(3) ? 0 : 1}; };
  // Instruments: plain splits, stacks of layers on the same keys, velocity
  // splits, a zone per key.
  const int instrumentCount = rng.Between(1, 8);
  for (int i = 0; i < instrumentCount; ++i) {
    b.Instrument(name(Format("I%d", i)));
    const int kind = perKey && i == 0 ? 0 : layered && rng.OneIn(2) ? 1 + rng.Below(2) : 3;
    if (kind == 0) {
      const int first = rng.Between(0, 40);
      for (int k = first; k < 128; ++k)
        b.InstrumentZone({{kSf2OpKeyRange, k, k}, {kSf2OpOverridingRootKey, k}, loopMode(), {kSf2OpSampleId, k % sampleCount}});
    } else if (kind == 1) {
      const int low = rng.Between(0, 60), high = rng.Between(low, 127), stack = rng.Between(2, 16);
      for (int z = 0; z < stack; ++z)
        b.InstrumentZone({{kSf2OpKeyRange, low, high}, {kSf2OpFineTune, rng.Between(-50, 50)}, loopMode(),
                          {kSf2OpSampleId, rng.Below(sampleCount)}});
    } else if (kind == 2) {
      const int steps = rng.Between(2, 32), low = rng.Between(0, 60), high = rng.Between(low, 127);
      for (int z = 0; z < steps; ++z)
        b.InstrumentZone({{kSf2OpKeyRange, low, high}, {kSf2OpVelRange, 128 * z / steps, 128 * (z + 1) / steps - 1}, loopMode(),
                          {kSf2OpSampleId, rng.Below(sampleCount)}});
    } else {
      const int splits = rng.Between(1, 12);
      int low = 0;
      for (int z = 0; z < splits && low < 128; ++z) {
        const int high = z + 1 == splits ? 127 : std::min(127, low + rng.Between(0, 20));
        b.InstrumentZone({{kSf2OpKeyRange, low, high}, loopMode(), {kSf2OpSampleId, rng.Below(sampleCount)}});
        low = high + 1;
      }
    }
  }
  // Presets: up to 300, programs and banks of their ends and repeated, each
  // of an instrument or a stack of them.
  const int presetCount = manyPresets ? rng.Between(101, 300) : rng.Between(1, 12);
  for (int p = 0; p < presetCount; ++p) {
    const int program = rng.OneIn(4) ? rng.Pick(std::vector<int>{0, 127}) : rng.Between(0, 127);
    const int bankNumber = rng.OneIn(4) ? rng.Pick(std::vector<int>{0, 127, 128}) : rng.OneIn(2) ? 0 : rng.Between(0, 128);
    b.Preset(name(Format("Preset %d", p)), program, bankNumber);
    const int zones = layered && rng.OneIn(3) ? rng.Between(2, 8) : 1;
    for (int z = 0; z < zones; ++z) b.PresetZone({{kSf2OpInstrument, rng.Below(instrumentCount)}});
  }
  out.presets = presetCount;
  out.samples = sampleCount;
  WriteWithSounds(ctx, b.Finish(ctx), sounds, out.bytes);
  return out;
}

} // namespace qorv::sf2test
