// What a SoundFont and the banks made of it play on each key, read from the
// files' bytes by code that shares nothing with QORV's readers and writers
// (only the sample codecs' tables): a SoundFont's presets, instruments and
// samples; a copy of some of its presets with every sample's points made a
// sine of a period of its own, so that a target's key can be told apart by
// its pitch; and every preset of an Emax-I, Emax II, Emulator II,
// Emulator III, IIIX, ESI or Emulator I bank file and of an SP-12 sound
// bank with the pitch of each layer of each key, from its original key,
// tuning, sample rate and the sample's points, and how long and how loud
// the layer plays, from its envelope, level and velocity settings.
//
// Length and level have one model for every family, that of the
// SoundFont the conversions translate from: a note sounds until its
// envelope falls 60 dB below its peak while the key is held (for ever
// where its sustain lies less deep) or its points end (a one-shot played
// at the key's rate); its level is the loudest 50 ms of the points less
// the attenuation and what the velocity takes, the families' velocity
// amounts in percent as the SoundFont translation weighs them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bank/sample_codecs.h"

// Its functions are each test file's own: a file built optimised runs its
// own copies.
namespace qorv::pitchoracle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file's bytes in one read: a General MIDI bank is some 150 MB, which a
// stream iterator takes a byte at a time; empty when the file is missing.
inline Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) return {};
  return bytes;
}

inline std::uint32_t Le(const Bytes& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v * 256 + (at + static_cast<std::size_t>(i) < b.size() ? b[at + static_cast<std::size_t>(i)] : 0);
  return v;
}
inline void PutLe(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline std::string Text(const Bytes& b, std::size_t at, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n && at + i < b.size() && b[at + i] != 0; ++i) s += static_cast<char>(b[at + i]);
  return s;
}

// The curves of a SoundFont modulator source, 0..1 for x of 0..1: linear,
// concave, convex, switch.
inline double Curve(int type, double x) {
  x = std::clamp(x, 0.0, 1.0);
  if (type == 1) return x >= 1 ? 1 : std::min(1.0, -20.0 / 96 * std::log10((1 - x) * (1 - x)));
  if (type == 2) return x <= 0 ? 0 : std::max(0.0, 1 + 20.0 / 96 * std::log10(x * x));
  if (type == 3) return x >= 0.5 ? 1 : 0;
  return x;
}

// The SoundFont operators read here.
inline constexpr int kOpCoarse = 51, kOpFine = 52, kOpScale = 56, kOpRoot = 58, kOpKeys = 43, kOpInstrument = 41,
                     kOpSample = 53, kOpModes = 54, kOpVelocities = 44, kOpAttenuation = 48, kOpDelay = 33, kOpAttack = 34,
                     kOpHold = 35, kOpDecay = 36, kOpSustain = 37, kOpKeyToHold = 39, kOpKeyToDecay = 40, kOpPan = 17,
                     kOpExclusiveClass = 57, kOpFixedKey = 46, kOpFixedVelocity = 47;

// A modulator record: its source, destination, amount, amount source and
// transform.
struct ModulatorRecord {
  int source = 0, destination = 0, amount = 0, amountSource = 0, transform = 0;
};
inline ModulatorRecord ReadModulator(const Bytes& m) {
  return {static_cast<int>(Le(m, 0, 2)), static_cast<int>(Le(m, 2, 2)), static_cast<std::int16_t>(Le(m, 4, 2)),
          static_cast<int>(Le(m, 6, 2)), static_cast<int>(Le(m, 8, 2))};
}
// The format's default modulator that acts on the level with the velocity
// (the controllers' ones are left where a player leaves them at full).
inline std::vector<ModulatorRecord> DefaultLevelModulators() { return {{0x0502, 48, 960, 0, 0}}; }
// The modulators of the top list, each in place of an identical one of the
// base.
inline std::vector<ModulatorRecord> Over(std::vector<ModulatorRecord> base, const std::vector<ModulatorRecord>& top) {
  for (const ModulatorRecord& m : top) {
    bool replaced = false;
    for (ModulatorRecord& b : base)
      if (b.source == m.source && b.destination == m.destination && b.amountSource == m.amountSource && b.transform == m.transform)
        b = m, replaced = true;
    if (!replaced) base.push_back(m);
  }
  return base;
}
// The value 0..1 of a modulator source at the velocity: the velocity's and
// no controller's; -1 for any other, which is left where it is.
inline double SourceAt(int source, int velocity) {
  if ((source & 0x80) != 0) return -1;
  const int index = source & 0x7F;
  double x = 0;
  if (index == 0) return 1;
  if (index == 2) x = velocity / 127.0;
  else return -1;
  if ((source & 0x100) != 0) x = 1 - x;
  if ((source & 0x200) != 0) x = 2 * x - 1;
  return (source & 0x200) != 0 ? x : Curve(source >> 10, x);
}
// What a modulator adds to the attenuation at the velocity, in centibels.
inline double ModulatedAttenuation(const ModulatorRecord& m, int velocity) {
  if (m.destination != 48) return 0;
  const double a = SourceAt(m.source, velocity), b = m.amountSource == 0 ? 1 : SourceAt(m.amountSource, velocity);
  return a < 0 || b < 0 ? 0 : m.amount * a * b;
}

// What the readers measure: the pitch (of the sines of a copy), the length
// and level, or both.
enum Measures : int { kPitch = 1, kSound = 2, kBoth = 3 };

inline constexpr double kForever = std::numeric_limits<double>::infinity();
inline constexpr double kSilent = -std::numeric_limits<double>::infinity();

// The level of points at a rate in dB of full scale, as they sound played at
// another rate: the mean power of their loudest 50 ms of the time they are
// played in, for played rates of 1/256 to 256 times their own in half
// octaves. Points that play shorter are heard as 50 ms: a one-shot's rest
// is silent (so that silent points around a click do not change its
// level), a loop (its first point to the one after its last) plays on,
// and points after it are not heard: a window may lie across the loop's
// end and its next pass. A loop is heard alone too, once the points before
// it have passed.
// The most of power(at + span) - power(at) over the starts `at` from
// `first` to `last`, for a running sum of powers `power`: starts `stride`
// apart, then the stretches on both sides of the three loudest of them,
// by halves, wherever their points (from a stretch's first start to its
// last one's end) could hold a run louder by a part in 200 (0.02 dB).
// Starts a stride apart alone missed a sound's loudest by up to 0.2 dB, at
// another part of it on each side of a comparison: a conversion that
// played the source's points read 0.19 dB louder over one span.
template <typename Power>
inline double LoudestSpan(const Power& power, std::size_t first, std::size_t last, std::size_t span, std::size_t stride) {
  const auto run = [&](std::size_t at) { return power(at + span) - power(at); };
  stride = std::max<std::size_t>(1, stride);
  // The three loudest starts (their runs' power and place), loudest first.
  double most[3] = {-1, -1, -1};
  std::size_t place[3] = {first, first, first};
  for (std::size_t at = first;; at = std::min(last, at + stride)) {
    const double heard = run(at);
    if (heard > most[2]) {
      int i = 2;
      for (; i > 0 && heard > most[i - 1]; --i) most[i] = most[i - 1], place[i] = place[i - 1];
      most[i] = heard, place[i] = at;
    }
    if (at >= last) break;
  }
  double loudest = std::max(0.0, most[0]);
  thread_local std::vector<std::pair<std::size_t, std::size_t>> open;
  open.clear();
  for (int i = 0; i < 3; ++i) {
    if (most[i] < 0) continue;
    const std::size_t at = place[i];
    // The starts before and after it: `last` lies less than a stride past the one before it.
    if (at > first) open.emplace_back(at == last ? last - ((last - first - 1) % stride + 1) : at - stride, at);
    if (at < last) open.emplace_back(at, std::min(last, at + stride));
  }
  const std::size_t finest = std::max<std::size_t>(1, span / 200);
  while (!open.empty()) {
    const auto [from, to] = open.back();
    open.pop_back();
    if (to - from <= finest || power(to + span) - power(from) <= loudest * (1 + 1.0 / 200)) continue;
    const std::size_t middle = from + (to - from) / 2;
    loudest = std::max(loudest, run(middle));
    open.emplace_back(from, middle);
    open.emplace_back(middle, to);
  }
  return loudest;
}

struct Loudness {
  std::array<double, 33> db;
  double At(double factor) const {
    const double step = std::clamp(2 * std::log2(std::max(1e-9, factor)), -16.0, 16.0) + 16;
    const std::size_t below = std::min<std::size_t>(31, static_cast<std::size_t>(step));
    const double part = step - static_cast<double>(below);
    if (db[below] == kSilent || db[below + 1] == kSilent) return part < 0.5 ? db[below] : db[below + 1];
    return db[below] + part * (db[below + 1] - db[below]);
  }
};
// The running sums of the points' power, in a buffer kept between calls:
// a fresh one for each sample of a whole bank had the sanitizers'
// allocator map and fault in new pages every time, a sixth of a
// conversion case's time.
template <typename Point>
inline const std::vector<double>& PowerSums(const Point* points, std::size_t n) {
  thread_local std::vector<double> sums;
  sums.resize(n + 1);
  sums[0] = 0;
  for (std::size_t i = 0; i < n; ++i) sums[i + 1] = sums[i] + static_cast<double>(points[i]) * points[i];
  return sums;
}
// The level in dB of full scale of the loudest `whole` points heard of n
// points of running power sums `sums`, looped from `from` to `to` where
// `looped`; from every start where `everyStart`.
inline double LoudestDb(const std::vector<double>& sums, std::size_t n, bool looped, std::size_t from, std::size_t to,
                        std::size_t whole, bool everyStart = false) {
  // While the key is held a loop's points after its end are not heard.
  const std::size_t heard = looped ? to : n;
  const std::size_t window = std::min(whole, heard);
  // Starts a fifth of a window apart, no more than 4,000 of them, and
  // finer where a louder run may lie between (LoudestSpan).
  const std::size_t stride = everyStart ? 1 : std::max<std::size_t>({1, window / 5, heard / 4000});
  double loudest = LoudestSpan([&](std::size_t i) { return sums[i]; }, 0, heard - window, window, stride);
  if (looped) {
    const std::size_t length = to - from;
    const double pass = sums[to] - sums[from];
    // The power of the first i points played: the loop's passes after
    // its end.
    const auto played = [&](std::size_t i) {
      if (i <= to) return sums[i];
      const std::size_t rest = i - to;
      return sums[to] + static_cast<double>(rest / length) * pass + sums[from + rest % length] - sums[from];
    };
    // A window from any point on, across the loop's end into its next
    // pass: the loop plays on while the key is held.
    const std::size_t across = everyStart ? 1 : std::max<std::size_t>({1, std::min(whole, to) / 5, to / 4000});
    loudest = std::max(loudest, LoudestSpan(played, 0, to - 1, whole, across));
    // While the key is held the loop plays on alone, however long the
    // points before it last.
    if (whole >= length) loudest = std::max(loudest, pass * static_cast<double>(whole) / static_cast<double>(length));
  }
  return loudest <= 0 ? kSilent : 10 * std::log10(loudest / static_cast<double>(whole) / (32768.0 * 32768.0));
}
// How many points 50 ms holds of points at a rate played at `factor` times it.
inline std::size_t WindowPoints(double rate, double factor) {
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(rate * 0.05 * factor)));
}
template <typename Point>
inline Loudness LoudnessOf(const Point* points, std::size_t n, double rate, std::int64_t loopFrom = -1, std::int64_t loopTo = -1) {
  Loudness out;
  out.db.fill(kSilent);
  if (n == 0) return out;
  const std::vector<double>& sums = PowerSums(points, n);
  const bool looped = loopFrom >= 0 && loopTo > loopFrom && loopTo <= static_cast<std::int64_t>(n);
  const auto from = static_cast<std::size_t>(std::max<std::int64_t>(loopFrom, 0)), to = static_cast<std::size_t>(std::max<std::int64_t>(loopTo, 0));
  for (int step = -16; step <= 16; ++step)
    out.db[static_cast<std::size_t>(step + 16)] = LoudestDb(sums, n, looped, from, to, WindowPoints(rate, std::pow(2.0, step / 2.0)));
  return out;
}
// The most of `most` and value(i) for i from first to last, where bound(a,
// b) less `margin` is at least value(i) for every i from a to b: the first
// value of each run of a few is read, then the values of every run whose
// bound lies above the most found. The most is the one every value read
// gives.
template <typename Value, typename Bound>
inline double MostOf(std::size_t first, std::size_t last, double most, double margin, const Value& value, const Bound& bound) {
  constexpr std::size_t kRun = 32;
  for (std::size_t at = first;; at += kRun) {
    most = std::max(most, value(at));
    if (last - at < kRun) break;
  }
  for (std::size_t at = first;; at += kRun) {
    const std::size_t end = last - at < kRun ? last : at + kRun - 1;
    if (bound(at, end) + margin > most)
      for (std::size_t i = at; i <= end; ++i) most = std::max(most, value(i));
    if (end == last) break;
  }
  return most;
}
// The level in dB of full scale of the loudest `span` points heard (as
// LoudestDb), over part-points: a point counts by the part of it inside the
// span, from any start, so that points at two rates are heard over the same
// time (rounded to whole points each side, about 27 points read up to a
// point apart, 0.3 dB on a burst).
inline double LoudestPartDb(const std::vector<double>& sums, std::size_t n, bool looped, std::size_t from, std::size_t to,
                            double span) {
  const std::size_t heard = looped ? to : n, length = to - from;
  const double pass = looped ? sums[to] - sums[from] : 0;
  // A loop plays on while the key is held; points played once end.
  const double window = looped ? span : std::min(span, static_cast<double>(heard));
  const double lastStart = looped ? static_cast<double>(to - 1) : static_cast<double>(heard) - window;
  const auto pastEnd = [&](std::size_t passes, std::size_t rest) {
    return sums[to] + static_cast<double>(passes) * pass + sums[from + rest] - sums[from];
  };
  // The power played up to the points past a loop's end that the spans
  // below end on, from about a window on (as many as there are starts),
  // worked out once and without a division a point: the passes are counted
  // on as the points go. The same values as one by one.
  const std::size_t reach = lastStart < 0 ? 0 : static_cast<std::size_t>(lastStart + window) + 3;
  const auto whole = static_cast<std::size_t>(window);
  const std::size_t lateFrom = std::max(to + 1, whole - std::min<std::size_t>(3, whole));
  thread_local std::vector<double> late;
  late.clear();
  if (looped && reach >= lateFrom) {
    late.resize(reach - lateFrom + 1);
    std::size_t passes = (lateFrom - to) / length, rest = (lateFrom - to) % length;
    for (double& p : late) {
      p = pastEnd(passes, rest);
      if (++rest == length) rest = 0, ++passes;
    }
  }
  // (Read through plain pointers: the thread's buffer and the sums are
  // looked up once, not at every point.)
  const double* const early = sums.data();
  const double* const later = late.data();
  const std::size_t lateCount = late.size();
  const auto played = [=](std::size_t i) {
    if (i <= heard) return early[i];
    if (!looped) return early[heard];
    if (i - lateFrom < lateCount) return later[i - lateFrom];
    return pastEnd((i - to) / length, (i - to) % length);
  };
  const auto playedTo = [&](double x) {
    const auto i = static_cast<std::size_t>(std::max(0.0, x));
    return played(i) + (std::max(0.0, x) - static_cast<double>(i)) * (played(i + 1) - played(i));
  };
  const auto from0 = [&](double start) { return playedTo(start + window) - playedTo(start); };
  // The power played up to a point grows with it, so the spans of a run of
  // starts (or ends) hold no more than the points from the first start to
  // the last end; runs that could hold no louder span are passed over
  // (MostOf). The bounds reach a point further on each side, and the margin
  // is some millions of the roundings of the sums they are taken from.
  double loudest = 0;
  if (lastStart >= 0) {
    const auto lastAt = static_cast<std::size_t>(lastStart);
    const double margin = 1e-9 * std::abs(played(reach));
    // The power heard is straight between starts on a point and spans
    // ending on one (played up to a start on a point is its own value).
    loudest = MostOf(
        0, lastAt, loudest, margin, [&](std::size_t at) { return playedTo(static_cast<double>(at) + window) - played(at); },
        [&](std::size_t a, std::size_t b) {
          return played(static_cast<std::size_t>(static_cast<double>(b) + window) + 2) - played(a > 0 ? a - 1 : 0);
        });
    const auto firstEnd = static_cast<std::size_t>(std::ceil(window));
    const auto endsIn = [&](std::size_t end) { return static_cast<double>(end) - window <= lastStart; };
    if (endsIn(firstEnd)) {
      auto lastEnd = std::max(firstEnd, static_cast<std::size_t>(lastStart + window));
      while (lastEnd > firstEnd && !endsIn(lastEnd)) --lastEnd;
      while (endsIn(lastEnd + 1)) ++lastEnd;
      loudest = MostOf(
          firstEnd, lastEnd, loudest, margin, [&](std::size_t end) { return from0(static_cast<double>(end) - window); },
          [&](std::size_t a, std::size_t b) {
            const double before = static_cast<double>(a) - window - 2;
            return played(b + 2) - (before <= 0 ? 0.0 : played(static_cast<std::size_t>(before)));
          });
    }
  }
  if (looped && span >= static_cast<double>(length)) loudest = std::max(loudest, pass * span / static_cast<double>(length));
  return loudest <= 0 ? kSilent : 10 * std::log10(loudest / span / (32768.0 * 32768.0));
}
// Whether points played at `factor` times their rate lie beyond the half
// octaves of a Loudness (8 octaves either way), which reads them as at its
// last: a burst before a silent loop played 8.6 octaves up read 1.76 dB
// louder than its 50 ms there.
inline bool BeyondLoudness(double factor) { return !(factor >= 1.0 / 256 && factor <= 256); }
// WindowDb of n points of running power sums `sums`.
inline double SumsWindowDb(const std::vector<double>& sums, std::size_t n, double rate, double factor, std::int64_t loopFrom,
                           std::int64_t loopTo) {
  if (n == 0) return kSilent;
  const bool looped = loopFrom >= 0 && loopTo > loopFrom && loopTo <= static_cast<std::int64_t>(n);
  const auto from = static_cast<std::size_t>(std::max<std::int64_t>(loopFrom, 0)), to = static_cast<std::size_t>(std::max<std::int64_t>(loopTo, 0));
  return LoudestPartDb(sums, n, looped, from, to, rate * 0.05 * (factor > 0 ? factor : 1.0 / 256));
}
// The level of the same points played at `factor` times their rate, over
// the 50 ms they play at it, sought from every start: where level against
// window is not straight between the half octaves of a Loudness, its
// reading lies off this one (a short one-shot up to 0.4 dB, a loop shorter
// than 50 ms far below its rate up to 3 dB); and beyond them it reads what
// they do not.
template <typename Point>
inline double WindowDb(const Point* points, std::size_t n, double rate, double factor, std::int64_t loopFrom = -1,
                       std::int64_t loopTo = -1) {
  if (n == 0) return kSilent;
  return SumsWindowDb(PowerSums(points, n), n, rate, factor, loopFrom, loopTo);
}
// The points a layer plays, kept to read its level at its own window.
struct HeardPoints {
  std::vector<std::int16_t> points;
  double rate = 0;
  std::int64_t loopFrom = -1, loopTo = -1;
  double DbAt(double factor) const { return WindowDb(points.data(), points.size(), rate, factor, loopFrom, loopTo); }
};
// Their DbAt, the running sums of their power kept for the last few points
// read: every key they play is read over its own 50 ms, and the sums of all
// of them again at each key, with the zone's points read again from the
// file, took an eighth of the generated banks' Sound cases. The same values.
inline double KeptDbAt(const std::shared_ptr<const HeardPoints>& h, double factor) {
  struct Kept {
    std::shared_ptr<const HeardPoints> heard;
    std::vector<double> sums;
  };
  thread_local std::array<Kept, 8> kept;
  thread_local std::size_t next = 0;
  auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.heard == h; });
  if (it == kept.end()) {
    it = kept.begin() + static_cast<std::ptrdiff_t>(next++ % kept.size());
    it->heard = h;
    const std::vector<double>& sums = PowerSums(h->points.data(), h->points.size());
    it->sums.assign(sums.begin(), sums.end());
  }
  return SumsWindowDb(it->sums, h->points.size(), h->rate, factor, h->loopFrom, h->loopTo);
}

// The records of a SoundFont's pdta chunk as they lie there, and where its
// points lie.
struct Sf2Records {
  struct Header {
    Bytes bytes;   // the record as stored
    int firstBag;  // its first bag
  };
  std::vector<Header> presets, instruments; // with the terminal record
  std::vector<std::pair<int, int>> presetBags, instrumentBags;               // first generator, first modulator
  std::vector<std::pair<int, int>> presetGens, instrumentGens;               // operator, amount (16 bits)
  std::vector<Bytes> presetMods, instrumentMods;                            // 10 bytes each
  struct Sample {
    std::string name;
    std::uint32_t start, end, loopStart, loopEnd, rate;
    int root, correction, link, type;
  };
  std::vector<Sample> samples; // without the terminal record
  std::vector<Loudness> loudness, loopedLoudness; // of each sample's points, played once and looped
  std::size_t pointsAt = 0;    // the smpl chunk's points
  std::size_t pointsEnd = 0;   // and their end
  bool ok = false;
};



