// What a SoundFont and the banks made of it play on each key, read from the
// files' bytes by code that shares nothing with QORV's readers and writers
// (only the sample codecs' tables): a SoundFont's presets, instruments and
// samples; a copy of some of its presets with every sample's points made a
// sine of a period of its own, so that a target's key can be told apart by
// its pitch; and every preset of an Emax-I, Emax II, Emulator II,
// Emulator III, IIIX or ESI bank file with the pitch of each layer of each
// key, from its original key, tuning, sample rate and the sample's points.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bank/sample_codecs.h"

namespace qorv::pitchoracle {

using Bytes = std::vector<std::uint8_t>;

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

// The SoundFont operators read here.
inline constexpr int kOpCoarse = 51, kOpFine = 52, kOpScale = 56, kOpRoot = 58, kOpKeys = 43, kOpInstrument = 41,
                     kOpSample = 53, kOpModes = 54;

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
  std::size_t pointsAt = 0;    // the smpl chunk's points
  bool ok = false;
};

inline Sf2Records ReadSf2Records(const Bytes& b) {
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
// of the SinePeriod of its number in the copy.
inline Bytes SineCopy(const Sf2Records& f, const std::vector<std::string>& names) {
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
  for (const auto& [s, to] : sampleOf) {
    Sf2Records::Sample x = f.samples[static_cast<std::size_t>(s)];
    const std::uint32_t points = x.end - x.start;
    x.loopStart = at + x.loopStart - x.start;
    x.loopEnd = at + x.loopEnd - x.start;
    x.start = at;
    x.end = at + points;
    x.link = sampleOf.contains(x.link) ? sampleOf[x.link] : 0;
    copied.push_back(x);
    at += points + 46;
  }
  for (std::size_t n = 0; n < copied.size(); ++n) {
    const Sf2Records::Sample& x = copied[n];
    const double period = SinePeriod(copied, static_cast<int>(n));
    for (std::uint32_t i = 0; i < x.end - x.start + 46; ++i) {
      const double v = i < x.end - x.start ? 12000 * std::sin(2 * 3.14159265358979 * i / period) : 0;
      PutLe(smpl, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))), 2);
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
  const Bytes sdta = list("sdta", {chunk("smpl", smpl)});
  const Bytes pdta = list("pdta", {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", pmod), chunk("pgen", pgen),
                                   chunk("inst", inst), chunk("ibag", ibag), chunk("imod", imod), chunk("igen", igen),
                                   chunk("shdr", shdr)});
  Bytes body{'s', 'f', 'b', 'k'};
  for (const Bytes* p : {&info, &sdta, &pdta}) body.insert(body.end(), p->begin(), p->end());
  return chunk("RIFF", body);
}

// One zone a key plays: its pitch, that of its loop when the zone loops
// (0 otherwise), and what gives them.
struct SourceZone {
  double hz = 0, loopHz = 0;
  int sample = 0, root = 0, cents = 0;
  bool shortBody = false; // a few periods before its loop: the loop is its sound
  bool loopUnknown = false; // the loop its offsets make holds no whole periods of the sine
};

// The pitch in Hz of points played at a rate as a loop: the rising zero
// crossings of one pass, the last point followed by the first, per pass.
inline double LoopHz(const std::vector<std::int16_t>& loop, double rate) {
  int crossings = 0;
  for (std::size_t i = 0; i < loop.size(); ++i)
    if (loop[(i + loop.size() - 1) % loop.size()] < 0 && loop[i] >= 0) ++crossings;
  return loop.size() < 2 ? 0 : crossings * rate / static_cast<double>(loop.size());
}