inline Sf2Records ReadSf2Records(const Bytes& b, Measures measures = kBoth) {
  Sf2Records f;
  std::map<std::string, std::pair<std::size_t, std::size_t>> chunks;
  const auto walk = [&](auto& self, std::size_t at, std::size_t end) -> void {
    while (at + 8 <= end && at + 8 <= b.size()) {
      const std::string id = Text(b, at, 4);
      const std::size_t size = Le(b, at + 4, 4);
      if (id == "LIST") self(self, at + 12, at + 8 + size);
      else chunks[id] = {at + 8, size};
      at += 8 + size + (size & 1);
    }
  };
  if (b.size() < 12 || Text(b, 0, 4) != "RIFF") return f;
  walk(walk, 12, b.size());
  for (const char* c : {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr", "smpl"})
    if (!chunks.contains(c)) return f;
  const auto headers = [&](const char* id, std::size_t size, std::size_t bagAt) {
    std::vector<Sf2Records::Header> out;
    const auto [at, n] = chunks[id];
    for (std::size_t i = 0; i + size <= n; i += size)
      out.push_back({Bytes(b.begin() + static_cast<std::ptrdiff_t>(at + i), b.begin() + static_cast<std::ptrdiff_t>(at + i + size)),
                     static_cast<int>(Le(b, at + i + bagAt, 2))});
    return out;
  };
  const auto pairs = [&](const char* id, bool signedSecond) {
    std::vector<std::pair<int, int>> out;
    const auto [at, n] = chunks[id];
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
      const int second = static_cast<int>(Le(b, at + i + 2, 2));
      out.emplace_back(static_cast<int>(Le(b, at + i, 2)), signedSecond ? static_cast<std::int16_t>(second) : second);
    }
    return out;
  };
  const auto mods = [&](const char* id) {
    std::vector<Bytes> out;
    const auto [at, n] = chunks[id];
    for (std::size_t i = 0; i + 10 <= n; i += 10)
      out.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(at + i), b.begin() + static_cast<std::ptrdiff_t>(at + i + 10));
    return out;
  };
  f.presets = headers("phdr", 38, 24);
  f.instruments = headers("inst", 22, 20);
  f.presetBags = pairs("pbag", false);
  f.instrumentBags = pairs("ibag", false);
  f.presetGens = pairs("pgen", true);
  f.instrumentGens = pairs("igen", true);
  f.presetMods = mods("pmod");
  f.instrumentMods = mods("imod");
  const auto [at, n] = chunks["shdr"];
  for (std::size_t i = 0; i + 2 * 46 <= n; i += 46)
    f.samples.push_back({Text(b, at + i, 20), Le(b, at + i + 20, 4), Le(b, at + i + 24, 4), Le(b, at + i + 28, 4),
                         Le(b, at + i + 32, 4), Le(b, at + i + 36, 4), static_cast<int>(b[at + i + 40]),
                         static_cast<std::int8_t>(b[at + i + 41]), static_cast<int>(Le(b, at + i + 42, 2)),
                         static_cast<int>(Le(b, at + i + 44, 2))});
  f.pointsAt = chunks["smpl"].first;
  const std::size_t pointsEnd = std::min(b.size(), f.pointsAt + chunks["smpl"].second);
  f.pointsEnd = pointsEnd;
  std::vector<std::int16_t> points; // of one sample at a time, its room kept
  for (const Sf2Records::Sample& x : f.samples) {
    if ((measures & kSound) == 0) {
      f.loudness.push_back(Loudness{});
      f.loopedLoudness.push_back(Loudness{});
      continue;
    }
    points.clear();
    for (std::size_t at = f.pointsAt + 2 * std::size_t{x.start}; at + 1 < pointsEnd && at < f.pointsAt + 2 * std::size_t{x.end}; at += 2)
      points.push_back(static_cast<std::int16_t>(Le(b, at, 2)));
    f.loudness.push_back(LoudnessOf(points.data(), points.size(), x.rate));
    f.loopedLoudness.push_back(LoudnessOf(points.data(), points.size(), x.rate, static_cast<std::int64_t>(x.loopStart) - x.start,
                                          static_cast<std::int64_t>(x.loopEnd) - x.start));
  }
  f.ok = !f.presets.empty() && !f.instruments.empty();
  return f;
}

inline std::string PresetName(const Sf2Records& f, std::size_t preset) { return Text(f.presets[preset].bytes, 0, 20); }

// The period in points of the sine that sample n of a copy holds: one of
// its own, a sixth of a short sample at most, and a whole part of its loop,
// so that the loop plays the sine on; a stereo pair's sides share the one
// of the smaller number.
inline double SinePeriod(const std::vector<Sf2Records::Sample>& samples, int n) {
  const Sf2Records::Sample& own = samples[static_cast<std::size_t>(n)];
  const auto link = static_cast<std::size_t>(own.link);
  if (own.type != 1 && own.link < n && samples[link].link == n && samples[link].type != 1) return SinePeriod(samples, own.link);
  const double base = std::min(60 + (n * 37) % 140, std::max(4, static_cast<int>((own.end - own.start) / 6)));
  const double loop = static_cast<double>(own.loopEnd) - own.loopStart;
  if (own.loopEnd <= own.loopStart || own.loopEnd > own.end || loop < 4) return base;
  return loop / std::max(1.0, std::round(loop / base));
}

// A SoundFont of the named presets of another (each name the whole name),
// their instruments and samples as they were, every sample's points a sine
// of the SinePeriod of its number in the copy; or, given the bytes of the
// file the records were read from, its points as they were.
inline Bytes SineCopy(const Sf2Records& f, const std::vector<std::string>& names, const Bytes* file = nullptr) {
  std::vector<std::size_t> presets;
  for (std::size_t p = 0; p + 1 < f.presets.size(); ++p)
    if (std::find(names.begin(), names.end(), PresetName(f, p)) != names.end()) presets.push_back(p);
  std::map<int, int> instrumentOf, sampleOf;
  const auto gensOf = [](const std::vector<std::pair<int, int>>& bags, int bag) {
    return std::pair<int, int>{bags[static_cast<std::size_t>(bag)].first, bags[static_cast<std::size_t>(bag) + 1].first};
  };
  for (std::size_t p : presets)
    for (int z = f.presets[p].firstBag; z < f.presets[p + 1].firstBag; ++z) {
      const auto [g0, g1] = gensOf(f.presetBags, z);
      for (int g = g0; g < g1; ++g)
        if (f.presetGens[static_cast<std::size_t>(g)].first == kOpInstrument) instrumentOf[f.presetGens[static_cast<std::size_t>(g)].second & 0xFFFF] = 0;
    }
  int next = 0;
  for (auto& [i, to] : instrumentOf) to = next++;
  std::set<int> used;
  for (const auto& [i, to] : instrumentOf)
    for (int z = f.instruments[static_cast<std::size_t>(i)].firstBag; z < f.instruments[static_cast<std::size_t>(i) + 1].firstBag; ++z) {
      const auto [g0, g1] = gensOf(f.instrumentBags, z);
      for (int g = g0; g < g1; ++g)
        if (f.instrumentGens[static_cast<std::size_t>(g)].first == kOpSample) {
          int s = f.instrumentGens[static_cast<std::size_t>(g)].second & 0xFFFF;
          // The linked sample comes along.
          while (s < static_cast<int>(f.samples.size()) && used.insert(s).second && f.samples[static_cast<std::size_t>(s)].type != 1)
            s = f.samples[static_cast<std::size_t>(s)].link;
        }
    }
  next = 0;
  for (int s : used) sampleOf[s] = next++;
  // The lists: headers, bags, generators and modulators of the items kept.
  Bytes phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr, smpl;
  const auto items = [&](const std::vector<Sf2Records::Header>& headers, const std::vector<std::size_t>& kept,
                         const std::vector<std::pair<int, int>>& bags, const std::vector<std::pair<int, int>>& gens,
                         const std::vector<Bytes>& mods, std::size_t bagAt, int linkOp, const std::map<int, int>& linkTo,
                         Bytes& hdr, Bytes& bag, Bytes& gen, Bytes& mod) {
    int bagCount = 0, genCount = 0, modCount = 0;
    for (std::size_t i : kept) {
      Bytes h = headers[i].bytes;
      h[bagAt] = static_cast<std::uint8_t>(bagCount), h[bagAt + 1] = static_cast<std::uint8_t>(bagCount >> 8);
      hdr.insert(hdr.end(), h.begin(), h.end());
      for (int z = headers[i].firstBag; z < headers[i + 1].firstBag; ++z, ++bagCount) {
        PutLe(bag, static_cast<std::uint32_t>(genCount), 2);
        PutLe(bag, static_cast<std::uint32_t>(modCount), 2);
        const auto [g0, g1] = gensOf(bags, z);
        for (int g = g0; g < g1; ++g, ++genCount) {
          const auto [op, amount] = gens[static_cast<std::size_t>(g)];
          PutLe(gen, static_cast<std::uint32_t>(op), 2);
          PutLe(gen, static_cast<std::uint32_t>(op == linkOp ? linkTo.at(amount & 0xFFFF) : amount) & 0xFFFF, 2);
        }
        for (int m = bags[static_cast<std::size_t>(z)].second; m < bags[static_cast<std::size_t>(z) + 1].second; ++m, ++modCount)
          mod.insert(mod.end(), mods[static_cast<std::size_t>(m)].begin(), mods[static_cast<std::size_t>(m)].end());
      }
    }
    Bytes terminal = headers.back().bytes;
    terminal[bagAt] = static_cast<std::uint8_t>(bagCount), terminal[bagAt + 1] = static_cast<std::uint8_t>(bagCount >> 8);
    hdr.insert(hdr.end(), terminal.begin(), terminal.end());
    PutLe(bag, static_cast<std::uint32_t>(genCount), 2);
    PutLe(bag, static_cast<std::uint32_t>(modCount), 2);
    PutLe(gen, 0, 4);
    mod.insert(mod.end(), 10, 0);
  };
  std::vector<std::size_t> instruments;
  for (const auto& [i, to] : instrumentOf) instruments.push_back(static_cast<std::size_t>(i));
  items(f.presets, presets, f.presetBags, f.presetGens, f.presetMods, 24, kOpInstrument, instrumentOf, phdr, pbag, pgen, pmod);
  items(f.instruments, instruments, f.instrumentBags, f.instrumentGens, f.instrumentMods, 20, kOpSample, sampleOf, inst, ibag,
        igen, imod);
  std::vector<Sf2Records::Sample> copied;
  std::uint32_t at = 0;
  std::vector<std::uint32_t> from;
  for (const auto& [s, to] : sampleOf) {
    Sf2Records::Sample x = f.samples[static_cast<std::size_t>(s)];
    from.push_back(x.start);
    const std::uint32_t points = x.end - x.start;
    x.loopStart = at + x.loopStart - x.start;
    x.loopEnd = at + x.loopEnd - x.start;
    x.start = at;
    x.end = at + points;
    x.link = sampleOf.contains(x.link) ? sampleOf[x.link] : 0;
    copied.push_back(x);
    at += points + 46;
  }
  // The points are the most of the copy: its lists are laid out at their
  // final sizes, each copied once.
  smpl.reserve(2 * std::size_t{at});
  for (std::size_t n = 0; n < copied.size(); ++n) {
    const Sf2Records::Sample& x = copied[n];
    const double period = SinePeriod(copied, static_cast<int>(n));
    for (std::uint32_t i = 0; i < x.end - x.start + 46; ++i) {
      const double v = i < x.end - x.start ? 12000 * std::sin(2 * 3.14159265358979 * i / period) : 0;
      const std::size_t at = f.pointsAt + 2 * (std::size_t{from[n]} + i);
      const std::uint32_t own = i < x.end - x.start && file != nullptr && at + 1 < f.pointsEnd ? Le(*file, at, 2) : 0;
      PutLe(smpl, file != nullptr ? own : static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))), 2);
    }
    Bytes name(20, 0);
    std::copy_n(x.name.begin(), std::min<std::size_t>(x.name.size(), 19), name.begin());
    shdr.insert(shdr.end(), name.begin(), name.end());
    for (std::uint32_t v : {x.start, x.end, x.loopStart, x.loopEnd, x.rate}) PutLe(shdr, v, 4);
    shdr.push_back(static_cast<std::uint8_t>(x.root));
    shdr.push_back(static_cast<std::uint8_t>(x.correction));
    PutLe(shdr, static_cast<std::uint32_t>(x.link), 2);
    PutLe(shdr, static_cast<std::uint32_t>(x.type), 2);
  }
  shdr.insert(shdr.end(), 46, 0);
  std::copy_n("EOS", 3, shdr.end() - 46);
  const auto chunk = [](const char* id, const Bytes& data) {
    Bytes c(id, id + 4);
    PutLe(c, static_cast<std::uint32_t>(data.size()), 4);
    c.insert(c.end(), data.begin(), data.end());
    if (data.size() & 1) c.push_back(0);
    return c;
  };
  const auto list = [&](const char* id, const std::vector<Bytes>& parts) {
    Bytes body(id, id + 4);
    for (const Bytes& p : parts) body.insert(body.end(), p.begin(), p.end());
    return chunk("LIST", body);
  };
  Bytes ifil;
  PutLe(ifil, 2, 2);
  PutLe(ifil, 1, 2);
  const std::string bankName = "Sine copy";
  const Bytes info = list("INFO", {chunk("ifil", ifil), chunk("isng", Bytes{'E', 'M', 'U', '8', '0', '0', '0', 0}),
                                   chunk("INAM", Bytes(bankName.c_str(), bankName.c_str() + bankName.size() + 1))});
  const Bytes pdta = list("pdta", {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", pmod), chunk("pgen", pgen),
                                   chunk("inst", inst), chunk("ibag", ibag), chunk("imod", imod), chunk("igen", igen),
                                   chunk("shdr", shdr)});
  // chunk("RIFF", "sfbk" + info + list("sdta", {chunk("smpl", smpl)}) + pdta), written in place.
  const std::size_t points = 8 + smpl.size() + (smpl.size() & 1), sdta = 12 + points;
  const std::size_t body = 4 + info.size() + sdta + pdta.size();
  Bytes riff;
  riff.reserve(8 + body + (body & 1));
  const auto head = [&riff](const char* id, std::size_t size) {
    riff.insert(riff.end(), id, id + 4);
    PutLe(riff, static_cast<std::uint32_t>(size), 4);
  };
  head("RIFF", body);
  riff.insert(riff.end(), {'s', 'f', 'b', 'k'});
  riff.insert(riff.end(), info.begin(), info.end());
  head("LIST", 4 + points);
  riff.insert(riff.end(), {'s', 'd', 't', 'a'});
  head("smpl", smpl.size());
  riff.insert(riff.end(), smpl.begin(), smpl.end());
  if (smpl.size() & 1) riff.push_back(0);
  riff.insert(riff.end(), pdta.begin(), pdta.end());
  if (body & 1) riff.push_back(0);
  return riff;
}

// The two velocities at which levels are judged.
inline constexpr std::array<int, 2> kVelocities{127, 100};

// The level scale of the internal bank: a level in percent as the
// attenuation in dB its curve gives, with the maximum 96 or 144.
inline double LevelToAttenuation(double level, int maximum) {
  static constexpr std::array<double, 11> kLevels{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  const std::array<double, 11> att{static_cast<double>(maximum), 85, 50, 36, 28, 20, 15, 10, 7, 4, 0};
  level = std::clamp(level, 0.0, 100.0);
  for (std::size_t i = 0; i + 1 < kLevels.size(); ++i)
    if (level <= kLevels[i + 1]) return att[i + 1] - (kLevels[i + 1] - level) * (att[i + 1] - att[i]) / (kLevels[i + 1] - kLevels[i]);
  return 0;
}

// What a family's velocity to level of the percent takes at the velocity,
// in dB: the SoundFont translation's velocity modulator of
// LevelToAttenuation(100 - |percent|) through the curve (0 linear, 1
// concave, 2 none), from the top velocity down for a positive amount, from
// the bottom up for a negative one.
inline double VelocityDb(double percent, int curve, int velocity) {
  if (percent == 0 || curve == 2) return 0;
  const double amount = LevelToAttenuation(100 - std::abs(percent), 96);
  const double x = percent > 0 ? 1 - velocity / 127.0 : velocity / 127.0;
  return amount * Curve(curve == 0 ? 0 : 1, x);
}

// How long an envelope sounds while the key is held, in seconds: for ever
// where its sustain (attenuation in dB) lies less than 60 dB below its peak
// or its decay is endless (negative); else its delay, attack and hold and
// the part of its decay (which falls 100 dB) that takes it 60 dB down.
inline double EnvelopeSeconds(double delay, double attack, double hold, double decay, double sustainDb) {
  if (decay < 0 || sustainDb < 60) return kForever;
  return delay + attack + hold + 0.6 * decay;
}

// The points a player sounds of a zone while its key is held (in the smpl
// chunk, from first, before last): its start and end kept within its
// sample's points, in order, none where they meet; its loop kept within
// the sample's points too, and none of fewer than 2 points. A loop plays on
// from the start wherever the zone's end lies, and a start at or past the
// loop's end plays the loop alone.
struct PlayedPoints {
  std::int64_t first = 0, last = 0, loopFrom = -1, loopTo = -1;
  bool looped = false;
  bool operator==(const PlayedPoints&) const = default;
  // The points heard: those from the start to the loop's end and the loop
  // on after them (a copy of the loop after those that start past its
  // start), or the points from the start to the end.
  HeardPoints Heard(const Bytes& file, std::size_t pointsAt, std::size_t pointsEnd, double rate) const {
    HeardPoints h;
    h.rate = rate;
    std::vector<std::int16_t>& points = h.points;
    // The points from `from` before `to` that lie before pointsEnd, each
    // two bytes low first (a byte past the file's end read as 0); room
    // made for them at once, as a sample's points are many.
    const auto take = [&](std::int64_t from, std::int64_t to) {
      const auto begin = static_cast<std::size_t>(std::max<std::int64_t>(from, 0));
      std::size_t end = to > 0 ? static_cast<std::size_t>(to) : 0;
      if (pointsEnd <= pointsAt + 1) return;
      end = std::min(end, (pointsEnd - pointsAt) / 2); // the last whose second byte lies before pointsEnd
      if (begin >= end) return;
      const std::size_t had = points.size();
      points.resize(had + (end - begin));
      std::int16_t* into = points.data() + had;
      for (std::size_t i = begin; i < end; ++i) {
        const std::size_t at = pointsAt + 2 * i;
        const unsigned low = at < file.size() ? file[at] : 0, high = at + 1 < file.size() ? file[at + 1] : 0;
        *into++ = static_cast<std::int16_t>(high * 256 + low);
      }
    };
    if (!looped) {
      take(first, last);
      return h;
    }
    if (first < loopTo) take(first, loopTo);
    if (first >= loopTo || first > loopFrom) {
      h.loopFrom = static_cast<std::int64_t>(points.size());
      take(loopFrom, loopTo);
      h.loopTo = static_cast<std::int64_t>(points.size());
      return h;
    }
    h.loopFrom = loopFrom - first, h.loopTo = loopTo - first;
    return h;
  }
  // Their loudness.
  Loudness Sounded(const Bytes& file, std::size_t pointsAt, std::size_t pointsEnd, double rate) const {
    const HeardPoints h = Heard(file, pointsAt, pointsEnd, rate);
    return LoudnessOf(h.points.data(), h.points.size(), rate, h.loopFrom, h.loopTo);
  }
};
inline PlayedPoints PlayedOf(std::int64_t sampleStart, std::int64_t sampleEnd, std::int64_t first, std::int64_t last,
                             std::int64_t loopFrom, std::int64_t loopTo, bool looped) {
  PlayedPoints p;
  if (sampleEnd <= sampleStart) return p;
  // The player counts a zone's end as its last point.
  std::int64_t a = std::clamp(first, sampleStart, sampleEnd - 1), b = std::clamp(last - 1, sampleStart, sampleEnd - 1);
  if (a > b) std::swap(a, b);
  if (a == b) return p;
  p.first = a, p.last = b + 1;
  if (!looped) return p;
  std::int64_t from = std::clamp(loopFrom, sampleStart, sampleEnd), to = std::clamp(loopTo, sampleStart, sampleEnd);
  if (from > to) std::swap(from, to);
  if (to < from + 2) return p;
  p.looped = true, p.loopFrom = from, p.loopTo = to;
  return p;
}

// One zone a key plays: its pitch, that of its loop when the zone loops
// (0 otherwise), and what gives them; how long it sounds while the key is
// held, and its level at each of kVelocities (kSilent where its velocity
// range leaves that velocity out).
struct SourceZone {
  double hz = 0, loopHz = 0;
  int sample = 0, root = 0, cents = 0;
  bool shortBody = false; // a few periods before its loop: the loop is its sound
  bool loopUnknown = false; // the loop its offsets make holds no whole periods of the sine
  double seconds = kForever;
  std::array<double, 2> level{kSilent, kSilent};
  int pairedWith = -1; // of a side that plays as one stereo voice with its partner: the pair's first sample
  // The points it plays (from first, before last, in the smpl chunk) and
  // its loop counted from first (-1 where it does not loop).
  std::int64_t first = 0, last = 0, loopFrom = -1, loopTo = -1;
  // Its scale tuning (cents a key) and its keys.
  int scale = 100, low = 0, high = 127;
  // The periods of the copy's sine in the points it plays.
  double periods = 0;
  // How long a pass of its loop lasts as the key plays it (0 where it
  // plays none): what tells which layer of a target plays it.
  double loopSeconds = 0;
  // Its sample holds fewer than 2 points: the player starts no voice for
  // it, looped or not, and it sounds nothing (no length, no level).
  bool tiny = false;
  // The points the player sounds of it, and the loudness its levels take
  // of them (read from the half octaves of its window about its own).
  PlayedPoints played{};
  double loudnessDb = kSilent;
  // The points it plays once, where they are few (none otherwise), and how
  // many of them a second the key plays: a target that makes them again at
  // its own rate plays them at that pace.
  std::shared_ptr<const std::vector<std::int16_t>> oncePoints = nullptr;
  double pointsPace = 0;
};

// The most points of a zone played once that are kept to read a layer's
// pace against.
inline constexpr std::int64_t kPacedZonePoints = 256;

// The rate of the player's output (FluidSynth's, as the tests run it).
inline constexpr double kPlayerRate = 44100;

// Whether a zone's level tells nothing of its points' (`rate` its
// sample's): it loops them, from within 50 ms of its start, so often a
// second that a pass holds fewer than 2.5 points of the player's output.
// Every partial of the loop then lies above what the player holds, and it
// sounds its interpolation's folding of them, whose level is the player's
// and the target's own, not the points'.
inline bool ZoneTellsNoLevel(const SourceZone& z, double rate) {
  if (z.loopFrom < 0 || z.loopTo <= z.loopFrom || rate <= 0) return false;
  // Points the player plays once, their loop none (fewer than 2 points
  // within the sample), tell their level.
  if (z.played.last > z.played.first && !z.played.looped) return false;
  const double played = rate * std::pow(2.0, z.cents / 1200.0);
  const double passes = played / static_cast<double>(z.loopTo - z.loopFrom);
  return passes * 2.5 > kPlayerRate && static_cast<double>(z.loopFrom) / played < 0.05;
}

// The points a zone plays read from the file (PlayedPoints::Heard), kept
// for the last few zones read with the bytes they lay in: the keys of a
// zone read the same, and another file may come to lie where one lay.
inline std::shared_ptr<const HeardPoints> KeptHeard(const Sf2Records& f, const Bytes& file, const PlayedPoints& p, double rate) {
  struct Kept {
    PlayedPoints played;
    double rate = 0;
    std::size_t pointsAt = 0, pointsEnd = 0, from = 0;
    Bytes bytes;
    std::shared_ptr<const HeardPoints> heard;
  };
  thread_local std::array<Kept, 8> kept;
  thread_local std::size_t next = 0;
  // The bytes of every point it may read.
  const std::int64_t first = std::max<std::int64_t>(0, p.looped ? std::min(p.first, p.loopFrom) : p.first);
  const std::int64_t last = std::max<std::int64_t>(first, p.looped ? std::max(p.last, p.loopTo) : p.last);
  const std::size_t end = std::min(file.size(), std::max(f.pointsAt, f.pointsEnd));
  const std::size_t from = std::min(end, f.pointsAt + 2 * static_cast<std::size_t>(first));
  const std::size_t to = std::min(end, f.pointsAt + 2 * static_cast<std::size_t>(last) + 2);
  const auto same = [&](const Kept& k) {
    return k.heard != nullptr && k.played == p && k.rate == rate && k.pointsAt == f.pointsAt && k.pointsEnd == f.pointsEnd &&
           k.from == from && k.bytes.size() == to - from && std::equal(k.bytes.begin(), k.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(from));
  };
  auto it = std::find_if(kept.begin(), kept.end(), same);
  if (it != kept.end()) return it->heard;
  Kept& k = kept[next++ % kept.size()];
  k.played = p, k.rate = rate, k.pointsAt = f.pointsAt, k.pointsEnd = f.pointsEnd, k.from = from;
  k.bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(from), file.begin() + static_cast<std::ptrdiff_t>(to));
  k.heard = std::make_shared<const HeardPoints>(p.Heard(file, f.pointsAt, f.pointsEnd, rate));
  return k.heard;
}