// What each MIDI key of a preset of a sine copy plays, at any velocity: for
// every instrument zone under a preset zone that holds the key, the sine of
// its sample moved by the zone's scale tuning from its root key, its coarse
// and fine tuning (the preset's added) and the sample's correction; a zone
// that loops (sample modes 1 or 3) plays its loop, the sample's moved by the
// zone's loop offsets, as LoopHz hears the sine there.
inline std::array<std::vector<SourceZone>, 128> SourceKeys(const Sf2Records& f, std::size_t preset) {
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
  std::map<int, int> presetGlobal;
  for (int z = f.presets[preset].firstBag; z < f.presets[preset + 1].firstBag; ++z) {
    std::map<int, int> pz = zoneGens(f.presetBags, f.presetGens, z);
    if (!pz.contains(kOpInstrument)) {
      if (z == f.presets[preset].firstBag) presetGlobal = pz;
      continue;
    }
    for (const auto& [op, amount] : presetGlobal) pz.emplace(op, amount);
    const std::size_t instrument = static_cast<std::size_t>(pz[kOpInstrument] & 0xFFFF);
    std::map<int, int> global;
    for (int iz = f.instruments[instrument].firstBag; iz < f.instruments[instrument + 1].firstBag; ++iz) {
      std::map<int, int> g = zoneGens(f.instrumentBags, f.instrumentGens, iz);
      if (!g.contains(kOpSample)) {
        if (iz == f.instruments[instrument].firstBag) global = g;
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
      const int scale = value(g, kOpScale, 100) + value(pz, kOpScale, 0);
      const int fixedCents = 100 * (value(g, kOpCoarse, 0) + value(pz, kOpCoarse, 0)) + value(g, kOpFine, 0) +
                             value(pz, kOpFine, 0) + x.correction;
      const double period = SinePeriod(f.samples, s);
      double loopHz = 0;
      bool shortBody = false, loopUnknown = false;
      if ((value(g, kOpModes, 0) & 1) != 0) {
        const auto offset = [&](int fine, int coarse) { return value(g, fine, 0) + 32768 * value(g, coarse, 0); };
        const std::int64_t from = static_cast<std::int64_t>(x.loopStart - x.start) + offset(2, 45);
        shortBody = static_cast<double>(from) / period < 4;
        const std::int64_t to = static_cast<std::int64_t>(x.loopEnd - x.start) + offset(3, 50);
        std::vector<std::int16_t> loop;
        for (std::int64_t i = from; i < to && to - from < 2000000; ++i)
          loop.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * 3.14159265358979 * static_cast<double>(i) / period))));
        loopHz = LoopHz(loop, x.rate);
        const double periods = static_cast<double>(to - from) / period;
        if (std::abs(periods - std::round(periods)) > 0.01) loopHz = 0, loopUnknown = true;
      }
      for (int k = low; k <= high; ++k) {
        const int cents = scale * (k - root) + fixedCents;
        const double move = std::pow(2.0, cents / 1200.0);
        keys[static_cast<std::size_t>(k)].push_back({x.rate / period * move, loopHz * move, s, root, cents, shortBody, loopUnknown});
      }
    }
  }
  return keys;
}

// The pitch in Hz of a sine's points at a rate, from the spacing of its
// rising zero crossings in the first 60% of the points, where no loop
// copied behind the sample's end breaks the sine; 0 without two of them.
inline double SineHz(const std::vector<std::int16_t>& points, double rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const int a = points[i - 1], b = points[i];
    if (a >= 0 || b < 0) continue;
    if (crossings >= 2 && 10 * i > 6 * points.size()) break;
    const double at = static_cast<double>(i - 1) + static_cast<double>(-a) / (b - a);
    if (first < 0) first = at;
    last = at;
    ++crossings;
  }
  return crossings < 2 || rate <= 0 ? 0 : (crossings - 1) * rate / (last - first);
}

// What a layer of a key plays: the pitch of its sample's points and that
// of its loop (0 when it does not loop).
struct Layer {
  double hz = 0, loopHz = 0;
  bool shortBody = false; // a few periods before its loop: hz is the loop's
};
inline Layer Moved(Layer l, double factor) { return {l.hz * factor, l.loopHz * factor, l.shortBody}; }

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
// there tell nothing of it.
inline Layer SoundOf(const std::vector<std::int16_t>& points, double rate, std::int64_t loopFrom, std::int64_t loopTo) {
  Layer l{SineHz(points, rate), 0};
  if (loopFrom >= 0 && loopTo > loopFrom + 1 && loopTo <= static_cast<std::int64_t>(points.size())) {
    l.loopHz = LoopHz(std::vector<std::int16_t>(points.begin() + loopFrom, points.begin() + loopTo), rate);
    if (l.loopHz > 0 && l.hz * static_cast<double>(loopFrom) / rate < 4) l.hz = l.loopHz, l.shortBody = true;
  }
  return l;
}