// A zone's levels at kVelocities over the 50 ms its key plays (WindowDb),
// its points read again from the file.
inline std::array<double, 2> ZoneWindowLevels(const Sf2Records& f, const Bytes& file, const SourceZone& z) {
  std::array<double, 2> out = z.level;
  if ((out[0] == kSilent && out[1] == kSilent) || z.loudnessDb == kSilent) return out;
  const double rate = f.samples[static_cast<std::size_t>(z.sample)].rate;
  const double db = KeptDbAt(KeptHeard(f, file, z.played, rate), std::pow(2.0, z.cents / 1200.0));
  for (double& level : out)
    if (level != kSilent) level = db == kSilent ? kSilent : level - z.loudnessDb + db;
  return out;
}

// The power of partial k of points played as a loop (k periods a pass).
// (The turn a point is stepped on, not worked out anew at each: a loop of
// a long sample holds many thousands.)
inline double LoopPartialPower(const std::vector<std::int16_t>& loop, int k) {
  const double step = 2 * M_PI * k / static_cast<double>(loop.size());
  const double c = std::cos(step), s = std::sin(step);
  double re = 0, im = 0, wr = 1, wi = 0;
  for (const std::int16_t v : loop) {
    re += v * wr, im -= v * wi;
    const double next = wr * c - wi * s;
    wi = wr * s + wi * c, wr = next;
  }
  return re * re + im * im;
}

// The pitch in Hz of points played at a rate as a loop: the rises of one
// pass, the last point followed by the first, per pass. A rise is a swing
// from below a tenth of the loop's peak under zero to above it over zero:
// a wrap that steps back across zero by a point or so (a loop cut to whole
// points at another rate) is no period of its own. At a few points a
// period a half period across the wrap may hold only points within that
// tenth, and its rise goes uncounted: of the counts of periods a pass one
// either side of the rises, the loop plays the partial of most power.
inline double LoopHz(const std::vector<std::int16_t>& loop, double rate) {
  if (loop.size() < 2) return 0;
  int peak = 0;
  for (const std::int16_t v : loop) peak = std::max(peak, std::abs(static_cast<int>(v)));
  const double swing = peak / 10.0;
  // A first pass leaves the swing where the loop's end leaves it for the next.
  int side = 0, rises = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const std::int16_t v : loop) {
      if (v <= -swing && v < 0) side = -1;
      else if (v >= swing && v > 0) {
        if (side == -1 && pass == 1) ++rises;
        side = 1;
      }
    }
  if (rises > 0) {
    // Partials above half the loop's points are those below it again.
    const int top = static_cast<int>(loop.size() / 2);
    int heard = rises;
    double most = rises <= top ? LoopPartialPower(loop, rises) : 0;
    for (const int k : {rises - 1, rises + 1})
      if (k >= 1 && k <= top)
        if (const double power = LoopPartialPower(loop, k); power > most) most = power, heard = k;
    rises = heard;
  }
  return rises * rate / static_cast<double>(loop.size());
}

// What each MIDI key of a preset of a sine copy plays, at any velocity: for
// every instrument zone under a preset zone that holds the key, the sine of
// its sample moved by the zone's scale tuning from its root key, its coarse
// and fine tuning (the preset's added) and the sample's correction; a zone
// that loops (sample modes 1 or 3) plays its loop, the sample's moved by the
// zone's loop offsets, as LoopHz hears the sine there.
// A zone of a fixed key plays every key of its range as that key (its
// pitch and its envelope's key scaling), one of a fixed velocity every
// velocity of its range at that one (its velocity modulators); both are
// the instrument's alone.
// With the file the records were read from, a zone whose offsets move its
// sample's start, end or loop is heard from those points. Handed: a zone of
// several keys whose scale tuning is neither 0 nor 100 plays as the targets
// play it, at one pitch below a scale tuning of 50, else 100 cents a key.
inline std::array<std::vector<SourceZone>, 128> SourceKeys(const Sf2Records& f, std::size_t preset, Measures measures = kBoth,
                                                          const Bytes* file = nullptr, bool handed = false) {
  std::array<std::vector<SourceZone>, 128> keys;
  const auto zoneGens = [](const std::vector<std::pair<int, int>>& bags, const std::vector<std::pair<int, int>>& gens, int z) {
    std::map<int, int> out;
    for (int g = bags[static_cast<std::size_t>(z)].first; g < bags[static_cast<std::size_t>(z) + 1].first; ++g)
      out[gens[static_cast<std::size_t>(g)].first] = gens[static_cast<std::size_t>(g)].second;
    return out;
  };
  const auto range = [](const std::map<int, int>& g, int& low, int& high) {
    const auto it = g.find(kOpKeys);
    if (it != g.end()) low = std::max(low, it->second & 0xFF), high = std::min(high, (it->second >> 8) & 0xFF);
  };
  const auto value = [](const std::map<int, int>& g, int op, int fallback) {
    const auto it = g.find(op);
    return it == g.end() ? fallback : it->second;
  };
  const auto zoneMods = [](const std::vector<std::pair<int, int>>& bags, const std::vector<Bytes>& mods, int z) {
    std::vector<ModulatorRecord> out;
    for (int m = bags[static_cast<std::size_t>(z)].second; m < bags[static_cast<std::size_t>(z) + 1].second; ++m)
      if (static_cast<std::size_t>(m) < mods.size()) out.push_back(ReadModulator(mods[static_cast<std::size_t>(m)]));
    return out;
  };
  // Whether a zone of a side of a linked pair plays as one stereo voice
  // with its partner: a zone of its instrument plays the other side at the
  // same settings but the pan (so on the same keys and velocities). A side
  // played apart (from another instrument, at another pitch or level)
  // sounds as a voice of its own. Nor do their exclusive classes part them:
  // a class cuts the voices of other notes, never those one key starts
  // together (a mono voice read back as two sides, each in a class).
  const auto playsPartner = [&](std::size_t instrument, int iz, const std::map<int, int>& g, const std::map<int, int>& global,
                                int partner) {
    const auto settings = [](std::map<int, int> gens) {
      gens.erase(kOpPan);
      gens.erase(kOpSample);
      gens.erase(kOpExclusiveClass);
      return gens;
    };
    const auto ownMods = [&](int zone) {
      std::vector<Bytes> out;
      for (int m = f.instrumentBags[static_cast<std::size_t>(zone)].second; m < f.instrumentBags[static_cast<std::size_t>(zone) + 1].second; ++m)
        if (static_cast<std::size_t>(m) < f.instrumentMods.size()) out.push_back(f.instrumentMods[static_cast<std::size_t>(m)]);
      return out;
    };
    const std::map<int, int> mine = settings(g);
    for (int other = f.instruments[instrument].firstBag; other < f.instruments[instrument + 1].firstBag; ++other) {
      if (other == iz) continue;
      std::map<int, int> o = zoneGens(f.instrumentBags, f.instrumentGens, other);
      if (!o.contains(kOpSample) || (o[kOpSample] & 0xFFFF) != partner) continue;
      for (const auto& [op, amount] : global) o.emplace(op, amount);
      if (settings(o) == mine && ownMods(other) == ownMods(iz)) return true;
    }
    return false;
  };
  std::map<int, int> presetGlobal;
  std::vector<ModulatorRecord> presetGlobalMods;
  for (int z = f.presets[preset].firstBag; z < f.presets[preset + 1].firstBag; ++z) {
    std::map<int, int> pz = zoneGens(f.presetBags, f.presetGens, z);
    if (!pz.contains(kOpInstrument)) {
      if (z == f.presets[preset].firstBag) presetGlobal = pz, presetGlobalMods = zoneMods(f.presetBags, f.presetMods, z);
      continue;
    }
    for (const auto& [op, amount] : presetGlobal) pz.emplace(op, amount);
    const std::size_t instrument = static_cast<std::size_t>(pz[kOpInstrument] & 0xFFFF);
    std::map<int, int> global;
    std::vector<ModulatorRecord> globalMods;
    for (int iz = f.instruments[instrument].firstBag; iz < f.instruments[instrument + 1].firstBag; ++iz) {
      std::map<int, int> g = zoneGens(f.instrumentBags, f.instrumentGens, iz);
      if (!g.contains(kOpSample)) {
        if (iz == f.instruments[instrument].firstBag) global = g, globalMods = zoneMods(f.instrumentBags, f.instrumentMods, iz);
        continue;
      }
      for (const auto& [op, amount] : global) g.emplace(op, amount);
      int low = 0, high = 127;
      range(pz, low, high);
      range(g, low, high);
      const int s = g[kOpSample] & 0xFFFF;
      if (s >= static_cast<int>(f.samples.size())) continue;
      const Sf2Records::Sample& x = f.samples[static_cast<std::size_t>(s)];
      int root = value(g, kOpRoot, -1);
      if (root < 0 || root > 127) root = x.root > 127 ? 60 : x.root;
      const int ownScale = value(g, kOpScale, 100) + value(pz, kOpScale, 0);
      const int scale = handed && ownScale != 0 && ownScale != 100 && low != high ? (ownScale < 50 ? 0 : 100) : ownScale;
      const int fixedCents = 100 * (value(g, kOpCoarse, 0) + value(pz, kOpCoarse, 0)) + value(g, kOpFine, 0) +
                             value(pz, kOpFine, 0) + x.correction;
      const double period = SinePeriod(f.samples, s);
      double loopHz = 0;
      bool shortBody = false, loopUnknown = false;
      if ((value(g, kOpModes, 0) & 1) != 0 && (measures & kPitch) != 0) {
        const auto offset = [&](int fine, int coarse) { return value(g, fine, 0) + 32768 * value(g, coarse, 0); };
        // A loop moved past its sample's points plays only the sample's:
        // the points after its end are the format's guard words. Its ends
        // are held within the sample, and one that ends before it starts is
        // played from its lower end, as the player takes them (PlayedOf):
        // offsets that put a loop's end before the sample's start loop its
        // first points.
        const std::int64_t length = static_cast<std::int64_t>(x.end) - x.start;
        std::int64_t from = std::clamp<std::int64_t>(static_cast<std::int64_t>(x.loopStart) - x.start + offset(2, 45), 0, length);
        std::int64_t to = std::clamp<std::int64_t>(static_cast<std::int64_t>(x.loopEnd) - x.start + offset(3, 50), 0, length);
        if (from > to) std::swap(from, to);
        // The points before the loop count from where the zone starts.
        const std::int64_t begin = std::clamp<std::int64_t>(offset(0, 4), 0, std::max<std::int64_t>(0, from));
        shortBody = static_cast<double>(from - begin) / period < 4;
        // A loop of whole periods of the sine rises through zero once a
        // period, wherever it starts.
        const double periods = static_cast<double>(to - from) / period;
        if (to - from >= 2) loopHz = std::round(periods) * x.rate / static_cast<double>(to - from);
        if (std::abs(periods - std::round(periods)) > 0.01) loopHz = 0, loopUnknown = true;
      }
      // Length and level.
      int velLow = 0, velHigh = 127;
      const auto velocities = [&](const std::map<int, int>& z) {
        const auto it = z.find(kOpVelocities);
        if (it != z.end()) velLow = std::max(velLow, it->second & 0xFF), velHigh = std::min(velHigh, (it->second >> 8) & 0xFF);
      };
      velocities(pz);
      velocities(g);
      const auto sum = [&](int op, int fallback) { return value(g, op, fallback) + value(pz, op, 0); };
      const double attenuation = std::clamp(sum(kOpAttenuation, 0), 0, 1440);
      const double sustainDb = std::clamp(sum(kOpSustain, 0), 0, 1440) / 10.0;
      const auto offset = [&](int fine, int coarse) { return value(g, fine, 0) + 32768 * value(g, coarse, 0); };
      const bool looped = (value(g, kOpModes, 0) & 1) != 0;
      const std::int64_t first = static_cast<std::int64_t>(x.start) + offset(0, 4), last = static_cast<std::int64_t>(x.end) + offset(1, 12);
      const std::int64_t loopFrom = std::max<std::int64_t>(x.start, static_cast<std::int64_t>(x.loopStart) + offset(2, 45)) - first;
      const std::int64_t loopTo = std::min<std::int64_t>(x.end, static_cast<std::int64_t>(x.loopEnd) + offset(3, 50)) - first;
      // What the player sounds of those points: a zone that moves its
      // points' start, end or loop, or whose loop lies outside its sample,
      // plays them as the player keeps them within the sample.
      const PlayedPoints heard = PlayedOf(x.start, x.end, first, last, loopFrom + first, loopTo + first, looped);
      // A zone of points whose loop the player does not play (fewer than 2
      // points) plays them once: they are its sound, not a body before a
      // loop, and they tell its pitch (a 4-point sine of 11 points so
      // looped, made again at another rate, was judged by the sine fitted
      // through its copy and the silent point after it, 22 cents flat,
      // where the copy plays its points at their own pace).
      if (looped && !heard.looped && heard.last > heard.first) shortBody = loopUnknown = false, loopHz = 0;
      std::shared_ptr<std::vector<std::int16_t>> once;
      if ((measures & kPitch) != 0 && file != nullptr && !heard.looped && heard.last > heard.first &&
          heard.last - heard.first <= kPacedZonePoints) {
        once = std::make_shared<std::vector<std::int16_t>>();
        for (std::int64_t i = heard.first; i < heard.last; ++i) {
          const std::size_t at = f.pointsAt + 2 * static_cast<std::size_t>(i);
          if (at + 1 >= f.pointsEnd) break;
          once->push_back(static_cast<std::int16_t>(Le(*file, at, 2)));
        }
      }
      const double points = static_cast<double>(heard.last - heard.first);
      const Loudness* loudness = &(heard.looped ? f.loopedLoudness : f.loudness)[static_cast<std::size_t>(s)];
      Loudness moved;
      const bool own = heard.first == x.start && heard.last == x.end &&
                       (!heard.looped || (heard.loopFrom == x.loopStart && heard.loopTo == x.loopEnd));
      if ((measures & kSound) != 0 && file != nullptr && !own) {
        moved = heard.Sounded(*file, f.pointsAt, f.pointsEnd, x.rate);
        loudness = &moved;
      }
      std::vector<ModulatorRecord> mods = Over(Over(DefaultLevelModulators(), globalMods),
                                               zoneMods(f.instrumentBags, f.instrumentMods, iz));
      const std::vector<ModulatorRecord> presetMods = Over(presetGlobalMods, zoneMods(f.presetBags, f.presetMods, z));
      mods.insert(mods.end(), presetMods.begin(), presetMods.end());
      const int link = x.link;
      const bool paired = (x.type == 2 || x.type == 4) && link < static_cast<int>(f.samples.size()) &&
                          f.samples[static_cast<std::size_t>(link)].link == s && playsPartner(instrument, iz, g, global, link);
      const int fixedKey = value(g, kOpFixedKey, -1), fixedVelocity = value(g, kOpFixedVelocity, -1);
      for (int key = low; key <= high; ++key) {
        const int k = fixedKey >= 0 && fixedKey <= 127 ? fixedKey : key;
        const int cents = scale * (k - root) + fixedCents;
        const double move = std::pow(2.0, cents / 1200.0);
        SourceZone zone{x.rate / period * move, loopHz * move, s, root, cents, shortBody, loopUnknown};
        const auto seconds = [&](int op, int keyOp) { return std::pow(2.0, (sum(op, -12000) + sum(keyOp, 0) * (60 - k)) / 1200.0); };
        const double envelope = EnvelopeSeconds(seconds(kOpDelay, -1), seconds(kOpAttack, -1), seconds(kOpHold, kOpKeyToHold),
                                                seconds(kOpDecay, kOpKeyToDecay), sustainDb);
        zone.seconds = heard.looped ? envelope : std::min(envelope, points / x.rate / move);
        for (std::size_t v = 0; v < kVelocities.size(); ++v) {
          if (kVelocities[v] < velLow || kVelocities[v] > velHigh) continue;
          double total = attenuation;
          const int velocity = fixedVelocity >= 1 && fixedVelocity <= 127 ? fixedVelocity : kVelocities[v];
          for (const ModulatorRecord& m : mods) total += ModulatedAttenuation(m, velocity);
          zone.level[v] = loudness->At(move) - std::clamp(total, 0.0, 1440.0) / 10;
        }
        zone.played = heard;
        zone.oncePoints = once;
        zone.pointsPace = x.rate * move;
        if ((measures & kSound) != 0) zone.loudnessDb = loudness->At(move);
        zone.pairedWith = paired ? std::min(s, link) : -1;
        if (heard.looped && x.rate > 0) zone.loopSeconds = static_cast<double>(heard.loopTo - heard.loopFrom) / (x.rate * move);
        zone.scale = ownScale, zone.low = low, zone.high = high;
        zone.first = first, zone.last = last;
        zone.periods = static_cast<double>(last - std::max<std::int64_t>(first, x.start)) / period;
        if (looped) zone.loopFrom = loopFrom, zone.loopTo = loopTo;
        if (x.end < x.start + 2) {
          zone.tiny = true;
          zone.seconds = 0;
          zone.level.fill(kSilent);
        }
        keys[static_cast<std::size_t>(key)].push_back(zone);
      }
    }
  }
  return keys;
}

// The pitch in Hz of a sine's points at a rate, from the spacing of its
// rising zero crossings in the first 60% of the points, where no loop
// copied behind the sample's end breaks the sine, or in all of them
// (`whole`: a reader that takes a sound's own points alone, where a sound
// of a few periods holds too few crossings in its first 60% to tell its
// pitch); 0 without two of them. Only crossings onto the first `heard`
// points count: the silent words after a sound are no rise of its sine.
// A dip below zero that stays within kRiseSilence of it, and the rise out
// of it that no swing beyond kRiseSilence follows before the points next
// fall below zero, is no period of a sine: codes settling to silence after
// a sound (-34, then 1s, after a pulse of half a period: its second "rise"
// 7 points on read 940 cents sharp). A sound that ends as its sine rises
// to zero (-681, -11, then 0s) still rises there. Of a quiet sound the
// line lies at a quarter of its loudest point: a sine that peaks at 80,
// 4.2 points a period, swings within 64 either way in most of its periods
// (read 965 cents flat without them). Nor is a last rise after which the
// points stay within kRiseSilence to their end, where it comes more than
// kRiseSlackPoints short of the period the rises before it keep: an 8-bit
// code's step to a sound's last point, zero, lands up to half the gap
// between its steps off it, 224 at their largest (a sine of 10 points a
// period that falls to zero at its end, its codes at -77 and then 2: the
// "rise" 6.2 points on read 22 periods as 21 and 31 cents sharp). Two
// rises of a sine lie no further apart than a period and a point, each
// within half a point of the sine's where straight steps join its points,
// and a code's lag moves each by an eighth of one more.
inline constexpr int kRiseSilence = 64;
inline constexpr double kRiseSlackPoints = 1.25;
inline double SineHz(const std::vector<std::int16_t>& points, double rate,
                     std::size_t heard = std::numeric_limits<std::size_t>::max(), bool whole = false,
                     double* span = nullptr) {
  double first = -1, last = -1, before = -1;
  int crossings = 0;
  const std::size_t end = std::min(points.size(), heard);
  int peak = 0;
  for (std::size_t i = 0; i < end; ++i) peak = std::max(peak, std::abs(static_cast<int>(points[i])));
  const int silence = std::min(kRiseSilence, peak / 4);
  const auto settles = [&](std::size_t i) {
    for (std::size_t j = i; j-- > 0 && points[j] < 0;)
      if (-points[j] > silence) return false;
    for (std::size_t j = i; j < end && points[j] >= 0; ++j)
      if (points[j] > silence) return false;
    return true;
  };
  // The points from here on to the end are all within silence.
  std::size_t quietFrom = end;
  while (quietFrom > 0 && std::abs(static_cast<int>(points[quietFrom - 1])) <= silence) --quietFrom;
  bool intoSilence = false;
  for (std::size_t i = 1; i < end; ++i) {
    const int a = points[i - 1], b = points[i];
    if (a >= 0 || b < 0 || settles(i)) continue;
    if (!whole && crossings >= 2 && 10 * i > 6 * points.size()) break;
    const double at = static_cast<double>(i - 1) + static_cast<double>(-a) / (b - a);
    if (first < 0) first = at;
    before = last, last = at;
    ++crossings;
    intoSilence = i >= quietFrom;
  }
  if (intoSilence && crossings >= 3 && last - before < (before - first) / (crossings - 2) - kRiseSlackPoints)
    last = before, --crossings;
  if (span != nullptr) *span = crossings < 2 ? 0 : last - first;
  return crossings < 2 || rate <= 0 ? 0 : (crossings - 1) * rate / (last - first);
}

// The pitch in Hz of a sine's points at a rate from the spacing of its
// zero crossings either way among the first `heard` points, each half a
// period from the one before; 0 without two of them.
inline double HalfPeriodHz(const std::vector<std::int16_t>& points, double rate,
                           std::size_t heard = std::numeric_limits<std::size_t>::max()) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 1; i < std::min(points.size(), heard); ++i) {
    const int a = points[i - 1], b = points[i];
    if ((a < 0) == (b < 0)) continue;
    const double at = static_cast<double>(i - 1) + static_cast<double>(-a) / (b - a);
    if (first < 0) first = at;
    last = at;
    ++crossings;
  }
  return crossings < 2 || rate <= 0 || last <= first ? 0 : (crossings - 1) * rate / (2 * (last - first));
}

// What is left of the power of points from..to (exclusive) after the sine
// of `hz` at a rate that fits them best (least squares, with a constant).
inline double SineResidual(const std::vector<std::int16_t>& points, std::size_t from, std::size_t to, double rate, double hz) {
  const double w = 2 * M_PI * hz / rate;
  // The normal equations of a sin + b cos + c.
  double g[3][4] = {}, power = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double x = w * static_cast<double>(i - from), y = points[i];
    // Both from one call: glibc's sincos gives the values sin and cos give,
    // in two thirds of their time (what clang calls here apart).
    double sine = 0, cosine = 0;
    sincos(x, &sine, &cosine);
    const double f[3] = {sine, cosine, 1};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) g[r][c] += f[r] * f[c];
      g[r][3] += f[r] * y;
    }
    power += y * y;
  }
  double m[3][4];
  std::memcpy(m, g, sizeof m);
  for (int c = 0; c < 3; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 3; ++r)
      if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
    if (std::abs(m[pivot][c]) < 1e-9) return power;
    for (int k = 0; k < 4; ++k) std::swap(m[c][k], m[pivot][k]);
    for (int r = 0; r < 3; ++r)
      if (r != c) {
        const double by = m[r][c] / m[c][c];
        for (int k = 0; k < 4; ++k) m[r][k] -= by * m[c][k];
      }
  }
  double fitted = 0;
  for (int r = 0; r < 3; ++r) fitted += m[r][3] / m[r][r] * g[r][3];
  return power - fitted;
}

// The pitch in Hz of the sine that fits points from..to (exclusive) at a
// rate best (least squares, with a constant), sought within 600 cents of
// `near` (on past them, to two octaves, where the residual still falls);
// `near` where they are too few. Where a sound holds a few periods,
// or a few points a period, the crossings of the straight steps between its
// points (or of 8-bit delta codes whose steps lag a steep sine) lie a good
// part of a point off the sine's own, tens of cents over a period or two;
// the sine through all its points is not moved by where they fall.
inline double FittedSineHz(const std::vector<std::int16_t>& points, std::size_t from, std::size_t to, double rate, double near) {
  to = std::min(to, points.size());
  if (rate <= 0 || near <= 0 || to < from + 4) return near;
  const auto residual = [&](double hz) { return SineResidual(points, from, to, rate, hz); };
  const auto at = [&](double cents) { return residual(near * std::exp2(cents / 1200)); };
  double best = 0, least = at(0);
  for (double c = -600; c <= 600; c += 5)
    if (const double r = at(c); r < least) least = r, best = c;
  // A best at the search's edge is no fit: the crossings that start it may
  // lie a fifth or more off (a short sound's last codes stepping through
  // zero make a rise of their own), and the fit follows its points on down.
  while (std::abs(best) >= 600 && std::abs(best) < 2400) {
    const double next = best + std::copysign(5.0, best);
    const double r = at(next);
    if (r >= least) break;
    least = r, best = next;
  }
  double low = best - 5, high = best + 5;
  for (int i = 0; i < 40; ++i) {
    const double a = low + (high - low) / 3, b = high - (high - low) / 3;
    if (at(a) < at(b)) high = b;
    else low = a;
  }
  return near * std::exp2((low + high) / 2400);
}

// The points of a sound a sampler plays as a sine: from the step off the
// silence before it to the last step of its own, where a sampler keeps words
// around a sound that hold or leak its level (a few zero words before it,
// step-0 codes after it).
inline std::pair<std::size_t, std::size_t> SinePoints(const std::vector<std::int16_t>& points, std::size_t to) {
  to = std::min(to, points.size());
  int peak = 0;
  for (std::size_t i = 0; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(points[i])));
  const auto still = [&](std::size_t i) { return 32 * std::abs(points[i] - points[i - 1]) <= peak; };
  std::size_t from = 0;
  while (from + 1 < to && points[from] == 0 && points[from + 1] == 0) ++from;
  while (to > from + 1 && still(to - 1)) --to;
  return {from, to};
}

// The points of a delta-coded sound before the words it ends with that
// bring the decoder back to silence: from the end, each word the value
// nearest zero, without passing it, that a code reaches from the point
// before (a code of 0 holds the value, less its leak, so a writer ends a
// sound that ends loud so). `decode` gives the value a code reaches.
// (The value nearest zero is sought once for each run of equal points: a
// sound's silent tail asked all 256 codes again at every silent word, a
// seventh of the acceptance cases' time.)
template <typename Decode>
std::size_t BeforeFallToSilence(const std::vector<std::int16_t>& points, Decode decode) {
  std::size_t end = points.size();
  std::optional<std::int32_t> sought;
  std::int32_t nearest = 0;
  while (end > 1) {
    const std::int32_t from = points[end - 2];
    if (sought != from) {
      sought = from;
      nearest = from;
      for (int code = 0; code < 256; ++code) {
        const std::int32_t v = decode(from, static_cast<std::uint8_t>(code));
        if ((from >= 0 ? v >= 0 : v <= 0) && std::abs(v) < std::abs(nearest)) nearest = v;
      }
    }
    if (points[end - 1] != nearest) break;
    --end;
  }
  return end;
}

// The periods, and the points, below which a sound's pitch is taken from
// the sine that fits its points rather than from its crossings (each a
// good part of a point off where a sine lies at a few points a period).
inline constexpr double kFewPeriods = 8;
inline constexpr std::size_t kFewPoints = 64;
// How far the fit may move when the sound's first point is left out.
inline constexpr double kSteadyFitCents = 10;
// The points and periods a sound holds after a silent word before it,
// fewer than which it is not fitted without that word: a sine of fewer
// moves its fit by tens of cents with the points it is fitted through.
inline constexpr std::size_t kFewPointsAfterAWord = 16;
inline constexpr double kFewPeriodsAfterAWord = 3;

// The points within which of silence a layer sounds none of a copy's sines
// (of 12,000 at their peak).
inline constexpr int kNearSilence = 64;

// What a layer of a key plays: the pitch of its sample's points and that
// of its loop (0 when it does not loop).
struct Layer {
  double hz = 0, loopHz = 0;
  bool shortBody = false; // a few periods before its loop: hz is the loop's
  // Points played once that rise through zero fewer than twice, the words
  // after them too, or fewer than a fit takes that rise so on their own:
  // their sine is fitted from their crossings either way, and over a period
  // and a half 8-bit codes' steps fit one tens of cents off as well as the
  // one they play, so they tell no pitch where they hold too few periods.
  bool fewRises = false;
  // Where a sound of few periods keeps its crossings (8-bit delta codes),
  // how far in cents the sine fitted through its points, where steady,
  // reads from them: either reading may lie tens of cents off points that
  // play in tune (the fit where the codes' steps lag a steep sine, the
  // crossings where a few points a period, made again at another rate, move
  // its first ones), so that much of its pitch is unknown.
  double readingsApartCents = 0;
  // The points between the first and the last rise through zero that hz is
  // read from, and how far in points the points' codes may move each rise:
  // a delta code's steps lie some percent apart, and so may miss a point by
  // a share of its step, which near a sine's zero is about its slope a
  // point (0 for points as they are).
  double sineSpan = 0, crossingSlack = 0;
  // Whether hz is that read from the rises, no sine fitted through its
  // points steadily (nor a loop's pitch in its place): they alone tell it.
  bool crossingsRead = false;
  // The points: how long they last at their own rate, whether they loop,
  // their loudness, and the rate the key plays them at against their own.
  double pointsSeconds = 0, rate = 0;
  std::int64_t points = 0, loopPoints = 0;
  // The points of the sound alone, without the words a sampler keeps
  // around it (silence before it, the silent words or the fall back to
  // silence after it), which show no period of it (0: all its points).
  std::int64_t soundPoints = 0;
  std::vector<std::int16_t> head; // the first points, which tell a sample
  // Its points from the first step of its sound to its last, where it plays
  // fewer than kFewPoints once, or up to kPacedZonePoints that rise through
  // zero fewer than twice (none otherwise): a zone's few points made again
  // at another rate tell by their pace the pitch they play.
  std::vector<std::int16_t> onceSound;
  // The leak of the 8-bit delta codes its points are decoded from (51 or
  // 128; 0 for points held as they are).
  int deltaLeak = 0;
  // Its points are a range cut from inside its sample's codes, decoded from
  // the sample's first: its first point's code followed the value the codes
  // before it left, not silence.
  bool codesBefore = false;
  // Every point silent, or within kNearSilence of it (a sine the rate folds
  // to nothing leaves a few codes' steps, some 45 dB below the copy's
  // sines): it sounds no pitch.
  bool silent = false;
  bool looped = false;
  Loudness loudness{};
  double factor = 1;
  std::shared_ptr<const HeardPoints> heard; // the points, where their level was measured
  // The voice: how long its envelope sounds while the key is held, its
  // attenuation in dB, its velocity to level in percent with its curve (0
  // linear, 1 concave, 2 none), the velocities it plays, and the sample of
  // the other side of a stereo pair it forms with another layer.
  double envelopeSeconds = kForever;
  double attenuationDb = 0;
  double velocityPercent = 0;
  int velocityCurve = 1;
  int velocityLow = 0, velocityHigh = 127;
  int pairedWith = -1;
};
inline Layer Moved(Layer l, double factor) {
  l.hz *= factor, l.loopHz *= factor, l.factor *= factor;
  return l;
}
// How long the layer sounds while the key is held: its envelope, and no
// longer than its points where they do not loop.
inline double Seconds(const Layer& l) {
  return l.looped ? l.envelopeSeconds : std::min(l.envelopeSeconds, l.pointsSeconds / l.factor);
}
// The layer's level at the velocity, kSilent where it does not play there.
inline double LevelAt(const Layer& l, int velocity) {
  if (velocity < l.velocityLow || velocity > l.velocityHigh) return kSilent;
  return l.loudness.At(l.factor) - l.attenuationDb - VelocityDb(l.velocityPercent, l.velocityCurve, velocity);
}
// The same over the 50 ms the key plays of its points (WindowDb), where
// they are kept.
inline double WindowLevelAt(const Layer& l, int velocity) {
  const double level = LevelAt(l, velocity);
  if (level == kSilent || l.heard == nullptr) return level;
  const double db = KeptDbAt(l.heard, l.factor);
  return db == kSilent ? kSilent : level - l.loudness.At(l.factor) + db;
}
// The same at each of kVelocities, the points' 50 ms read once for both.
inline std::array<double, 2> WindowLevelsAt(const Layer& l) {
  std::array<double, 2> out{LevelAt(l, kVelocities[0]), LevelAt(l, kVelocities[1])};
  if (l.heard == nullptr || (out[0] == kSilent && out[1] == kSilent)) return out;
  const double db = KeptDbAt(l.heard, l.factor);
  for (double& level : out)
    if (level != kSilent) level = db == kSilent ? kSilent : level - l.loudness.At(l.factor) + db;
  return out;
}

// One preset of a target bank: its name and the layers of each of the 88
// keys (the lowest A is key 0).
struct PlayedPreset {
  int number = 0; // as the bank numbers it
  std::string name;
  std::array<std::vector<Layer>, 88> keys;
};

// The layer of points at a rate, the loop those from loopFrom to loopTo
// (exclusive) when loopTo is above loopFrom.
// A sample of a few periods before its loop plays its loop: its points
// there tell nothing of it. A loop holds at least two points. The
// sine's pitch is taken from `sine` where given (the points with the
// silent words a sampler keeps around them, whose crossings a sine of a
// few periods needs); where `fitted`, that of a sound of a few periods or
// points from the sine fitted through its own points, where steady.
inline Layer SoundOf(const std::vector<std::int16_t>& points, double rate, std::int64_t loopFrom, std::int64_t loopTo,
                     Measures measures = kBoth, const std::vector<std::int16_t>* sine = nullptr,
                     std::size_t sineHeard = std::numeric_limits<std::size_t>::max(), bool wholeSine = false,
                     bool fitted = true) {
  Layer l;
  const bool pitch = (measures & kPitch) != 0;
  if (pitch) {
    l.hz = SineHz(sine != nullptr ? *sine : points, rate, sineHeard, wholeSine, &l.sineSpan);
    const double crossed = l.hz;
    // A sound of a few periods: the sine through its own points (not the
    // words around them), to its loop's end where it loops (a loop copied
    // behind it may break the sine).
    const bool looped = loopFrom >= 0 && loopTo > loopFrom + 1 && loopTo <= static_cast<std::int64_t>(points.size());
    auto [from, to] = SinePoints(points, looped ? static_cast<std::size_t>(loopTo) : sineHeard);
    // The search starts from the crossings; where its own hold fewer than
    // two rises, from its crossings either way (the silent words after a
    // sound that ends below zero are no rise of its sine: a sound of 1.6
    // periods read two octaves up so, beyond the search's reach).
    const double near = l.hz > 0 ? l.hz : HalfPeriodHz(points, rate, sineHeard);
    // (Points that rise through zero fewer than twice tell no pitch by
    // their crossings: a zone's few points made again tell it by their pace.
    // So do a few periods' points, whose fitted sine follows their ends: a
    // copy's last word, holding its sine's last point, pulled the fit of 6.6
    // periods 1.2 cents off the pace they play.)
    const bool fewPeriods = near > 0 && static_cast<double>(to - from) * near / rate < kFewPeriods;
    if (!looped && to > from && (to - from < kFewPoints || ((l.hz <= 0 || fewPeriods) && to - from <= kPacedZonePoints)))
      l.onceSound.assign(points.begin() + static_cast<std::ptrdiff_t>(from), points.begin() + static_cast<std::ptrdiff_t>(to));
    // So do fewer points of its own than a fit takes (4), where they rise
    // once: the half periods that start the search are all their reading (3
    // points at 2.52 a period, the codes of a range cut inside its sample,
    // read 30 cents flat so; a code falling to silence after them rose).
    l.fewRises = l.hz <= 0 && !looped && (SineHz(points, rate) <= 0 || to < from + 4);
    const bool few = near > 0 && (to - from < kFewPoints || fewPeriods);
    // A silent word before a sound whose first point lies further from zero
    // than twice the steepest step of its sine is the sampler's, kept before
    // it, not the sine's: the fit starts after it (the SP-12's five zero
    // words before a sound begun at 7,536 of a sine of 12,000 and 55.5
    // points a period pulled 3.3 cents sharp).
    if (few && near > 0 && to > from + 2 && points[from] == 0) {
      int peak = 0;
      for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(points[i])));
      if (std::abs(points[from + 1]) > 4 * peak * std::sin(M_PI * std::min(near / rate, 0.5))) ++from;
    }
    bool steadyFit = false;
    if (!fitted && few && l.hz > 0 && !looped) {
      const double fit = FittedSineHz(points, from, to, rate, near);
      if (std::abs(1200 * std::log2(FittedSineHz(points, from + 1, to, rate, near) / fit)) <= kSteadyFitCents)
        l.readingsApartCents = std::abs(1200 * std::log2(fit / l.hz)), steadyFit = true;
    }
    if (fitted && few) {
      // Where its first point moves the fit (a word kept before the sound
      // rather than the sine's own first point, or too few points for a
      // sine), it tells no better than the crossings; so where its last
      // does (8-bit delta codes that lag a steep sine: 8 points of 3.3 a
      // period, made in tune, fit 56 cents flat, 29 without the last).
      const double fit = FittedSineHz(points, from, to, rate, near);
      const double after = FittedSineHz(points, from + 1, to, rate, near);
      const auto steady = [&](double a, double b) { return std::abs(1200 * std::log2(a / b)) <= kSteadyFitCents; };
      if (steady(after, fit) && steady(FittedSineHz(points, from, to - 1, rate, near), fit)) l.hz = fit;
      // A silent first point that moves the fit is a word kept before the
      // sound: the sine through the sound's own points, where steady.
      else if (points[from] == 0 && to >= from + 1 + kFewPointsAfterAWord &&
               static_cast<double>(to - from - 1) * near / rate >= kFewPeriodsAfterAWord &&
               std::abs(1200 * std::log2(FittedSineHz(points, from + 2, to, rate, near) / after)) <= kSteadyFitCents)
        l.hz = after;
    }
    l.crossingsRead = l.hz > 0 && l.hz == crossed && !steadyFit;
  }
  l.pointsSeconds = rate > 0 ? static_cast<double>(points.size()) / rate : 0;
  l.silent = std::all_of(points.begin(), points.end(), [](std::int16_t p) { return std::abs(p) <= kNearSilence; });
  l.rate = rate;
  l.points = static_cast<std::int64_t>(points.size());
  std::size_t soundFrom = 0, soundTo = std::min(points.size(), sineHeard);
  while (soundFrom < soundTo && points[soundFrom] == 0) ++soundFrom;
  l.soundPoints = static_cast<std::int64_t>(soundTo - soundFrom);
  l.head.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(points.size(), 48)));
  const bool looped = loopFrom >= 0 && loopTo > loopFrom + 1 && loopTo <= static_cast<std::int64_t>(points.size());
  if ((measures & kSound) != 0) {
    l.loudness = LoudnessOf(points.data(), points.size(), rate, looped ? loopFrom : -1, loopTo);
    l.heard = std::make_shared<const HeardPoints>(HeardPoints{points, rate, looped ? loopFrom : -1, looped ? loopTo : -1});
  }
  if (looped) {
    l.looped = true;
    l.loopPoints = loopTo - loopFrom;
    if (pitch) l.loopHz = LoopHz(std::vector<std::int16_t>(points.begin() + loopFrom, points.begin() + loopTo), rate);
    if (l.loopHz > 0 && l.hz * static_cast<double>(loopFrom) / rate < 4) l.hz = l.loopHz, l.shortBody = true, l.crossingsRead = false;
  }
  return l;
}