// Every preset of an Emax-I or Emax II bank file: the header's preset
// addresses; per preset its key map, key areas (primary and secondary
// voice) and 32-byte voices with their original key, tuning (3-cent steps)
// and transpose-off flag (such a voice plays its sample's own pitch on
// every key); the sample entries below 28672 with start, end, loop (its
// first point and the one after it), loop flag and rate code; points of 16 bits
// (Emax II) or 8-bit delta codes (Emax-I).
inline std::vector<PlayedPreset> EmaxPresets(const Bytes& file) {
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
    std::vector<std::int16_t> points;
    std::int32_t previous = 0;
    for (std::uint32_t i = start; i < end && i < 8000000; ++i) {
      if (emaxI) previous = DecodeDeltaByte128(0, previous, static_cast<std::uint8_t>(Le(file, kBlock + i, 1)));
      else previous = static_cast<std::int16_t>(Le(file, kBlock + 2 * static_cast<std::size_t>(i), 2));
      points.push_back(static_cast<std::int16_t>(previous));
    }
    const bool looped = (file[entry + 28] & 1) != 0;
    const std::int64_t from = static_cast<std::int64_t>(Le(file, entry + 12, 4)) - start;
    const std::int64_t to = static_cast<std::int64_t>(Le(file, entry + 16, 4)) - start;
    return soundOf[number] = SoundOf(points, code < kRates.size() ? kRates[code] : 27778, looped ? from : -1, to);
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
    for (std::size_t k = 0; k < 88; ++k) {
      const std::size_t area = file[preset + 36 + k];
      if (area == 255 || area >= areas) continue;
      for (std::size_t slot = 2; slot <= 3; ++slot) {
        const std::size_t number = file[preset + 124 + 4 * area + slot];
        if (number == 255) continue;
        const std::size_t voice = preset + 124 + 4 * areas + 32 * number;
        const std::uint32_t x = (Le(file, voice + 4, 3) >> 15) & 31;
        const int cents = x < 16 ? 3 * static_cast<int>(x) : -3 * (32 - static_cast<int>(x));
        const int originalKey = file[voice + 12];
        const bool fixed = (Le(file, voice + 20, 4) >> 31) != 0;
        const int semitones = fixed ? 0 : static_cast<int>(k) - originalKey;
        p.keys[k].push_back(Moved(sample(file[voice + 13] + 1u), std::pow(2.0, semitones / 12.0 + cents / 1200.0)));
      }
    }
    out.push_back(p);
  }
  return out;
}