// Every preset of an Emax-I or Emax II bank file: the header's preset
// addresses; per preset its key map, key areas (primary and secondary
// voice) and 32-byte voices with their original key, tuning (3-cent steps)
// and transpose-off flag (such a voice plays its sample's own pitch on
// every key), its delay and envelope; the sample entries below 28672 with
// start, end, loop (its first point and the one after it), loop flag and
// rate code; points of 16 bits (Emax II) or 8-bit delta codes (Emax-I).
// With `reach`, an Emax-I key plays no higher above its sample's own pitch
// than the sampler reaches at the sample's rate.
inline std::vector<PlayedPreset> EmaxPresets(const Bytes& file, Measures measures = kBoth, bool reach = false) {
  std::vector<PlayedPreset> out;
  constexpr std::size_t kBlock = 28672;
  if (file.size() < kBlock) return out;
  const bool emaxI = file[0] == 0xAC;
  static constexpr std::array<int, 9> kRates{10000, 15625, 20000, 22050, 27778, 31250, 41667, 44100, 39063};
  std::map<std::uint32_t, Layer> soundOf;
  const auto sample = [&](std::uint32_t number) {
    if (soundOf.contains(number)) return soundOf[number];
    const std::size_t entry = kBlock - 32 * number;
    const std::uint32_t start = Le(file, entry + 4, 4), end = Le(file, entry + 8, 4), code = file[entry + 29] & 15u;
    const std::size_t unit = emaxI ? 1 : 2;
    const auto word = [&](std::uint32_t i) { return Le(file, kBlock + unit * static_cast<std::size_t>(i), static_cast<int>(unit)); };
    // The sampler keeps words around a sound that it does not play: two
    // before it, and after it the zero words of its end, at most 40, never
    // into a loop. An Emax-I sample too short for them keeps 2; an Emax II
    // sound keeps its 40 however short, and its points end before them
    // (zero words read as points would end a sound of a few periods on a
    // rise through zero that it does not play). Where the points are delta
    // codes a zero word holds the last point, not silence.
    const std::int64_t length = static_cast<std::int64_t>(end) - start;
    const std::int64_t loopEnd = std::max({std::int64_t{0}, static_cast<std::int64_t>(Le(file, entry + 16, 4)) - start,
                                           static_cast<std::int64_t>(Le(file, entry + 24, 4)) - start});
    const std::int64_t body = 2;
    std::int64_t lead = 2,
                 tail = emaxI ? (length < lead + 40 + body ? 2 : 40) : std::clamp<std::int64_t>(length - lead - body, 0, 40);
    if (length >= lead + tail + body) {
      if (loopEnd <= length) tail = std::min(tail, length - loopEnd);
      std::int64_t zeros = 0;
      while (zeros < tail && word(end - 1 - static_cast<std::uint32_t>(zeros)) == 0) ++zeros;
      if (zeros < tail) tail = zeros;
    }
    // The sine's crossings are sought among the words after the sound too
    // (a sound of a few periods holds too few for the first 60% of them),
    // but only onto its own points before the silent words that end it
    // (the writer may keep more than 40 where a loop ends near the end).
    std::vector<std::int16_t> points, sine;
    std::int32_t previous = 0;
    for (std::uint32_t i = start; i < end && i < 8000000; ++i) {
      if (emaxI) previous = DecodeDeltaByte128(0, previous, static_cast<std::uint8_t>(word(i)));
      else previous = static_cast<std::int16_t>(word(i));
      if (static_cast<std::int64_t>(i - start) < lead) continue;
      sine.push_back(static_cast<std::int16_t>(previous));
      if (static_cast<std::int64_t>(i - start) < length - tail) points.push_back(static_cast<std::int16_t>(previous));
    }
    // Delta codes end a sound that ends loud with words back to silence.
    std::size_t sounding =
        emaxI ? BeforeFallToSilence(points, [](std::int32_t v, std::uint8_t c) { return DecodeDeltaByte128(0, v, c); })
              : points.size();
    while (sounding > 0 && points[sounding - 1] == 0) --sounding;
    const bool looped = (file[entry + 28] & 1) != 0;
    const std::int64_t from = static_cast<std::int64_t>(Le(file, entry + 12, 4)) - start - lead;
    const std::int64_t to = static_cast<std::int64_t>(Le(file, entry + 16, 4)) - start - lead;
    // (The Emax-I's sounds of a few periods keep their crossings, their fit
    // telling how far off those may lie: 7 points of its 8-bit delta codes,
    // too small for a steep sine's steps, are fitted 44 cents flat.)
    Layer l = SoundOf(points, code < kRates.size() ? kRates[code] : 27778, looped ? from : -1, to, measures, &sine, sounding, false, !emaxI);
    // The Emax-I's 8-bit codes step by values up to 6.7% apart: a point
    // may lie 3.4% of its step off.
    if (emaxI) l.crossingSlack = 0.034, l.deltaLeak = 128;
    return soundOf[number] = l;
  };
  std::vector<std::size_t> addresses{428};
  for (std::size_t i = 1; i <= 100; ++i) addresses.push_back(Le(file, 2 * i, 2) & 0x7FFF);
  for (std::size_t i = 0; i < 100; ++i) {
    const std::size_t preset = addresses[i];
    if (addresses[i + 1] < preset + 124 || preset + 124 > kBlock) continue;
    PlayedPreset p;
    p.number = static_cast<int>(i);
    p.name = Text(file, preset, 12);
    while (!p.name.empty() && p.name.back() == ' ') p.name.pop_back();
    const std::size_t areas = file[preset + 35];
    const int curve = (file[preset + 33] & 15) == 0 ? 0 : (file[preset + 33] & 15) == 13 ? 2 : 1;
    for (std::size_t k = 0; k < 88; ++k) {
      const std::size_t area = file[preset + 36 + k];
      if (area == 255 || area >= areas) continue;
      const int layout = file[preset + 124 + 4 * area];
      for (std::size_t slot = 2; slot <= 3; ++slot) {
        const std::size_t number = file[preset + 124 + 4 * area + slot];
        if (number == 255) continue;
        const std::size_t voice = preset + 124 + 4 * areas + 32 * number;
        const std::uint32_t x = (Le(file, voice + 4, 3) >> 15) & 31;
        const int cents = x < 16 ? 3 * static_cast<int>(x) : -3 * (32 - static_cast<int>(x));
        const int originalKey = file[voice + 12];
        const bool fixed = (Le(file, voice + 20, 4) >> 31) != 0;
        const int semitones = fixed ? 0 : static_cast<int>(k) - originalKey;
        double factor = std::pow(2.0, semitones / 12.0 + cents / 1200.0);
        // The Emax-I plays a sample of 44,100 Hz no higher than its own
        // pitch, one of 10,000 Hz up to 25 semitones above it.
        if (emaxI && reach) {
          static constexpr std::array<int, 9> kSemitonesUp{25, 18, 13, 12, 8, 6, 1, 0, 8};
          const std::uint32_t code = file[kBlock - 32 * (file[voice + 13] + 1u) + 29] & 15u;
          factor = std::min(factor, std::pow(2.0, (code < kSemitonesUp.size() ? kSemitonesUp[code] : 8) / 12.0));
        }
        Layer l = Moved(sample(file[voice + 13] + 1u), factor);
        // The envelope's steps, velocity to level and attenuation.
        static constexpr std::array<int, 32> kAttack{0, 10, 20, 35, 45, 59, 72, 85, 96, 105, 135, 180, 250, 330, 410, 510,
                                                     650, 800, 980, 1200, 1500, 1850, 2300, 2750, 3200, 3650, 4150, 4700, 5850, 7200, 8550, 10500};
        static constexpr std::array<int, 32> kHold{0,    80,   150,  220,  280,  340,  400,  470,  540,  600,  660,
                                                   730,  800,  870,  930,  990,  1050, 1120, 1180, 1250, 1310, 1370,
                                                   1440, 1500, 1560, 1630, 1690, 1750, 1810, 1870, 1930, 2000};
        static constexpr std::array<int, 32> kDecay{0,    150,  190,  230,  340,  490,   790,   1170,  1560,   2060,   2440,
                                                    2890, 3230, 3620, 4040, 4520,  5050,  5640,  6670,   7490,   8350,   9340,
                                                    10450, 11700, 13200, 15700, 21000, 32000, 55000, 110000, 270000, -1};
        static constexpr std::array<int, 32> kSustain{0,     248,   495,   743,   990,   1238,  1485,  2228,  2970,  3960,  4455,
                                                      5446,  6931,  8168,  9158,  10644, 11386, 14109, 15347, 19554, 24505, 28218,
                                                      31436, 40594, 45545, 55446, 62871, 67822, 80198, 85149, 90099, 100000};
        // The voice's delay (ms) before its note sounds, the low 6 bits of
        // its bytes 26-28.
        static constexpr std::array<int, 64> kDelay{0,    6,    13,   20,   28,   36,   45,   53,   61,   70,   80,   90,   100,
                                                    110,  120,  130,  141,  153,  165,  176,  188,  200,  216,  233,  250,  276,
                                                    303,  330,  370,  410,  450,  493,  536,  580,  646,  713,  780,  836,  893,
                                                    950,  1056, 1163, 1270, 1406, 1543, 1680, 1803, 1926, 2050, 2300, 2550, 2800,
                                                    3060, 3320, 3580, 3926, 4273, 4620, 5120, 5620, 6120, 6636, 7153, 7670};
        const std::uint32_t env = Le(file, voice, 4);
        const auto step = [&](int i) { return static_cast<std::size_t>((env >> (5 * i)) & 31); };
        const int decay = kDecay[step(2)];
        l.envelopeSeconds = EnvelopeSeconds(kDelay[file[voice + 26] & 63u] / 1000.0, kAttack[step(0)] / 1000.0, kHold[step(1)] / 1000.0,
                                            decay < 0 ? -1 : decay / 1000.0, LevelToAttenuation(kSustain[step(3)] / 1000.0, 144));
        const int attenuation = static_cast<int>((Le(file, voice + 26, 3) >> 6) & 31);
        l.attenuationDb = attenuation + attenuation / 2;
        l.velocityPercent = (file[voice + 8] >> 4) * 100 / 23;
        l.velocityCurve = curve;
        // A velocity switch or fade at 64: the secondary voice above it
        // when it lies on top.
        if ((layout & 7) == 1 || (layout & 7) == 2) {
          const bool upper = (slot == 3) == ((layout & 8) != 0);
          l.velocityLow = upper ? 64 : 0, l.velocityHigh = upper ? 127 : 63;
        }
        if (!emaxI && (layout & 16) != 0) l.pairedWith = static_cast<int>(100000 + area);
        p.keys[k].push_back(l);
      }
    }
    out.push_back(p);
  }
  return out;
}

// Every preset of an Emulator III, IIIX or ESI bank file: the preset table
// of the model; per preset its key map, voicegroups (primary and secondary
// voice) and 48-byte voices with their original key, fine tuning (1/64
// semitone), non-transpose and loop-off bits; the sample parameter blocks with each
// present channel's start, end (its last point), loop (its first point and the one
// after it, two bytes further with the loop-end flag), loop flag and rate and its 16-bit
// points between the silent guard words. A sample of both channels plays
// them as one stereo voice: two layers of one pair, heard at their mean
// power as the source's pair is.
// With `reach`, an Emulator III key plays no faster or slower than the
// sampler's playback rates allow.
inline std::vector<PlayedPreset> EiiiPresets(const Bytes& file, Measures measures = kBoth, bool reach = false) {
  std::vector<PlayedPreset> out;
  const std::string family = Text(file, 0, 14);
  const bool three = family == "EMULATOR THREE", esi = family.rfind("EMU SI-32", 0) == 0;
  // The table of preset addresses: 101 entries at 0x6C, 257 at 0x17CA
  // before the later models' presets.
  if (file.size() < (three ? 0x6C + 404 : 11122)) return out;
  const std::size_t table = three ? 0x6C : 0x17CA, entries = three ? 100 : 256;
  const std::size_t samples = three ? 0x204 : 0x1BD2;
  const std::size_t area = 76 + Le(file, 0x30, 4);
  // By sample, channel (0 left, 1 right) and whether the voice lets it loop.
  std::map<std::tuple<std::uint32_t, int, bool>, Layer> soundOf;
  const auto channels = [&](std::uint32_t number) {
    const std::size_t block = area + Le(file, samples + 4 * (number - 1), 4) - 0x400000;
    return block + 58 < file.size() ? (file[block + 58] >> 5) & 3 : 0;
  };
  const auto sample = [&](std::uint32_t number, int channel, bool loopOn) {
    if (soundOf.contains({number, channel, loopOn})) return soundOf[{number, channel, loopOn}];
    const std::size_t block = area + Le(file, samples + 4 * (number - 1), 4) - 0x400000;
    const std::size_t side = 4 * static_cast<std::size_t>(channel);
    const std::uint32_t start = Le(file, block + 20 + side, 4), end = Le(file, block + 28 + side, 4);
    // The channel's sound lies between its silent guard words, two before
    // and two after (the last its end word).
    std::vector<std::int16_t> stored, points;
    for (std::uint32_t at = start; at <= end && block + at + 1 < file.size(); at += 2) {
      stored.push_back(static_cast<std::int16_t>(Le(file, block + at, 2)));
      if (at >= start + 4 && at + 4 <= end) points.push_back(stored.back());
    }
    const int flags = file[block + 58];
    const std::int64_t from = std::max<std::int64_t>(0, (static_cast<std::int64_t>(Le(file, block + 36 + side, 4)) - start) / 2 - 2);
    const std::int64_t to = (static_cast<std::int64_t>(Le(file, block + 44 + side, 4)) + ((flags & 16) != 0 ? 2 : 0) - start) / 2 - 2;
    // A loop of one point plays as none, as the SoundFont player plays it.
    // The sine's crossings are counted over all the sound's points, but
    // for the rise onto the guard words after it: the bank holds nothing
    // else between them.
    return soundOf[{number, channel, loopOn}] = SoundOf(points, Le(file, block + 52, 4) & 0xFFFF, loopOn && (flags & 1) != 0 ? from : -1, to, measures, &stored,
                                               stored.size() >= 2 ? stored.size() - 2 : 0, true);
  };
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint32_t here = Le(file, table + 4 * i, 4), next = Le(file, table + 4 * i + 4, 4);
    if (here == next) continue;
    const std::size_t preset = three ? here - 0x1A000 + 76 : 11122 + here;
    if (preset + 142 > file.size()) continue;
    PlayedPreset p;
    p.number = static_cast<int>(i);
    p.name = Text(file, preset, 16);
    while (!p.name.empty() && p.name.back() == ' ') p.name.pop_back();
    const std::size_t groups = file[preset + 53];
    for (std::size_t k = 0; k < 88; ++k) {
      const std::size_t group = file[preset + 54 + k];
      if (group == 0xFF || group >= groups) continue;
      const int layout = file[preset + 142 + 4 * group];
      for (std::size_t slot = 2; slot <= 3; ++slot) {
        const std::size_t number = file[preset + 142 + 4 * group + slot];
        if (number == 0xFF) continue;
        const std::size_t voice = preset + 142 + 4 * groups + 48 * number;
        const int originalKey = file[voice];
        const std::uint32_t n = file[voice + 1] + 256u * (file[voice + (esi ? 2 : 45)] >> 6);
        const double cents = static_cast<std::int8_t>(file[voice + 41]) * 100.0 / 64;
        const bool fixed = (file[voice + 47] & 4) != 0;
        const int semitones = fixed ? 0 : static_cast<int>(k) - originalKey;
        double factor = std::pow(2.0, semitones / 12.0 + cents / 1200.0);
        // The Emulator III plays points at 4,885 Hz to 121,940 Hz: a key
        // that asks more plays at the nearest end of that.
        if (three && reach) {
          const std::size_t block = area + Le(file, samples + 4 * (n - 1), 4) - 0x400000;
          const double rate = Le(file, block + 52, 4) & 0xFFFF;
          if (rate > 0) factor = std::clamp(factor, 4885.0 / rate, 121940.0 / rate);
        }
        // Bit 5 of the voice's last byte turns its sample's loop off. A
        // sample of the right channel alone plays that channel.
        const bool loopOn = (file[voice + 47] & 0x20) == 0;
        const int present = channels(n);
        Layer l = Moved(sample(n, present == 2 ? 1 : 0, loopOn), factor);
        // The envelope's codes as the family's times (attack and decay
        // through the map of the sampler's times), its level and velocity
        // to level in percent.
        static constexpr std::array<int, 128> kTime{
      0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 125, 130,
      140, 145, 160, 170, 180, 190, 205, 215, 230, 245, 260, 275, 290, 310, 325, 350, 370, 395, 415, 440, 465, 490,
      520, 550, 585, 620, 655, 695, 735, 780, 825, 870, 920, 975, 1030, 1090, 1155, 1220, 1295, 1365, 1445, 1530,
      1615, 1710, 1810, 1910, 2020, 2140, 2260, 2390, 2525, 2670, 2820, 2985, 3200, 3700, 4200, 4700, 5300, 5900,
      6500, 7100, 7700, 8300, 8900, 9500, 10100, 10800, 11500, 12200, 13000, 13800, 14700, 15500, 16500, 17500,
      18700, 20000, 21600, 22900, 24500, 26500, 28500, 30500, 33500, 37000, 40000, 44600, 47840, 51410, 55340, 59700,
      64560, 70030, 76220, 83280, 91400, 100870, 112090, 125650, 142360, 163690};
        static constexpr std::array<int, 128> kHold{
      0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230,
      240, 250, 260, 280, 300, 320, 340, 360, 380, 400, 420, 440, 470, 490, 520, 540, 570, 600, 630, 660, 690, 730,
      760, 800, 840, 870, 920, 960, 1000, 1050, 1100, 1150, 1200, 1250, 1310, 1370, 1430, 1490, 1560, 1630, 1700,
      1770, 1840, 1920, 2010, 2090, 2180, 2270, 2370, 2470, 2580, 2690, 2800, 2920, 3040, 3170, 3300, 3440, 3590,
      3730, 3890, 4050, 4220, 4400, 4580, 4770, 4960, 5170, 5380, 5600, 5830, 6070, 6320, 6580, 6850, 7130, 7420,
      7720, 8040, 8370, 8710, 9060, 9430, 9810, 10210, 10630, 11060, 11510, 11970, 12460, 12960, 13490, 14030, 14600,
      15190, 15810, 16440, 17110, 17800, 18520, 19260, 20040, 20850, 21690};
        const auto percent = [](int code) { return (100 * code + 49) / 127; };
        const auto at = [&](std::size_t i) { return std::min<std::size_t>(127, file[voice + i]); };
        l.envelopeSeconds = EnvelopeSeconds(6 * file[voice + 43] / 1000.0, kTime[at(4)] / 1000.0, kHold[at(5)] / 1000.0,
                                            kTime[at(6)] / 1000.0, LevelToAttenuation(percent(file[voice + 7]), 144));
        l.attenuationDb = static_cast<int>(LevelToAttenuation(percent(file[voice + 40]), 96));
        const int velocity = static_cast<std::int8_t>(file[voice + 28]);
        l.velocityPercent = velocity < 0 ? -percent(std::min(127, -velocity)) : percent(velocity);
        // The ESI holds no curve and plays a new preset's concave one.
        l.velocityCurve = esi ? 1 : file[preset + 44] == 0 ? 0 : file[preset + 44] == 13 ? 2 : 1;
        // A velocity switch at the preset's level (direction 1 puts the
        // secondary above it); the ESI's velocity ranges.
        if ((layout & 7) == 2) {
          const int level = file[preset + 50] <= 0x3F ? file[preset + 50] + 64 : file[preset + 50] - 0xC0;
          const bool upper = (slot == 3) == ((layout & 8) != 0);
          l.velocityLow = upper ? level : 0, l.velocityHigh = upper ? 127 : level - 1;
        } else if ((layout & 7) == 6 && esi) {
          l.velocityLow = file[preset + 45 + 2 * (slot - 2)], l.velocityHigh = file[preset + 46 + 2 * (slot - 2)];
        }
        if (present == 3) {
          // Both channels: the right one at the voice's settings, the two
          // one pair (of this slot's voice: a key's two voices are two).
          Layer right = Moved(sample(n, 1, loopOn), factor);
          right.envelopeSeconds = l.envelopeSeconds, right.attenuationDb = l.attenuationDb;
          right.velocityPercent = l.velocityPercent, right.velocityCurve = l.velocityCurve;
          right.velocityLow = l.velocityLow, right.velocityHigh = l.velocityHigh;
          l.pairedWith = right.pairedWith = static_cast<int>(200000 + 1000 * slot + number);
          p.keys[k].push_back(right);
        }
        p.keys[k].push_back(l);
      }
    }
    out.push_back(p);
  }
  return out;
}

// Every preset of an Emulator II bank file: the preset address table; per
// preset its key runs over the 61 keys (keys 15 to 75), each layer's voice
// and root, played 16 + (key - root) steps clamped to 4..28 (16 at fixed
// pitch) from the sample's own pitch, and the run's velocity switch or fade
// between its two voices; the voice's tuning code, the start and length of
// its range of its sample, loop flag, loop start and length; the sample's 8-bit
// delta codes at 27,778 Hz.
inline std::vector<PlayedPreset> EiiPresets(const Bytes& image, Measures measures = kBoth) {
  std::vector<PlayedPreset> out;
  if (image.size() < 1280) return out;
  const auto byte = [&](std::size_t at) -> int { return at < image.size() ? image[at] : 0; };
  const auto address = [&](std::size_t at) { return byte(at) + 256 * (byte(at + 1) - 150) + 65536 * byte(at + 2); };
  const auto count = [&](std::size_t at) { return byte(at) + 256 * byte(at + 1) + 65536 * byte(at + 2); };
  static constexpr std::array<int, 32> kUp{0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 15, 17, 18, 20, 21, 23,
                                           25, 27, 28, 30, 31, 33, 34, 36, 37, 39, 40, 42, 43, 45, 46, 48};
  static constexpr std::array<int, 32> kDown{-2,  -4,  -5,  -7,  -8,  -10, -11, -13, -14, -16, -17,
                                             -19, -20, -22, -23, -25, -27, -29, -30, -32, -33, -35,
                                             -36, -38, -39, -41, -42, -44, -45, -47, -48, -50};
  std::map<std::tuple<int, int, int, int>, Layer> soundOf;
  const auto voiceSound = [&](int number) {
    const int page = byte(719 + static_cast<std::size_t>(number) - 1);
    if (number < 1 || number > 99 || page < 155) return Layer{};
    const std::size_t voice = static_cast<std::size_t>(256 * (page - 150));
    const int code = byte(voice + 26);
    const int cents = code <= 0x1F ? kUp[static_cast<std::size_t>(code)] : code >= 0xE0 ? kDown[static_cast<std::size_t>(0xFF - code)] : 0;
    // The voice plays its own range of its sample (but where bit 1 of its
    // flags says it has none), its points decoded from the sample's first,
    // and its loop where the loop's address lies.
    const int sampleStart = address(voice + 199);
    const bool whole = (byte(voice + 198) & 2) != 0;
    const int start = whole ? sampleStart : address(voice + 211), length = count(voice + (whole ? 202 : 214));
    const bool looped = (byte(voice + 198) & 4) != 0;
    const int loopFrom = looped ? address(voice + 205) - start : -1, loopTo = loopFrom + count(voice + 208);
    const std::tuple<int, int, int, int> key{start, length, loopFrom, loopTo};
    if (!soundOf.contains(key)) {
      std::vector<std::int16_t> points;
      std::int32_t previous = 0;
      for (int at = std::min(sampleStart, start); at < start + length; ++at) {
        previous = DecodeDeltaByte51(0, previous, static_cast<std::uint8_t>(byte(static_cast<std::size_t>(at))));
        if (at >= start) points.push_back(static_cast<std::int16_t>(std::clamp(previous, -32768, 32767)));
      }
      // Its sine is heard before the codes that end it back to silence.
      // Played once, its range holds the sound alone: its sine's rises are
      // read over all of it (two in its first 60% of a sound of a few
      // periods may lie a period's part off where the codes lag the sine).
      const std::size_t heard = BeforeFallToSilence(points, [](std::int32_t v, std::uint8_t c) { return DecodeDeltaByte51(0, v, c); });
      soundOf[key] = SoundOf(points, 27778, loopFrom, loopTo, measures, nullptr, heard, !looped);
      soundOf[key].deltaLeak = 51;
      soundOf[key].codesBefore = start > sampleStart;
      // A pitch read from its crossings (no steady fit of a few periods):
      // where a quarter of its codes step their largest, the decoder falls
      // behind the sine it was given throughout (a sine of 12,000 at 2.5
      // points a period steps 22,000 a point, the codes at most 14,054), and
      // its crossings lie where the codes' own steps take them, an eighth of
      // a point from the sine's (14 points of a sine at 2.52 points a period,
      // exactly tuned, cross zero 0.12 points late, and read 34 cents sharp
      // by the crossings of a period, 66 flat by an unsteady fit).
      // (The silent words before the sound are none of its codes.)
      std::size_t largest = 0, codes = 0, first = 0;
      while (first < heard && first < points.size() && points[first] == 0) ++first;
      for (std::size_t i = first; i < heard && i < points.size(); ++i, ++codes)
        if (const int c = byte(static_cast<std::size_t>(start) + i); c == 127 || c == 255) ++largest;
      if (codes > 0 && 4 * largest >= codes && (measures & kPitch) != 0 &&
          SoundOf(points, 27778, loopFrom, loopTo, kPitch, nullptr, heard, !looped, false).hz == soundOf[key].hz)
        soundOf[key].crossingSlack = 0.125;
    }
    Layer l = Moved(soundOf[key], std::pow(2.0, cents / 1200.0));
    // The envelope of rate steps (attack the first of its pairs, decay a
    // triple, 32 endless), the sustain step, the level code of the top
    // velocity and the steps the level falls by per velocity step.
    static constexpr std::array<int, 32> kTimes{0,   10,  20,   30,   40,   50,   60,   80,   100,  120,  150,
                                                180, 210, 280,  320,  420,  510,  630,  850,  1000, 1200, 1700,
                                                1900, 2500, 3400, 3800, 5100, 6400, 7600, 10200, 12800, 15300};
    static constexpr std::array<int, 32> kSustain{0,     300,   400,   500,   600,   800,   1000,  1100,  1400,  1700,  2100,
                                                  2500,  3100,  3700,  4300,  5200,  6600,  7900,  9200,  11000, 13200, 15700,
                                                  19700, 23500, 28000, 33400, 39600, 50000, 59500, 70600, 84000, 100000};
    static constexpr std::array<std::pair<int, int>, 32> kPairs{
        {{0, 0}, {1, 255}, {1, 127}, {1, 85}, {1, 63}, {1, 51}, {1, 42}, {1, 31}, {1, 25}, {1, 21}, {1, 17},
         {1, 14}, {1, 12}, {1, 9},   {1, 8},  {1, 6},  {1, 5},  {1, 4},  {1, 3},  {2, 5},  {1, 2},  {2, 3},
         {3, 4},  {1, 1}, {4, 3},   {3, 2},  {2, 1},  {5, 2},  {3, 1},  {4, 1},  {5, 1},  {6, 1}}};
    static constexpr std::array<std::pair<int, int>, 32> kTriples{
        {{1, 1},   {1, 129}, {1, 171}, {1, 193}, {1, 205}, {1, 214}, {1, 225}, {1, 231}, {1, 235}, {1, 239}, {1, 242},
         {1, 244}, {1, 247}, {1, 248}, {1, 250}, {1, 251}, {1, 252}, {1, 253}, {2, 251}, {1, 254}, {2, 253}, {3, 252},
         {1, 255}, {4, 253}, {3, 254}, {2, 255}, {5, 254}, {3, 255}, {4, 255}, {5, 255}, {6, 255}, {255, 0}}};
    static constexpr std::array<int, 49> kLevelCodes{255, 249, 249, 244, 241, 241, 236, 232, 232, 229, 226, 226, 226,
                                                     221, 218, 218, 212, 210, 210, 205, 203, 203, 199, 192, 192, 192,
                                                     190, 186, 186, 182, 179, 179, 175, 169, 169, 166, 160, 160, 160,
                                                     158, 154, 154, 150, 145, 145, 142, 138, 138, 135};
    static constexpr std::array<int, 49> kLevelDb{0,  1,  2,  3,  4,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10, 11,
                                                  11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19,
                                                  20, 21, 22, 24, 25, 27, 29, 32, 35, 37, 39, 42, 46, 47, 48};
    std::size_t attack = 0, decay = 0;
    for (std::size_t i = 0; i < kPairs.size(); ++i)
      if (kPairs[i] == std::pair<int, int>{byte(voice + 112), byte(voice + 128)}) attack = i;
    for (std::size_t i = 0; i < kTriples.size(); ++i)
      if (kTriples[i] == std::pair<int, int>{byte(voice + 165), byte(voice + 167)}) decay = i + 1;
    const double decaySeconds = decay >= 32 ? -1 : kTimes[decay] / 1000.0;
    const std::size_t sustain = std::min<std::size_t>(31, static_cast<std::size_t>(byte(voice + 169) / 8));
    l.envelopeSeconds = EnvelopeSeconds(0, kTimes[attack] / 1000.0, 0, decaySeconds, LevelToAttenuation(kSustain[sustain] / 1000.0, 144));
    const int level = byte(voice + 64);
    std::size_t steps = 0;
    if (level != 255)
      for (std::size_t i = 0; i + 1 < kLevelCodes.size() + 1; ++i)
        if (kLevelCodes[i] > level && level >= (i + 1 < kLevelCodes.size() ? kLevelCodes[i + 1] : 128)) {
          steps = i + 1;
          break;
        }
    l.attenuationDb = kLevelDb[std::min<std::size_t>(48, steps)];
    l.velocityPercent = (byte(voice + 64) - byte(voice + 65)) * 100 / 15;
    l.velocityCurve = 1;
    return l;
  };
  for (std::size_t i = 0; i < 99; ++i) {
    const int lo = byte(818 + 2 * i), hi = byte(818 + 2 * i + 1);
    if (lo == 0 && hi == 0) continue;
    const std::size_t record = static_cast<std::size_t>(lo + 256 * (hi - 150));
    PlayedPreset p;
    p.number = static_cast<int>(i) + 1;
    p.name = Text(image, record + 2 + 9, 12);
    while (!p.name.empty() && p.name.back() == ' ') p.name.pop_back();
    int voice[2] = {0, 0}, root[2] = {0, 0};
    std::size_t at = record + 37;
    for (int first = 0; first < 61;) {
      const int head = byte(at), runKeys = head & 63, kind = head >> 6;
      if (runKeys == 0 || runKeys > 61) break;
      const int flags = byte(at + 1);
      std::size_t field = at + 2;
      for (int layer = 0; layer < 2; ++layer) {
        const bool carried = layer == 0 ? (kind & 2) != 0 : (kind & 1) != 0;
        if (!carried) continue;
        voice[layer] = byte(field);
        root[layer] = voice[layer] == 0 ? first : first - (byte(field + 1) - 16);
        field += 3;
      }
      // A velocity switch or fade (modes 1 and 2) between two voices at
      // 64: the secondary above it where the option puts it on top.
      const bool split = (flags & 3) != 0 && voice[0] != 0 && voice[1] != 0;
      for (int k = first; k < first + runKeys && k < 61; ++k)
        for (int layer = 0; layer < 2; ++layer) {
          if (voice[layer] == 0) continue;
          const bool fixed = (flags & (layer == 0 ? 32 : 64)) != 0;
          const int offset = fixed ? 16 : std::clamp(16 + k - root[layer], 4, 28);
          Layer sound = voiceSound(voice[layer]);
          if (split) {
            const bool upper = (layer == 1) == ((flags & 16) != 0);
            sound.velocityLow = upper ? 64 : 0, sound.velocityHigh = upper ? 127 : 63;
          }
          if (sound.pointsSeconds > 0) p.keys[static_cast<std::size_t>(k) + 15].push_back(Moved(sound, std::pow(2.0, (offset - 16) / 12.0)));
        }
      first += runKeys;
      at = field;
    }
    out.push_back(p);
  }
  return out;
}

// The two sounds of an Emulator I bank (the lower, number 0, on keys 15 to
// 38, the upper, number 1, on keys 39 to 63) at the offset of the bank in
// the file: per key area of a multi-sample sound its tuning table (a
// 10-bit pitch value per key, 608 the sample's own pitch; a sound of the
// non-transpose mode plays the value of the area's original key on each of
// its keys) and sample
// header (first point, points before the loop, loop, points after it, the
// last 4 a tail); its points of 8-bit codes at 27,778 Hz. The Emulator I
// holds no envelope, level or velocity setting.
inline std::vector<PlayedPreset> EmuIPresets(const Bytes& image, std::size_t bank, Measures measures = kBoth) {
  std::vector<PlayedPreset> out;
  constexpr std::size_t kSound = 57344;
  const auto word = [&](std::size_t at) { return static_cast<int>(Le(image, at, 2)); };
  const auto value = [](int c) {
    const int m = c & 127, t = ((2 * (m % 16) + 33) << (m / 16)) - 33;
    return 4 * (c < 128 ? t : -t);
  };
  for (std::size_t half = 0; half < 2; ++half) {
    const std::size_t sound = bank + half * kSound;
    if (sound + kSound > image.size()) break;
    PlayedPreset p;
    p.number = static_cast<int>(half);
    const int flags = image[sound];
    if ((flags & 16) == 0) {
      out.push_back(p);
      continue;
    }
    const int areas = image[sound + 16];
    const int keysPerArea = areas == 1 ? 24 : areas == 2 ? 12 : areas == 3 ? 8 : areas == 4 ? 6 : areas == 6 ? 4 : 0;
    if (keysPerArea == 0) {
      out.push_back(p);
      continue;
    }
    for (int a = 0; a < areas; ++a) {
      const std::size_t block = sound + 16 + 16 * static_cast<std::size_t>(a);
      const int w0 = word(block + 4), w1 = word(block + 6), w2 = word(block + 8), w3 = word(block + 10), w4 = word(block + 12),
                w5 = word(block + 14);
      if (w0 == 0 && w1 == 0 && w2 == 0 && w3 == 0 && w4 == 0 && w5 == 0) continue;
      std::vector<std::int16_t> points;
      for (int at = w0; at <= w4 + w5 - 4 && at - 8192 >= 0 && static_cast<std::size_t>(at - 8192) < kSound; ++at)
        points.push_back(static_cast<std::int16_t>(value(image[sound + static_cast<std::size_t>(at - 8192)])));
      const bool looped = !(w3 == 1 && w5 == 1);
      const Layer own = SoundOf(points, 27778, looped ? w2 - w0 : -1, looped ? w4 - w0 : -1, measures);
      const std::size_t table = sound + static_cast<std::size_t>(word(block + 2) - 8192);
      const int low = 15 + a * keysPerArea, high = low + keysPerArea - 1 + (a == areas - 1 && half == 1 ? 1 : 0);
      // A sound of the non-transpose mode plays every key of an area at the
      // pitch of the area's original key.
      static constexpr std::array<std::array<int, 6>, 7> kOriginal{
          {{}, {27}, {22, 34}, {19, 27, 35}, {18, 24, 30, 36}, {}, {17, 21, 25, 29, 33, 37}}};
      const bool fixed = (flags & 3) == 2 && areas <= 6 && kOriginal[static_cast<std::size_t>(areas)][0] != 0;
      for (int k = low; k <= high; ++k) {
        const int tuned = fixed ? kOriginal[static_cast<std::size_t>(areas)][static_cast<std::size_t>(a)] : std::min(k, 39);
        const int v = word(table + 2 * static_cast<std::size_t>(tuned - 15)) & 0x3FF;
        const double cents = -1200 * std::log2((1023.31 - v) / 415.31);
        Layer l = Moved(own, std::pow(2.0, cents / 1200));
        l.velocityCurve = 2;
        p.keys[static_cast<std::size_t>(k + 24 * static_cast<int>(half))].push_back(l);
      }
    }
    out.push_back(p);
  }
  return out;
}

// The 32 sounds of an SP-12 sound file, each as the layer its pad plays: its
// 12-bit words in one of the two memory banks, its loop, its tuning in
// semitones (16 none) or its decay, its volume; the decay of a tuned sound
// is the bank's default decay. The SP-12 plays a note for its decay time at
// most.
inline std::vector<Layer> Sp12Sounds(const Bytes& file, Measures measures = kBoth) {
  std::vector<Layer> out;
  constexpr std::size_t kImage = 512;
  static constexpr std::array<int, 16> kVolume{48, 42, 35, 27, 22, 19, 18, 16, 15, 13, 12, 10, 8, 6, 3, 0};
  static constexpr std::array<int, 32> kDecay{62,   74,   100,  128,  158,  188,  218,  248,  278,  308,  338,
                                              368,  398,  440,  480,  540,  620,  720,  840,  980,  1140, 1310,
                                              1500, 1720, 1940, 2160, 2380, 2550, 2550, 2550, 2550, 2550};
  if (file.size() < kImage + 1024) return out;
  const auto word = [&](std::size_t at) { return static_cast<int>(Le(file, kImage + at, 2)); };
  const int bank0 = word(139);
  const std::size_t base1 = static_cast<std::size_t>((bank0 + 511) / 512) * 768;
  const int defaultDecay = file[kImage + 142] & 31;
  for (std::size_t i = 0; i < 32; ++i) {
    const std::size_t r = 143 + 10 * i;
    const int mix = file[kImage + r], amount = file[kImage + r + 1] >> 3, code = file[kImage + r + 1] & 7;
    const int start = word(r + 2), length = 0xFFFF - word(r + 4), loopStart = word(r + 6), loopLength = 0xFFFF - word(r + 8);
    Layer l;
    if (code == 7 || code == 6) {
      const std::size_t base = code == 7 ? 0 : base1;
      std::vector<std::int16_t> points;
      for (int a = start; a < start + length && a < 0x10000; ++a) {
        const std::size_t at = kImage + 1024 + base + 3 * static_cast<std::size_t>(a / 2);
        if (at + 2 >= file.size()) break;
        const int high = file[at + static_cast<std::size_t>(a % 2)];
        const int low = a % 2 == 0 ? file[at + 2] & 15 : file[at + 2] >> 4;
        points.push_back(static_cast<std::int16_t>((high * 16 + low - 2048) * 16));
      }
      const bool looped = !(loopStart == 0 && loopLength == 2);
      l = SoundOf(points, 26040, looped ? loopStart - start : -1, looped ? loopStart - start + loopLength : -1, measures);
    }
    const bool decayed = (mix & 128) != 0;
    if (!decayed) l = Moved(l, std::pow(2.0, (amount - 16) / 12.0));
    l.envelopeSeconds = kDecay[static_cast<std::size_t>(decayed ? amount : defaultDecay)] / 1000.0;
    l.attenuationDb = kVolume[static_cast<std::size_t>(15 - ((mix >> 3) & 15))];
    l.velocityCurve = 2;
    out.push_back(l);
  }
  return out;
}

// A zone's points at position `at` (0 up to its last), straight lines between them.
inline double ZoneLineAt(const std::vector<std::int16_t>& zone, double at) {
  const double last = static_cast<double>(zone.size()) - 1;
  const auto below = static_cast<std::size_t>(std::min(last - 1, std::floor(at)));
  return zone[below] + (at - static_cast<double>(below)) * (zone[below + 1] - zone[below]);
}

// A pace's cents off and what it leaves of the points' power (-1: none).
struct Paced {
  double cents = 0, residual = -1;
};
// The cents (and start) of the least `residual` (infinity: none): on a grid
// of `grid` cents over +-600 and starts over +-`reach` points, then on by
// halves about the best; none where it lies at `edge` cents or beyond. The
// residual is given the least found so far, and may answer infinity as soon
// as it knows it lies no lower.
template <class Residual> Paced BestPace(const Residual& residual, double grid, double reach, double edge) {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  Paced best{0, kNone};
  double start = 0;
  for (double cents = -600; cents <= 600; cents += grid)
    for (double from = -reach; from <= reach; from += 0.125)
      if (const double r = residual(cents, from, best.residual); r < best.residual) best = {cents, r}, start = from;
  if (best.residual == kNone) return {0, -1};
  for (double by = grid / 2, along = 0.0625; by > 0.01; by /= 2, along /= 2)
    for (bool moved = true; moved;) {
      moved = false;
      for (const auto& [dc, ds] : {std::pair{by, 0.0}, {-by, 0.0}, {0.0, along}, {0.0, -along}})
        if (const double r = residual(best.cents + dc, start + ds, best.residual); r < best.residual)
          best = {best.cents + dc, r}, start += ds, moved = true;
    }
  if (std::abs(best.cents) >= edge) best.residual = -1;
  return best;
}

// The pace at which a zone's points played once, with straight lines
// between them, give a layer's points best (least squares, with a gain above
// zero and a constant), in cents off `pace` (the zone's points a layer's
// point where the layer plays in tune), the layer's first point from within
// two of the zone's points of the zone's start; and what that leaves of the
// power of the layer's points it gives, a point (-1 where the best lies at
// the search's edge, 600 cents off, or no gain fits). Only the layer's points
// within the zone's first and last count, and all but 3 of them must: a
// writer ends a sound its own way (silence, its last point held, a fall to
// silence), which is none of the zone's points.
inline Paced PaceOf(const std::vector<std::int16_t>& layer, const std::vector<std::int16_t>& zone, double pace) {
  const double last = static_cast<double>(zone.size()) - 1;
  const auto line = [&](double at) { return ZoneLineAt(zone, at); };
  constexpr double kNone = std::numeric_limits<double>::infinity();
  const auto residual = [&](double cents, double start, double = kNone) {
    const double step = pace * std::exp2(cents / 1200);
    double count = 0, m1 = 0, mm = 0, y1 = 0, yy = 0, my = 0;
    for (std::size_t j = 0; j < layer.size(); ++j) {
      const double at = start + step * static_cast<double>(j);
      if (at < 0 || at > last) continue;
      const double m = line(at), y = layer[j];
      count += 1, m1 += m, mm += m * m, y1 += y, yy += y * y, my += m * y;
    }
    if (count < 4 || count + 3 < static_cast<double>(layer.size())) return kNone;
    const double det = mm * count - m1 * m1;
    if (det <= 1e-9 * std::max(1.0, mm * count)) return kNone;
    const double gain = (my * count - m1 * y1) / det, constant = (mm * y1 - m1 * my) / det;
    return gain <= 0 ? kNone : (yy - gain * my - constant * y1) / count;
  };
  return BestPace(residual, 10, 2, 595);
}

// What the codes nearest the straight lines between a zone's points (at
// their own level) leave of a layer's points a point, each code from the
// value the decoder holds (its first from silence), played at `cents` off
// `pace` from `start` of the zone's points: infinity where they leave more
// than `bound`, or where fewer than 4 of the layer's points, or than all
// but 3 of them, lie within the zone. A layer whose codes follow codes
// before it (Layer::codesBefore) holds the value they left as its first
// point: its codes are counted from there (a writer codes the whole copy,
// and a range cut 6 codes into it, of 10 points of a steep sine, began
// 4,660 where codes from silence reach 10,022).
class CodedResidual {
public:
  CodedResidual(const std::vector<std::int16_t>& layer, const std::vector<std::int16_t>& zone, double pace, int leak,
                bool codesBefore = false)
      : layer_(layer), zone_(zone), pace_(pace), leak_(leak), codesBefore_(codesBefore) {
    // The codes by the step each adds (before the leak), to find the nearest.
    for (int c = 0; c < 256; ++c) steps_.emplace_back(Decode(0, static_cast<std::uint8_t>(c)), static_cast<std::uint8_t>(c));
    std::sort(steps_.begin(), steps_.end());
  }
  double operator()(double cents, double start, double bound = std::numeric_limits<double>::infinity()) const {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    const double step = pace_ * std::exp2(cents / 1200), last = static_cast<double>(zone_.size()) - 1;
    // (Once the sum so far passes `bound` times all the points, the residual,
    // that sum or more over no more of them, lies beyond the bound.)
    const double most = bound * static_cast<double>(layer_.size());
    double count = 0, sum = 0;
    std::int32_t value = 0;
    for (std::size_t j = 0; j < layer_.size(); ++j) {
      const double at = start + step * static_cast<double>(j);
      if (at > last) break;
      if (j == 0 && codesBefore_) {
        value = layer_[0];
        continue;
      }
      value = Nearest(value, at < 0 ? 0.0 : ZoneLineAt(zone_, at));
      const double apart = value - layer_[j];
      count += 1, sum += apart * apart;
      if (sum > most) return kNone;
    }
    const double counted = static_cast<double>(layer_.size()) - (codesBefore_ ? 1 : 0);
    return count < 4 || count + 3 < counted ? kNone : sum / count;
  }

private:
  std::int32_t Decode(std::int32_t v, std::uint8_t c) const {
    return leak_ == 128 ? DecodeDeltaByte128(0, v, c) : DecodeDeltaByte51(0, v, c);
  }
  std::int32_t Nearest(std::int32_t from, double want) const {
    const double step = want - from + from / leak_;
    const auto at = std::lower_bound(steps_.begin(), steps_.end(), std::pair{static_cast<std::int32_t>(std::ceil(step)), std::uint8_t{0}}) -
                    steps_.begin();
    std::int32_t best = from;
    double apart = std::numeric_limits<double>::infinity();
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, at - 1); i <= std::min<std::ptrdiff_t>(255, at + 1); ++i)
      if (const std::int32_t v = Decode(from, steps_[static_cast<std::size_t>(i)].second); std::abs(v - want) < apart)
        best = v, apart = std::abs(v - want);
    return best;
  }
  const std::vector<std::int16_t>& layer_;
  const std::vector<std::int16_t>& zone_;
  double pace_;
  int leak_;
  bool codesBefore_;
  std::vector<std::pair<std::int32_t, std::uint8_t>> steps_;
};

// PaceOf for a layer whose points its sampler decodes from 8-bit delta
// codes of leak `leak` (51 or 128): at a pace, the codes nearest the straight
// lines between the zone's points (at their own level), each from the value
// the decoder holds, give the layer's points, its first from silence. A
// steep sine's steps, beyond the codes' largest, leave the decoder behind
// it, so that the points lie off any line or sine (9 points of a sine at
// 3.67 points a period, made in tune, fit 36 cents flat), yet only the
// codes of the zone's points at their pace give them. The layer's first
// point lies within a point of the zone's start, or within one of its own
// where that is further: a copy at a lower rate lays its points on a grid
// of its own, which meets the zone's start anywhere within one of them (17
// points made in tune at 12.7 of the zone's a point began 1.7 of the zone's
// in, and read 23 cents sharp by the sine fitted through them): where no
// pace from within a point of the zone's start gives them within `within`
// of their power a point, one from within one of its own.
inline Paced CodedPaceOf(const std::vector<std::int16_t>& layer, const std::vector<std::int16_t>& zone, double pace, int leak,
                         double within, bool codesBefore = false) {
  const CodedResidual residual(layer, zone, pace, leak, codesBefore);
  Paced best = BestPace(residual, 2, 1, 599);
  // The starts searched: within a zone's point of its start, or, where no
  // such start fits, within one of the copy's own points.
  double reach = 1;
  if (!((best.residual >= 0 && best.residual <= within) || pace <= 1))
    if (const Paced further = BestPace(residual, 2, pace, 599); further.residual >= 0 && further.residual <= within)
      best = further, reach = pace;
  // Codes that give the points exactly tell their pace no closer than the
  // paces whose codes all give them: of those about the best, the one
  // nearest the zone's (10 points of a sine at 4 points a period, played
  // 19 cents flat, are the codes of every pace from 24 to 13 flat).
  if (best.residual == 0) {
    const auto exact = [&](double cents) {
      for (double from = -reach; from <= reach; from += 1.0 / 64)
        if (residual(cents, from, 0) == 0) return true;
      return false;
    };
    const double toward = best.cents > 0 ? -0.05 : 0.05;
    while (std::abs(best.cents) >= 0.05 && exact(best.cents + toward)) best.cents += toward;
  }
  return best;
}