// Every preset of an Emulator III, IIIX or ESI bank file: the preset table
// of the model; per preset its key map, voicegroups (primary and secondary
// voice) and 48-byte voices with their original key, fine tuning (1/64
// semitone) and non-transpose bit; the sample parameter blocks with the left
// channel's start, end (its last point), loop (its first point and the one
// after it, two bytes further with the loop-end flag), loop flag and rate and its 16-bit
// points.
inline std::vector<PlayedPreset> EiiiPresets(const Bytes& file) {
  std::vector<PlayedPreset> out;
  if (file.size() < 11122) return out;
  const std::string family = Text(file, 0, 14);
  const bool three = family == "EMULATOR THREE", esi = family.rfind("EMU SI-32", 0) == 0;
  const std::size_t table = three ? 0x6C : 0x17CA, entries = three ? 100 : 256;
  const std::size_t samples = three ? 0x204 : 0x1BD2;
  const std::size_t area = 76 + Le(file, 0x30, 4);
  std::map<std::uint32_t, Layer> soundOf;
  const auto sample = [&](std::uint32_t number) {
    if (soundOf.contains(number)) return soundOf[number];
    const std::size_t block = area + Le(file, samples + 4 * (number - 1), 4) - 0x400000;
    const std::uint32_t start = Le(file, block + 20, 4), end = Le(file, block + 28, 4);
    std::vector<std::int16_t> points;
    for (std::uint32_t at = start; at <= end && block + at + 1 < file.size(); at += 2)
      points.push_back(static_cast<std::int16_t>(Le(file, block + at, 2)));
    const int flags = file[block + 58];
    const std::int64_t from = (static_cast<std::int64_t>(Le(file, block + 36, 4)) - start) / 2;
    const std::int64_t to = (static_cast<std::int64_t>(Le(file, block + 44, 4)) + ((flags & 16) != 0 ? 2 : 0) - start) / 2;
    return soundOf[number] = SoundOf(points, Le(file, block + 52, 4) & 0xFFFF, (flags & 1) != 0 ? from : -1, to);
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
      for (std::size_t slot = 2; slot <= 3; ++slot) {
        const std::size_t number = file[preset + 142 + 4 * group + slot];
        if (number == 0xFF) continue;
        const std::size_t voice = preset + 142 + 4 * groups + 48 * number;
        const int originalKey = file[voice];
        const std::uint32_t n = file[voice + 1] + 256u * (file[voice + (esi ? 2 : 45)] >> 6);
        const double cents = static_cast<std::int8_t>(file[voice + 41]) * 100.0 / 64;
        const bool fixed = (file[voice + 47] & 4) != 0;
        const int semitones = fixed ? 0 : static_cast<int>(k) - originalKey;
        p.keys[k].push_back(Moved(sample(n), std::pow(2.0, semitones / 12.0 + cents / 1200.0)));
      }
    }
    out.push_back(p);
  }
  return out;
}

// Every preset of an Emulator II bank file: the preset address table; per
// preset its key runs over the 61 keys (keys 15 to 75), each layer's voice
// and root, played 16 + (key - root) steps clamped to 4..28 (16 at fixed
// pitch) from the sample's own pitch; the voice's tuning code, its sample's
// start and length, loop flag, loop start and length; the sample's 8-bit
// delta codes at 27,778 Hz.
inline std::vector<PlayedPreset> EiiPresets(const Bytes& image) {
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
    const int start = address(voice + 199), length = count(voice + 202);
    const bool looped = (byte(voice + 198) & 4) != 0;
    const int loopFrom = looped ? address(voice + 205) - start : -1, loopTo = loopFrom + count(voice + 208);
    const std::tuple<int, int, int, int> key{start, length, loopFrom, loopTo};
    if (!soundOf.contains(key)) {
      std::vector<std::int16_t> points;
      std::int32_t previous = 0;
      for (int i = 0; i < length; ++i) {
        previous = DecodeDeltaByte51(0, previous, static_cast<std::uint8_t>(byte(static_cast<std::size_t>(start + i))));
        points.push_back(static_cast<std::int16_t>(previous));
      }
      soundOf[key] = SoundOf(points, 27778, loopFrom, loopTo);
    }
    return Moved(soundOf[key], std::pow(2.0, cents / 1200.0));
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
      for (int k = first; k < first + runKeys && k < 61; ++k)
        for (int layer = 0; layer < 2; ++layer) {
          if (voice[layer] == 0) continue;
          const bool fixed = (flags & (layer == 0 ? 32 : 64)) != 0;
          const int offset = fixed ? 16 : std::clamp(16 + k - root[layer], 4, 28);
          const Layer sound = voiceSound(voice[layer]);
          if (sound.hz > 0) p.keys[static_cast<std::size_t>(k) + 15].push_back(Moved(sound, std::pow(2.0, (offset - 16) / 12.0)));
        }
      first += runKeys;
      at = field;
    }
    out.push_back(p);
  }
  return out;
}

} // namespace qorv::pitchoracle