// The fewest points of codes whose pace CodedPaceOf reads: fewer may come
// from the codes of another pace too.
inline constexpr std::size_t kCodedPacePoints = 8;

// Whether a layer of fewer points than that played once, decoded from 8-bit
// delta codes, holds the codes of a zone's points at the zone's own pace
// (its in-tune pace) as nearly as those of any pace within 100 cents of it,
// to a ten-thousandth of their power a point, and within a thousandth of
// it (CodedPaceOf's): its codes then tell its pace no closer than the
// zone's, which they play. 6 points of a sine at 25.3 points a period made
// again 6.9 of them a point, in tune, are the codes of every pace from 23
// flat to 22 sharp within a thousandth (from 11 flat to the zone's own as
// nearly), and read 71 cents sharp by their crossings; of copies 25 to 35
// cents faster or slower, 6 in 422 of 6 points are as nearly the codes of
// the zone's own pace, none of 7. Each cents' starts are searched by 1/64
// of the zone's points from its start, within a point of it or of the
// layer's own, then on by halves: a part of a point turns a steep sine's
// code.
inline bool CodesFitTheirOwnPace(const Layer& l, const SourceZone& z) {
  const double rate = l.rate * l.factor;
  const std::size_t n = l.onceSound.size();
  if (l.looped || l.deltaLeak == 0 || n < 4 || n >= kCodedPacePoints || z.oncePoints == nullptr || z.oncePoints->size() < 2 ||
      z.pointsPace <= 0 || rate <= 0 || z.hz <= 0)
    return false;
  const double pace = z.pointsPace / rate;
  using Key = std::tuple<std::vector<std::int16_t>, std::vector<std::int16_t>, double, int, bool>;
  thread_local std::map<Key, bool> known;
  Key key{l.onceSound, *z.oncePoints, pace, l.deltaLeak, l.codesBefore};
  if (const auto it = known.find(key); it != known.end()) return it->second;
  if (known.size() > 20000) known.clear();
  const CodedResidual residual(l.onceSound, *z.oncePoints, pace, l.deltaLeak, l.codesBefore);
  const double reach = std::max(1.0, pace), grid = 1.0 / 64;
  const auto least = [&](double cents, double bound) {
    double best = std::numeric_limits<double>::infinity(), start = 0;
    for (double from = -std::ceil(reach / grid) * grid; from <= reach; from += grid)
      if (const double r = residual(cents, from, std::min(best, bound)); r < best) best = r, start = from;
    for (double by = grid / 2; by > 1e-4 && best < bound; by /= 2)
      for (bool moved = true; moved;) {
        moved = false;
        for (const double d : {by, -by})
          if (const double r = residual(cents, start + d, best); r < best) best = r, start += d, moved = true;
      }
    return best;
  };
  double power = 0;
  for (const std::int16_t y : l.onceSound) power += static_cast<double>(y) * y;
  const double mean = power / static_cast<double>(n);
  const double own = least(0, mean / 1000);
  bool fits = own <= mean / 1000;
  for (double cents = -100; cents <= 100 && fits; cents += 1)
    if (cents != 0 && least(cents, own - mean / 10000) < own - mean / 10000) fits = false;
  return known[std::move(key)] = fits;
}

// The cents off a zone's sine (the copy's, of z.hz where the key plays it)
// at which the 8-bit delta codes of a sine give a layer's few points played
// once: each code the one nearest the sine from the value the decoder holds
// (from silence, or from the value codes before it left), at some phase and
// peak, to within a thousandth of the points' power a point. A made-again
// copy of a steep sine is no line between the zone's points, and its codes
// lag the sine, so neither those lines, their codes nor a sine fitted
// through the points may tell it (8 points of 3 periods, 30 cents flat, rise
// 189 cents flat and fit unsteadily). The cents nearest the zone's of all
// whose codes give the points as nearly (within a thousandth more): none
// where those reach the search's edge, 150 cents either way. Sought only
// where the points' own reading is their rises, and those leave more of it
// unknown than the 20 cents a key may play off (the search is slow).
inline constexpr double kSineCodesReach = 150;
inline double CentsUnknownAt(const Layer& l, double hz);
inline std::optional<double> SineCodesCents(const Layer& l, const SourceZone& z) {
  const std::vector<std::int16_t>& points = l.onceSound;
  const double rate = l.rate * l.factor;
  if (l.looped || l.deltaLeak == 0 || points.size() < kCodedPacePoints || points.size() > 2 * kCodedPacePoints || rate <= 0 || z.hz <= 0 ||
      !l.crossingsRead || CentsUnknownAt(l, z.hz) <= 20)
    return std::nullopt;
  const int leak = l.deltaLeak;
  const auto decode = [&](std::int32_t v, std::uint8_t c) { return leak == 128 ? DecodeDeltaByte128(0, v, c) : DecodeDeltaByte51(0, v, c); };
  std::vector<std::pair<std::int32_t, std::uint8_t>> steps;
  for (int c = 0; c < 256; ++c) steps.emplace_back(decode(0, static_cast<std::uint8_t>(c)), static_cast<std::uint8_t>(c));
  std::sort(steps.begin(), steps.end());
  const auto nearest = [&](std::int32_t from, double want) {
    const double step = want - from + from / leak;
    const auto at = std::lower_bound(steps.begin(), steps.end(), std::pair{static_cast<std::int32_t>(std::ceil(step)), std::uint8_t{0}}) -
                    steps.begin();
    std::int32_t best = from;
    double apart = std::numeric_limits<double>::infinity();
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, at - 1); i <= std::min<std::ptrdiff_t>(255, at + 1); ++i)
      if (const std::int32_t v = decode(from, steps[static_cast<std::size_t>(i)].second); std::abs(v - want) < apart)
        best = v, apart = std::abs(v - want);
    return best;
  };
  int peak = 0;
  double power = 0;
  for (const std::int16_t p : points) peak = std::max(peak, std::abs(static_cast<int>(p))), power += static_cast<double>(p) * p;
  const double n = static_cast<double>(points.size()), mean = power / n;
  if (peak == 0) return std::nullopt;
  const std::size_t first = l.codesBefore ? 1 : 0;
  std::vector<double> least; // a point, by cents from -reach
  double best = std::numeric_limits<double>::infinity();
  for (double cents = -kSineCodesReach; cents <= kSineCodesReach; cents += 1) {
    const double w = 2 * M_PI * z.hz * std::exp2(cents / 1200) / rate;
    double fewest = std::numeric_limits<double>::infinity();
    for (int phase = 0; phase < 256; ++phase)
      for (int share = 80; share <= 160; ++share) {
        const double height = peak * share / 100.0, at = 2 * M_PI * phase / 256;
        std::int32_t value = l.codesBefore ? points[0] : 0;
        double sum = 0;
        for (std::size_t j = first; j < points.size() && sum < fewest; ++j) {
          value = nearest(value, height * std::sin(w * static_cast<double>(j) + at));
          sum += static_cast<double>(value - points[j]) * (value - points[j]);
        }
        fewest = std::min(fewest, sum);
      }
    least.push_back(fewest / (n - static_cast<double>(first)));
    best = std::min(best, least.back());
  }
  if (!(best <= mean / 1000)) return std::nullopt;
  double low = kSineCodesReach + 1, high = -kSineCodesReach - 1;
  for (std::size_t i = 0; i < least.size(); ++i)
    if (least[i] <= best + mean / 1000) {
      const double cents = -kSineCodesReach + static_cast<double>(i);
      low = std::min(low, cents), high = std::max(high, cents);
    }
  if (low <= -kSineCodesReach || high >= kSineCodesReach) return std::nullopt;
  return low > 0 ? low : high < 0 ? high : 0.0;
}

// The cents off a zone at which a layer of few points played once plays the
// zone's few points played once, where it holds them made again at another
// rate (PaceOf): straight lines between them give its points closer than
// any sine does, to within a hundredth of their power (what 8-bit delta
// codes or 12-bit words leave of them), less what that leaves unknown of
// the pace (8-bit delta codes that lag a steep sine: 10 points of them
// read 21 cents flat, 6 a point's power away from the lines). A sine of a few points a period
// made so is no sine: its crossings and the sine fitted through it lie tens
// of cents off the pitch its pace plays (11 points of a sine of 3.7 points
// a period made 10 at 22,050 Hz read +98 by crossings, +17 by a fitted
// sine, where they play the zone's points at their own pace).
inline std::optional<double> PacedCents(const Layer& l, const SourceZone& z) {
  const double rate = l.rate * l.factor;
  if (l.looped || l.onceSound.size() < 4 || z.oncePoints == nullptr || z.oncePoints->size() < 2 || z.pointsPace <= 0 ||
      rate <= 0 || z.hz <= 0)
    return std::nullopt;
  const double pace = z.pointsPace / rate;
  using Key = std::tuple<std::vector<std::int16_t>, std::vector<std::int16_t>, double, double, int, bool>;
  thread_local std::map<Key, std::optional<double>> known;
  Key key{l.onceSound, *z.oncePoints, pace, z.hz / rate, l.deltaLeak, l.codesBefore};
  if (const auto it = known.find(key); it != known.end()) return it->second;
  if (known.size() > 20000) known.clear();
  std::optional<double> cents;
  const std::vector<std::int16_t>& points = l.onceSound;
  const Paced paced = PaceOf(points, *z.oncePoints, pace);
  const std::size_t n = points.size();
  double power = 0;
  for (const std::int16_t y : points) power += static_cast<double>(y) * y;
  // Steady: either end's point left out moves it little (the gain, the
  // constant, the pace and the start bend to as few as 7 points of 8-bit
  // codes).
  const auto steady = [&] {
    for (const auto& part : {std::vector<std::int16_t>(points.begin() + 1, points.end()), std::vector<std::int16_t>(points.begin(), points.end() - 1)})
      if (const Paced p = PaceOf(part, *z.oncePoints, pace); p.residual < 0 || std::abs(p.cents - paced.cents) > kSteadyFitCents)
        return false;
    return true;
  };
  const double mean = power / static_cast<double>(n);
  const Paced coded = l.deltaLeak != 0 && n >= kCodedPacePoints ? CodedPaceOf(points, *z.oncePoints, pace, l.deltaLeak, mean / 1000, l.codesBefore) : Paced{};
  if (paced.residual >= 0 && paced.residual <= mean / 100 &&
      paced.residual < SineResidual(points, 0, n, rate, FittedSineHz(points, 0, n, rate, z.hz)) / static_cast<double>(n) && steady()) {
    // What the lines leave of the points moves each in time by about that
    // much over the sine's slope there: the span's two ends each so far
    // leave that much of the pace unknown.
    const double moved = std::sqrt(paced.residual / mean) / (2 * M_PI * z.hz / rate);
    const double unknown = 1200 * std::log2(1 + 2 * moved / static_cast<double>(n - 1));
    cents = std::copysign(std::max(0.0, std::abs(paced.cents) - unknown), paced.cents);
  } else if (coded.residual >= 0 && coded.residual <= mean / 1000) {
    // Points no line gives, decoded from codes: those of the zone's points
    // at the pace whose codes give them.
    cents = coded.cents;
  } else {
    // Or the codes of the zone's sine itself.
    cents = SineCodesCents(l, z);
  }
  // Points that are the codes of the zone's points at a pace nearer it
  // than the lines read (their steps lag a steep sine) play that pace.
  if (cents && coded.residual == 0 && std::abs(coded.cents) < std::abs(*cents)) cents = coded.cents;
  return known[std::move(key)] = cents;
}

// What the points' codes leave unknown of a layer's pitch read from them, in
// cents: its two rises each moved by the slack, over the span; or how far
// its two readings lie apart, where further.
inline double CentsUnknown(const Layer& l) {
  return std::max(l.sineSpan > 0 ? 1200 * std::log2(1 + 2 * l.crossingSlack / l.sineSpan) : 0, l.readingsApartCents);
}

// How far in points the straight step between two points of a sine of so
// many points a period may put its rise through zero from the sine's own,
// wherever the points fall on it, either way alike: 0.146 points at 2.54
// points a period, 0.045 at 4, 0.010 at 8 (half a point at 2 or fewer).
inline double StepCrossingSlack(double pointsAPeriod) {
  if (!(pointsAPeriod > 2)) return 0.5;
  thread_local std::map<double, double> known;
  if (const auto it = known.find(pointsAPeriod); it != known.end()) return it->second;
  if (known.size() > 20000) known.clear();
  const double step = 2 * M_PI / pointsAPeriod;
  double most = 0;
  for (int i = 1; i < 512; ++i) {
    // The sine rises through zero `i`/512 of a step after the point before.
    const double before = -step * i / 512, a = std::sin(before), b = std::sin(before + step);
    most = std::max(most, std::abs(-a / (b - a) - i / 512.0));
  }
  return known[pointsAPeriod] = most;
}

// What the points leave unknown of a layer's pitch read from them where it
// plays a sine of `hz`, in cents: CentsUnknown, or where hz was read from its
// rises, those two rises each moved as far as the codes and the straight
// steps of a sine of hz at the layer's rate may move them, over the span,
// where further. A few points of a sine at a few points a period tell its
// pitch no closer: 7 points of 2.54 a period, made in tune, rise twice
// 2.75 points apart, and may read 170 cents either way.
inline double CentsUnknownAt(const Layer& l, double hz) {
  const double played = l.rate * l.factor;
  if (!l.crossingsRead || l.sineSpan <= 0 || played <= 0 || hz <= 0) return CentsUnknown(l);
  const double slack = l.crossingSlack + StepCrossingSlack(played / hz);
  return std::max(CentsUnknown(l), 1200 * std::log2(1 + 2 * slack / l.sineSpan));
}

// Whether a zone's loop holds whole periods of its sine, as many at any
// rate and pitch.
inline bool LoopsWholePeriods(const SourceZone& z) { return !z.loopUnknown && z.loopHz > 0 && z.loopSeconds > 0; }

// The zones of a key a layer's loop copies where its loop holds as many
// whole periods as no zone's loop of whole periods holds: those whose loop
// holds none, or that do not loop (a target may loop them otherwise, a loop
// cut anew), whatever pitch it meets. A 5-period loop of a zone whose loop
// held 4.98, held 1882 cents sharp, met the pitch of another zone's
// 22-period loop within 4 cents. Empty where its loop tells no zone apart:
// it holds no whole periods, or as many as a zone of whole periods, or the
// key's zones all loop whole periods or none. (Their places in the key.)
inline std::vector<std::size_t> PlacesItsLoopCopies(const Layer& l, const std::vector<SourceZone>& want) {
  const double played = l.rate * l.factor;
  if (!l.looped || l.loopHz <= 0 || l.loopPoints < 2 || played <= 0) return {};
  const double periods = l.loopHz * static_cast<double>(l.loopPoints) / played;
  std::vector<std::size_t> copied;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const SourceZone& z = want[i];
    if (!LoopsWholePeriods(z)) copied.push_back(i);
    else if (std::abs(z.loopHz * z.loopSeconds - periods) < 0.5) return {};
  }
  return copied.size() < want.size() ? copied : std::vector<std::size_t>{};
}

// The key's zones at those places.
inline std::vector<SourceZone> ZonesAt(const std::vector<SourceZone>& want, const std::vector<std::size_t>& places) {
  std::vector<SourceZone> out;
  out.reserve(places.size());
  for (const std::size_t i : places) out.push_back(want[i]);
  return out;
}

inline std::vector<SourceZone> ZonesItsLoopCopies(const Layer& l, const std::vector<SourceZone>& want) {
  return ZonesAt(want, PlacesItsLoopCopies(l, want));
}

// The zones of a key whose loop a layer's loop is a copy of, where that
// tells them from the others: a loop holds as many periods of its sine at
// any rate and pitch, and the copy's samples each a sine of their own
// period, so a loop of 27 periods is the 27-period loop's of one zone
// played an octave up, not the 8-period loop's of another zone an octave
// above it (which it plays at the pitch of); and a loop of a count no zone
// of whole periods holds copies one of the others (ZonesItsLoopCopies).
// All the key's zones where its loop holds as many periods as none or
// every zone's, or as a zone's beside one whose loop holds no whole periods.
// (Their places in the key.)
inline std::vector<std::size_t> PlacesOfItsLoop(const Layer& l, const std::vector<SourceZone>& want) {
  if (std::vector<std::size_t> copied = PlacesItsLoopCopies(l, want); !copied.empty()) return copied;
  std::vector<std::size_t> every(want.size());
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
  const double played = l.rate * l.factor;
  if (!l.looped || l.loopHz <= 0 || l.loopPoints < 2 || played <= 0) return every;
  const double periods = l.loopHz * static_cast<double>(l.loopPoints) / played;
  std::vector<std::size_t> same;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (!LoopsWholePeriods(want[i])) return every;
    if (std::abs(want[i].loopHz * want[i].loopSeconds - periods) < 0.5) same.push_back(i);
  }
  return same.empty() ? every : same;
}

inline std::vector<SourceZone> ZonesOfItsLoop(const Layer& l, const std::vector<SourceZone>& want) {
  return ZonesAt(want, PlacesOfItsLoop(l, want));
}

// Whether a layer's loop may copy zone `at` of the key (PlacesOfItsLoop).
inline bool LoopMayCopy(const Layer& l, const std::vector<SourceZone>& want, std::size_t at) {
  const std::vector<std::size_t> places = PlacesOfItsLoop(l, want);
  return std::find(places.begin(), places.end(), at) != places.end();
}

// How far a layer plays from the nearest zone of the key, in cents: its
// loop against the zone's (or the zone's points where it does not loop, or
// where its loop holds no whole periods) and its points against the zone's
// where both hold more than a few periods before their loops, the further
// of the two; a pitch read from the points, with what their codes and
// steps leave unknown of it as `unknown` says, or the pace at which it plays
// a zone's few points played once (PacedCents). A layer whose loop is a copy
// of some zones' loops is judged against those (ZonesOfItsLoop).
// The unknown is taken off (no fault lies within it), left (the pitch as
// read), or added (as far off as the layer may play).
enum class Unknown { kTakenOff, kAsRead, kAdded };
inline double CentsOffBy(const Layer& l, const std::vector<SourceZone>& key, Unknown unknown) {
  const std::vector<SourceZone> want = ZonesOfItsLoop(l, key);
  double best = 1e9;
  const auto fromPoints = [&](double hz) {
    const double c = 1200 * std::log2(l.hz / hz);
    if (unknown == Unknown::kAsRead) return c;
    const double by = unknown == Unknown::kAdded ? CentsUnknownAt(l, hz) : -CentsUnknownAt(l, hz);
    return std::copysign(std::max(0.0, std::abs(c) + by), c);
  };
  for (const SourceZone& z : want) {
    double c = 0;
    if (!l.shortBody && !z.shortBody) c = fromPoints(z.hz);
    if (const std::optional<double> paced = PacedCents(l, z)) c = *paced;
    // A loop of no whole periods tells nothing of the pitch.
    if (!z.loopUnknown && l.loopHz > 0) {
      const double loop = 1200 * std::log2(l.loopHz / (z.loopHz > 0 ? z.loopHz : z.hz));
      if (std::abs(loop) > std::abs(c)) c = loop;
    } else if (!z.loopUnknown && (l.shortBody || z.shortBody)) {
      // (Here the layer does not loop: its pitch is its points'.)
      c = fromPoints(z.loopHz > 0 ? z.loopHz : z.hz);
    } else if (l.shortBody && !z.shortBody && z.hz > 0) {
      // A loop of no whole periods after many of them: the zone's points
      // still tell its pitch.
      c = 1200 * std::log2(l.hz / z.hz);
    }
    if (std::abs(c) < std::abs(best)) best = c;
  }
  return best;
}
// The same, the unknown taken off; `asRead`: left.
inline double CentsOff(const Layer& l, const std::vector<SourceZone>& key, bool asRead = false) {
  return CentsOffBy(l, key, asRead ? Unknown::kAsRead : Unknown::kTakenOff);
}

// The pitch a sine sounds at in points at a rate: above half the rate it
// folds down.
inline double FoldedHz(double hz, double rate) {
  if (rate <= 0 || hz <= 0) return hz;
  const double over = std::fmod(hz, rate);
  return std::min(over, rate - over);
}

// Whether a layer's pitch is a zone's sine folded about the rate the layer
// plays at (the nearest multiple of it): unfolded, it lies within 20 cents
// of the zone's. A fold lies nearer zero than the sine, so a cent off the
// sine (a loop cut to whole points) moves it by sine / fold cents: within
// 20 cents of the fold itself, a fold of 20,341 Hz about 30,256 Hz read
// 29 cents off what the layer played 15 cents from the zone.
inline bool PlaysFoldOf(double hz, double zoneHz, double rate) {
  if (hz <= 0 || zoneHz <= 0 || rate <= 0) return false;
  const double around = std::round(zoneHz / rate) * rate;
  for (const double unfolded : {around - hz, around + hz})
    if (unfolded > 0 && std::abs(1200 * std::log2(unfolded / zoneHz)) <= 20) return true;
  return false;
}

// Whether the copy's sine tells nothing of a layer's pitch against the
// key's zones: the layer's points hold it in fewer than 2.5 points a period
// (it lies at the top of what the target's rate holds, or above it: so do
// the key's zones, or one of them and the sine the layer plays, or the zone
// nearest the layer's pitch, whose sine the layer plays folded down, or a
// zone above half its rate whose sine folds down to the layer's pitch); or
// the layer's points show no pitch at all, being too few to hold two
// periods and a half of it as it sounds there (a voice's short range of its
// sample), or every zone playing fewer than three periods of it.
inline bool SineTellsNoPitch(const Layer& l, const std::vector<SourceZone>& want) {
  // Silent points sound no pitch: their silence is judged for its level.
  if (l.silent) return true;
  const double rate = l.rate * l.factor;
  const auto above = [&](double hz) { return hz * 2.5 > rate; };
  if (std::all_of(want.begin(), want.end(), [&](const SourceZone& z) { return above(z.hz); })) return true;
  if (above(std::max(l.hz, l.loopHz)) && std::any_of(want.begin(), want.end(), [&](const SourceZone& z) { return above(z.hz); }))
    return true;
  // The zone nearest its pitch, where its loop may copy it: a layer off the
  // zone whose periods its loop holds may lie nearer another by chance (a
  // 20-period loop 500 cents sharp of its zone's, 170 flat of a zone above
  // the rate), which tells nothing of what it plays.
  const auto nearest = std::min_element(want.begin(), want.end(), [&](const SourceZone& a, const SourceZone& b) {
    return std::abs(CentsOff(l, {a})) < std::abs(CentsOff(l, {b}));
  });
  if (nearest != want.end() && above(nearest->hz) && LoopMayCopy(l, want, static_cast<std::size_t>(nearest - want.begin())))
    return true;
  // A layer at the pitch a zone above half its rate folds down to plays
  // that zone's sine (wherever the fold lies among the other zones), where
  // its loop may copy it.
  for (std::size_t i = 0; i < want.size(); ++i)
    if (const SourceZone& z = want[i];
        2 * z.hz > rate && (PlaysFoldOf(l.hz, z.hz, rate) || PlaysFoldOf(l.loopHz, z.hz, rate)) && LoopMayCopy(l, want, i))
      return true;
  // A loop that passes as long as a zone's loop (within 0.6 of its points:
  // the loop cut to whole points) whose sine lies above what the layer's
  // rate holds is that loop's copy: the rate holds nothing of its sine,
  // and what its points hold is what the resampling left (a loop of 4
  // points near silence rising once a pass, for a 6-period loop of a
  // sine of 45 kHz at 30 kHz).
  if (l.looped && l.loopPoints >= 2 && rate > 0 && std::any_of(want.begin(), want.end(), [&](const SourceZone& z) {
        const double hz = z.loopHz > 0 ? z.loopHz : z.hz;
        return z.loopSeconds > 0 && above(hz) &&
               std::abs(static_cast<double>(l.loopPoints) - z.loopSeconds * rate) <= 0.6;
      }))
    return true;
  // A few points of codes that a zone's own pace gives as nearly as any
  // other tell no pitch by their crossings or a fitted sine either.
  if (std::any_of(want.begin(), want.end(), [&](const SourceZone& z) { return CodesFitTheirOwnPace(l, z); })) return true;
  if (l.hz > 0 && !l.fewRises) return false;
  // Too few points of its sound to show two periods and a half of any
  // zone's sine as they sound at the layer's rate (folded down from above
  // half of it).
  const auto heard = static_cast<double>(l.soundPoints > 0 ? l.soundPoints : l.points);
  if (std::all_of(want.begin(), want.end(), [&](const SourceZone& z) { return heard * FoldedHz(z.hz, rate) < 2.5 * rate; }))
    return true;
  return l.loopHz <= 0 && std::all_of(want.begin(), want.end(), [](const SourceZone& z) { return z.periods < 3; });
}

// The zone each layer of a key of as many layers as zones (two or three)
// plays, the layers paired with the zones as they play nearest them in all
// (empty for another key).
inline std::vector<std::size_t> PairedZones(const std::vector<Layer>& got, const std::vector<SourceZone>& want) {
  if (got.size() != want.size() || got.size() < 2 || got.size() > 3) return {};
  std::vector<std::size_t> order(want.size()), best;
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Where every layer and zone loops, a layer plays the zone whose pass
  // lasts as long as its own, within 0.6 of its points (the loop cut to
  // whole points): its pitch, where the sine lies above what its rate
  // holds, may lie nearer another zone's.
  const auto pass = [](const Layer& l) {
    return l.loopPoints >= 2 && l.rate * l.factor > 0 ? static_cast<double>(l.loopPoints) / (l.rate * l.factor) : 0.0;
  };
  const bool loops = std::all_of(got.begin(), got.end(), [&](const Layer& l) { return pass(l) > 0; }) &&
                     std::all_of(want.begin(), want.end(), [](const SourceZone& z) { return z.loopSeconds > 0; });
  double nearest = 1e300, closest = 0.6;
  std::vector<std::size_t> byLoop;
  do {
    double total = 0, apart = 0;
    for (std::size_t i = 0; i < got.size() && loops; ++i)
      apart = std::max(apart, std::abs(pass(got[i]) - want[order[i]].loopSeconds) * got[i].rate * got[i].factor);
    if (loops && apart <= closest) closest = apart, byLoop = order;
    for (std::size_t i = 0; i < got.size(); ++i) total += std::min(std::abs(CentsOff(got[i], {want[order[i]]})), 1e6);
    if (total < nearest) nearest = total, best = order;
  } while (std::next_permutation(order.begin(), order.end()));
  return byLoop.empty() ? best : byLoop;
}

// Whether layer `at` of a key of as many layers as zones (three at most)
// plays a zone whose sine lies above what the layer's rate holds, the
// layers paired with the zones as PairedZones pairs them: its sine, folded
// down, may lie nearer another zone that another layer plays. A zone its
// loop does not copy (LoopMayCopy) is none it plays, however near it lies.
inline bool PairedWithZoneAbove(const std::vector<Layer>& got, const std::vector<SourceZone>& want, std::size_t at) {
  const std::vector<std::size_t> best = PairedZones(got, want);
  if (at >= best.size()) return false;
  const Layer& l = got[at];
  return want[best[at]].hz * 2.5 > l.rate * l.factor && LoopMayCopy(l, want, best[at]);
}

// Whether layer `at` of a key of as many layers as zones, whose points show
// no pitch, holds too few of them to show that of the zone it plays, the
// layers paired with the zones as PairedZones pairs them: another zone's
// sine, that another layer plays, would show in as many points.
inline bool PairedWithZoneItCannotShow(const std::vector<Layer>& got, const std::vector<SourceZone>& want, std::size_t at) {
  if (at >= got.size() || (got[at].hz > 0 && !got[at].fewRises)) return false;
  const std::vector<std::size_t> best = PairedZones(got, want);
  return at < best.size() && SineTellsNoPitch(got[at], {want[best[at]]});
}

// Whether layer `at` of a key of fewer layers than zones (a zone left out)
// plays the sine of a zone above what its rate holds, folded about the rate
// its points play at (PlaysFoldOf): the zone it plays tells nothing of
// its pitch, though its fold may lie nearer the zone left out. A zone its
// loop does not copy (LoopMayCopy) is none it plays.
inline bool FoldsAZoneAbove(const std::vector<Layer>& got, const std::vector<SourceZone>& want, std::size_t at) {
  if (at >= got.size() || got.size() >= want.size()) return false;
  const Layer& l = got[at];
  const double played = l.rate * l.factor;
  if (played <= 0) return false;
  const std::array<double, 2> heard{l.hz, l.loopHz};
  for (std::size_t i = 0; i < want.size(); ++i) {
    const SourceZone& z = want[i];
    if (z.hz * 2.5 <= played || !LoopMayCopy(l, want, i)) continue;
    const double fold = std::abs(z.hz - std::round(z.hz / played) * played);
    if (fold > 0 && std::any_of(heard.begin(), heard.end(), [&](double hz) { return PlaysFoldOf(hz, z.hz, played); })) return true;
  }
  return false;
}

// Whether layer `at` of a key of fewer layers than zones (a zone left out),
// whose points show no pitch, plays a zone whose points hold fewer than
// three periods of its sine played once: the layer does not loop and lasts
// as long as that zone's points at their pace, within one of them, and as
// long as no other zone. Those points tell no pitch in the layer either
// (SineTellsNoPitch), though the zone left out, of more periods, would.
inline bool PlaysAZoneOfNoPitch(const std::vector<Layer>& got, const std::vector<SourceZone>& want, std::size_t at) {
  if (at >= got.size() || got.size() >= want.size()) return false;
  const Layer& l = got[at];
  const double played = l.rate * l.factor;
  const std::int64_t heard = l.soundPoints > 0 ? l.soundPoints : l.points;
  if (l.looped || (l.hz > 0 && !l.fewRises) || played <= 0 || heard <= 0) return false;
  const double seconds = static_cast<double>(heard) / played;
  const SourceZone* lasting = nullptr;
  for (const SourceZone& z : want) {
    if (z.pointsPace <= 0 || z.last <= z.first) continue;
    if (std::abs(static_cast<double>(z.last - z.first) / z.pointsPace - seconds) > 1 / z.pointsPace) continue;
    if (lasting != nullptr) return false; // two zones as long: which it plays is not told
    lasting = &z;
  }
  return lasting != nullptr && !lasting->played.looped && lasting->periods < 3;
}

// Whether layer `at`, whose points show no pitch and do not loop, plays a
// zone whose sine its points cannot show (SineTellsNoPitch of that zone
// alone): it lasts as long as that zone's points at their pace, within
// `cents` of it, and as long as no other zone. A sine near a multiple of
// the rate the layer plays at folds to a slow drift there (a 39 kHz sine at
// 39,240 points a second, 4 Hz: 2,886 points hold a third of a period),
// however the key's other zones would show. Its pace is its pitch: a layer
// that lasts otherwise is judged.
inline bool LastsAsAZoneItCannotShow(const std::vector<Layer>& got, const std::vector<SourceZone>& want, std::size_t at,
                                     double cents) {
  if (at >= got.size()) return false;
  const Layer& l = got[at];
  const double played = l.rate * l.factor;
  const std::int64_t heard = l.soundPoints > 0 ? l.soundPoints : l.points;
  if (l.looped || l.loopHz > 0 || (l.hz > 0 && !l.fewRises) || played <= 0 || heard <= 0) return false;
  const double seconds = static_cast<double>(heard) / played;
  const SourceZone* lasting = nullptr;
  for (const SourceZone& z : want) {
    if (z.pointsPace <= 0 || z.last <= z.first) continue;
    if (std::abs(1200 * std::log2(static_cast<double>(z.last - z.first) / z.pointsPace / seconds)) > cents) continue;
    if (lasting != nullptr) return false; // two zones as long: which it plays is not told
    lasting = &z;
  }
  return lasting != nullptr && SineTellsNoPitch(l, {*lasting});
}

// Whether layer `at` of a key tells nothing of its pitch by any of the
// rules above (`cents` the mark of a layer's length against a zone's): a
// key's pitch is judged by its other layers.
inline bool LayerTellsNoPitch(const std::vector<Layer>& got, const std::vector<SourceZone>& want, std::size_t at, double cents) {
  return SineTellsNoPitch(got[at], want) || PairedWithZoneAbove(got, want, at) || FoldsAZoneAbove(got, want, at) ||
         PairedWithZoneItCannotShow(got, want, at) || PlaysAZoneOfNoPitch(got, want, at) ||
         LastsAsAZoneItCannotShow(got, want, at, cents);
}

// Whether a layer's loop plays its sine more than `cents` from every zone of
// the key while a zone's own loop holds no whole periods: that loop tells
// nothing of the pitch the key should hold there, so nothing shows the
// layer's loop plays in tune (a loop cut to whole points at another rate).
// A layer's loop whose points tell no sine either (a loop of 2 points) is
// off where it passes more than `cents` faster or slower than every such
// zone's loop: it repeats at another pitch. A zone of a told loop whose
// pitch its points do not play either (a zone left out) is none it plays,
// nor is one whose loop's whole periods its pass does not hold: a 5-point
// loop passing 267 cents faster than its own zone's 2 points, beside a zone
// left out whose 38.96 Hz its points' sine met by chance (0.014 periods a
// pass), plays no loop of either. A layer's loop at the zone's sine is off
// a zone whose loop repeats its sine at another pitch (25 points of a sine
// of 24 sustain at their pass, 71 cents below it).
inline bool LoopsOffAnUntoldLoop(const std::vector<Layer>& got, const std::vector<SourceZone>& want, double cents) {
  if (std::none_of(want.begin(), want.end(), [](const SourceZone& z) { return z.loopUnknown; })) return false;
  const auto passApart = [&](const Layer& l) {
    if (!l.looped || l.loopPoints < 2 || !(l.rate * l.factor > 0)) return false;
    const double pass = static_cast<double>(l.loopPoints) / (l.rate * l.factor);
    return std::all_of(want.begin(), want.end(), [&](const SourceZone& z) {
      if (!z.loopUnknown) {
        const double periods = pass * (z.loopHz > 0 ? z.loopHz : z.hz);
        return z.hz > 0 && (std::abs(CentsOff(l, {z})) > cents ||
                            std::abs(1200 * std::log2(periods / std::max(1.0, std::round(periods)))) > cents);
      }
      return z.loopSeconds > 0 && std::abs(1200 * std::log2(pass / z.loopSeconds)) > cents;
    });
  };
  return std::any_of(got.begin(), got.end(), [&](const Layer& l) {
    if (l.loopHz <= 0) return passApart(l);
    return std::all_of(want.begin(), want.end(), [&](const SourceZone& z) {
      const double hz = z.loopHz > 0 ? z.loopHz : z.hz;
      if (!(hz > 0)) return false;
      if (std::abs(1200 * std::log2(l.loopHz / hz)) > cents) return true;
      // A loop of no whole periods still repeats: its sine sustains at the
      // harmonic of its pass nearest it, which a loop at the points' pitch
      // may miss.
      if (!z.loopUnknown || !(z.loopSeconds > 0)) return false;
      const double sustained = std::max(1.0, std::round(z.hz * z.loopSeconds)) / z.loopSeconds;
      return std::abs(1200 * std::log2(l.loopHz / sustained)) > cents;
    });
  });
}

// Whether a layer's loop, of too few points to show a pitch of its own,
// passes at a pace that holds no whole periods of any zone of the key within
// `cents`: its loop plays at another pitch (a 1-period loop of a sine at
// 2.82 points a period, cut to 2 points, passes 595 cents faster). A zone
// whose loop holds no whole periods tells nothing to hold it against.
inline bool LoopPassOffEveryZone(const std::vector<Layer>& got, const std::vector<SourceZone>& want, double cents) {
  return std::any_of(got.begin(), got.end(), [&](const Layer& l) {
    if (!l.looped || l.loopHz > 0 || l.loopPoints < 2 || !(l.rate * l.factor > 0)) return false;
    const double pass = static_cast<double>(l.loopPoints) / (l.rate * l.factor);
    return !want.empty() && std::all_of(want.begin(), want.end(), [&](const SourceZone& z) {
      const double hz = z.loopHz > 0 ? z.loopHz : z.hz;
      if (z.loopUnknown || !(hz > 0)) return false;
      const double periods = pass * hz;
      return std::abs(1200 * std::log2(periods / std::max(1.0, std::round(periods)))) > cents;
    });
  });
}

// Whether a layer's loop, holding whole periods of its sine but as many as
// no zone's loop of whole periods holds, plays off by more than `cents` every
// zone it may copy (ZonesItsLoopCopies), its points' pitch as read.
inline bool LoopCopiesAZoneItPlaysOff(const std::vector<Layer>& got, const std::vector<SourceZone>& want, double cents) {
  return std::any_of(got.begin(), got.end(), [&](const Layer& l) {
    const std::vector<SourceZone> copied = ZonesItsLoopCopies(l, want);
    return !copied.empty() && std::abs(CentsOff(l, copied, true)) > cents;
  });
}

// The zone of a key whose sample a layer plays, at whatever pitch: its
// points hold as many periods as that zone plays (within
// kSamePeriodsShare), as many as no other zone of the key plays (the
// copy's samples each a sine of a period of its own), or, of zones of one
// sample so near that end alike and start apart, the periods of the one
// nearest, the others lying kToldPeriodsApart times further (the points of
// a range start where its zone does; where zones end apart, a layer's
// points after its loop, which it holds unheard, may meet either count);
// and a looped layer's loop as many whole periods as that zone's loop, or
// where its loop holds none, a pass as long as that zone's at the layer's
// pitch (within the share); a layer played once, of a zone played once;
// nullptr where they tell none. Points of a few periods, played once or
// before a loop, the layer's or the zone's, tell none: a count of a few
// periods is met by chance.
inline constexpr double kSamePeriodsShare = 0.02;
inline constexpr double kToldPeriodsApart = 10;
inline const SourceZone* ZoneWhoseSampleItPlays(const Layer& l, const std::vector<SourceZone>& want) {
  const double played = l.rate * l.factor;
  if (l.shortBody || l.hz <= 0 || l.points <= 0 || !(played > 0)) return nullptr;
  if (l.looped && (l.loopHz <= 0 || l.loopPoints < 2)) return nullptr;
  const double periods = l.hz * static_cast<double>(l.points) / played;
  if (!l.looped && periods < kFewPeriods) return nullptr;
  std::vector<const SourceZone*> near;
  for (const SourceZone& z : want)
    if (z.periods > 0 && std::abs(periods / z.periods - 1) < kSamePeriodsShare) near.push_back(&z);
  const auto apart = [&](const SourceZone* z) { return std::abs(periods - z->periods); };
  std::sort(near.begin(), near.end(), [&](const SourceZone* a, const SourceZone* b) { return apart(a) < apart(b); });
  if (near.empty()) return nullptr;
  const SourceZone* own = near[0];
  // Two zones as near, or of other samples or ends: which it plays is not told.
  for (std::size_t i = 1; i < near.size(); ++i)
    if (near[i]->sample != own->sample || near[i]->last != own->last || near[i]->first == own->first ||
        apart(own) * kToldPeriodsApart >= apart(near[i]))
      return nullptr;
  if (own->shortBody) return nullptr;
  if (!l.looped) return own->loopFrom < 0 ? own : nullptr;
  const double loop = l.loopHz * static_cast<double>(l.loopPoints) / played;
  if (LoopsWholePeriods(*own)) return std::abs(own->loopHz * own->loopSeconds - loop) < 0.5 ? own : nullptr;
  const double pass = static_cast<double>(l.loopPoints) / played * l.hz / own->hz;
  return own->loopUnknown && own->hz > 0 && own->loopSeconds > 0 && std::abs(pass / own->loopSeconds - 1) < kSamePeriodsShare
             ? own
             : nullptr;
}

// Whether a layer plays a zone's sample (ZoneWhoseSampleItPlays) off its
// pitch by more than `cents`, its points' pitch as read, though it may meet
// another zone's by chance: an Emulator I area's sample played 3283 cents
// sharp, its 18-period loop and 235 periods those of its zone, read 18
// cents from another zone whose loop holds no whole periods; another's
// played once 2908 cents sharp, its 204 periods its zone's, read 13.5 cents
// from another zone's.
inline bool PlaysAZonesSampleOff(const std::vector<Layer>& got, const std::vector<SourceZone>& want, double cents) {
  return std::any_of(got.begin(), got.end(), [&](const Layer& l) {
    const SourceZone* own = ZoneWhoseSampleItPlays(l, want);
    return own != nullptr && std::abs(CentsOff(l, {*own}, true)) > cents;
  });
}

// Whether a layer's points before its loop, more than a few periods, read
// off every zone of the key by more than `cents`, a zone of a few periods
// before its loop held against them as well (its loop is its sound, at
// whose pitch it plays them): they play off as read. A voice's tuning held
// 21 cents flat played 4.5 periods so before its loop, cut to 13 cents flat,
// of a zone of 3.9 periods before a loop of 3.
inline bool PointsBeforeTheLoopReadOff(const std::vector<Layer>& got, const std::vector<SourceZone>& want, double cents) {
  if (std::none_of(want.begin(), want.end(), [](const SourceZone& z) { return z.shortBody; })) return false;
  return std::any_of(got.begin(), got.end(), [&](const Layer& l) {
    if (!l.looped || l.shortBody || l.hz <= 0) return false;
    return std::all_of(want.begin(), want.end(), [&](const SourceZone& z) {
      const double hz = z.shortBody && z.loopHz > 0 ? z.loopHz : z.hz;
      return std::abs(CentsOff(l, {z}, true)) > cents || (z.shortBody && hz > 0 && std::abs(1200 * std::log2(l.hz / hz)) > cents);
    });
  });
}

// Whether a key's layers play off the source's zones by more than `cents`:
// a layer further off every zone, or, on a key of as many layers as zones, a
// zone at a pitch none of them plays (a layer moved onto another zone's
// pitch leaves its own zone's unplayed). A zone of a few periods before a
// loop of no whole periods tells nothing of its pitch: such a key counts as
// off, as nothing shows it plays in tune; so does a key of a layer whose
// sine lies at the top of what its rate holds, or above it, beside a zone
// there (the sampler plays no such pitch as a sine). `asRead` judges the
// points' pitch as read (CentsOff): what their codes leave unknown shows
// neither way, so it shows no key in tune that reads off.
inline bool KeyPlaysOff(const std::vector<Layer>& got, const std::vector<SourceZone>& want, double cents, bool asRead = false) {
  if (std::any_of(want.begin(), want.end(), [](const SourceZone& z) { return z.shortBody && z.loopUnknown; })) return true;
  for (const Layer& l : got) {
    const auto above = [&](double hz) { return hz * 2.5 > l.rate * l.factor; };
    if (above(std::max(l.hz, l.loopHz)) && std::any_of(want.begin(), want.end(), [&](const SourceZone& z) { return above(z.hz); }))
      return true;
    if (std::abs(CentsOff(l, want, asRead)) > cents) return true;
  }
  return got.size() >= want.size() && std::any_of(want.begin(), want.end(), [&](const SourceZone& z) {
    return std::none_of(got.begin(), got.end(), [&](const Layer& l) { return std::abs(CentsOff(l, {z}, asRead)) <= cents; });
  });
}

// Whether a layer of a key may play `cents` or more off the nearest zone:
// a pitch read from its points, with what their codes and steps leave
// unknown of it added, reaches the mark. A note that names keys from the
// mark on is warranted by such a key: its reading tells no key in tune (an
// SP-12 sound tuned 20 cents off in whole cents read 19.9989 by the
// crossings of 1,172 points, which leave 0.007 unknown).
inline bool KeyMayPlayAtTheMark(const std::vector<Layer>& got, const std::vector<SourceZone>& want, double cents) {
  return !want.empty() &&
         std::any_of(got.begin(), got.end(), [&](const Layer& l) { return std::abs(CentsOffBy(l, want, Unknown::kAdded)) >= cents; });
}

} // namespace
} // namespace qorv::pitchoracle
