// SoundFonts converted to the E-mu families and read back by QORV: the
// read-back holds what the target bank holds, and the keys' envelopes
// arrive or the report names the presets. Each written file is read from
// its own bytes here.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "process/eiii_bank_bytes.h"
#include "process/flow_results.h"
#include "process/generate_convert.h"
#include "prefs/preference_tables.h"
#include "records/emu3/emu3_records.h"
#include "reports/report_test_support.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "support/host_file_bytes.h"
#include "platform/files.h"
#include "platform/host_fs.h"
#include "wav/wav_test_support.h"

#ifdef QORV_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace qorv {
namespace {

using namespace testing;
using sf2test::BankBuilder;

// The records of a SoundFont's pdta chunks, read from the file's bytes.
struct Sf2Mod {
  int source, destination, amount, amountSource, transform;
};
struct Sf2Zone {
  std::map<int, int> gens; // operator to amount (ranges as low + 256 * high)
  std::vector<Sf2Mod> mods;
};
struct Sf2Item {
  std::string name;
  int number = 0, bank = 0;
  std::vector<Sf2Zone> zones;
};
struct Sf2SampleHeader {
  std::string name;
  std::uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0, rate = 0;
  int rootKey = 60, type = 1, link = 0;
};
struct Sf2File {
  std::vector<Sf2Item> presets, instruments;
  std::vector<Sf2SampleHeader> samples;
  std::vector<int> peaks; // of each sample's points, from the smpl chunk
  bool ok = false;
};

int Le16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t Le32(const Bytes& b, std::size_t at) { return static_cast<std::uint32_t>(Le16(b, at) | Le16(b, at + 2) << 16); }

Sf2File ReadSf2Bytes(const Bytes& b) {
  Sf2File f;
  std::map<std::string, std::pair<std::size_t, std::size_t>> chunks;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return f;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::size_t size = Le32(b, at + 4);
    if (std::memcmp(&b[at], "LIST", 4) == 0 && at + 12 <= b.size() &&
        (std::memcmp(&b[at + 8], "pdta", 4) == 0 || std::memcmp(&b[at + 8], "sdta", 4) == 0))
      for (std::size_t p = at + 12; p + 8 <= at + 8 + size && p + 8 <= b.size();) {
        const std::size_t s = Le32(b, p + 4);
        chunks[std::string(reinterpret_cast<const char*>(&b[p]), 4)] = {p + 8, s};
        p += 8 + s + (s & 1);
      }
    at += 8 + size + (size & 1);
  }
  for (const char* c : {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"})
    if (chunks.count(c) == 0) return f;
  const auto [sh, ss] = chunks["shdr"];
  for (std::size_t i = 0; (i + 2) * 46 <= ss; ++i) {
    const std::size_t at = sh + 46 * i;
    Sf2SampleHeader h;
    h.name = std::string(reinterpret_cast<const char*>(&b[at]), strnlen(reinterpret_cast<const char*>(&b[at]), 20));
    h.start = Le32(b, at + 20), h.end = Le32(b, at + 24), h.loopStart = Le32(b, at + 28), h.loopEnd = Le32(b, at + 32);
    h.rate = Le32(b, at + 36), h.rootKey = b[at + 40], h.link = Le16(b, at + 42), h.type = Le16(b, at + 44);
    f.samples.push_back(h);
  }
  const auto items = [&](const char* hdr, std::size_t hdrSize, std::size_t bagAt, const char* bag, const char* mod,
                         const char* gen, bool preset) {
    std::vector<Sf2Item> out;
    const auto [h, hs] = chunks[hdr];
    const auto [bg, bs] = chunks[bag];
    const auto [md, ms] = chunks[mod];
    const auto [gn, gs] = chunks[gen];
    const std::size_t count = hs / hdrSize;
    for (std::size_t i = 0; i + 1 < count; ++i) {
      Sf2Item item;
      const char* name = reinterpret_cast<const char*>(&b[h + i * hdrSize]);
      item.name = std::string(name, strnlen(name, 20));
      if (preset) item.number = Le16(b, h + i * hdrSize + 20), item.bank = Le16(b, h + i * hdrSize + 22);
      const std::size_t z0 = static_cast<std::size_t>(Le16(b, h + i * hdrSize + bagAt));
      const std::size_t z1 = static_cast<std::size_t>(Le16(b, h + (i + 1) * hdrSize + bagAt));
      for (std::size_t z = z0; z < z1 && 4 * z + 8 <= bs; ++z) {
        Sf2Zone zone;
        for (std::size_t g = static_cast<std::size_t>(Le16(b, bg + 4 * z)); g < static_cast<std::size_t>(Le16(b, bg + 4 * z + 4)) && 4 * g + 4 <= gs; ++g)
          zone.gens[Le16(b, gn + 4 * g)] = static_cast<std::int16_t>(Le16(b, gn + 4 * g + 2));
        for (std::size_t m = static_cast<std::size_t>(Le16(b, bg + 4 * z + 2)); m < static_cast<std::size_t>(Le16(b, bg + 4 * z + 6)) && 10 * m + 10 <= ms; ++m)
          zone.mods.push_back({Le16(b, md + 10 * m), Le16(b, md + 10 * m + 2), static_cast<std::int16_t>(Le16(b, md + 10 * m + 4)),
                               Le16(b, md + 10 * m + 6), Le16(b, md + 10 * m + 8)});
        item.zones.push_back(zone);
      }
      out.push_back(item);
    }
    return out;
  };
  f.presets = items("phdr", 38, 24, "pbag", "pmod", "pgen", true);
  f.instruments = items("inst", 22, 20, "ibag", "imod", "igen", false);
  if (chunks.count("shdr") != 0 && chunks.count("smpl") != 0) {
    const auto [header, headerSize] = chunks["shdr"];
    const auto [points, pointsSize] = chunks["smpl"];
    const std::size_t pointsEnd = std::min(b.size(), points + pointsSize);
    for (std::size_t at = header; at + 46 <= header + headerSize && at + 46 <= b.size(); at += 46) {
      int peak = 0;
      for (std::size_t p = points + 2 * std::size_t{Le32(b, at + 20)}; p + 1 < pointsEnd && p < points + 2 * std::size_t{Le32(b, at + 24)};
           p += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(Le16(b, p)))));
      f.peaks.push_back(peak);
    }
  }
  f.ok = true;
  return f;
}

// The presets an Emulator III-family bank file holds, read from its bytes:
// the table of preset addresses after the header (100 entries in an
// Emulator III bank, 256 in the later ones), a preset being there where
// its address differs from the next one's.
int EiiiFilePresetCount(const Bytes& b) {
  if (b.size() < 16) return -1;
  const bool eiii = std::memcmp(b.data(), "EMULATOR THREE", 14) == 0;
  const std::size_t table = eiii ? 0x6C : 0x17CA;
  const int entries = eiii ? 100 : 256;
  if (b.size() < table + 4 * (entries + 1)) return -1;
  int count = 0;
  for (int i = 0; i < entries; ++i)
    if (Le32(b, table + 4 * static_cast<std::size_t>(i)) != Le32(b, table + 4 * static_cast<std::size_t>(i + 1))) ++count;
  return count;
}

// The crafted SoundFonts of the fixtures folder.
std::vector<std::string> FixtureSoundFonts() {
  return {"drum_kit.sf2",      "high_root.sf2",   "key_envelopes.sf2", "sine.sf2",      "octave_roots.sf2",
          "scale_tunings.sf2", "short_loops.sf2", "wide_zones.sf2",    "layered.sf2"};
}

// The value of a modulator source, 0..1 after its curve, for a note of the
// key at the velocity, with the controllers where a player leaves them: the
// main volume (7) at 100, the pan (10) at 64, the expression (11) at 127,
// the pitch wheel centred, the others at 0. The curve types of the format:
// linear, concave, convex.
double SourceValue(int source, int key, int velocity) {
  const int index = source & 0x7F;
  double x = 0;
  if ((source & 0x80) != 0) x = (index == 7 ? 100 : index == 10 ? 64 : index == 11 ? 127 : 0) / 127.0;
  else if (index == 0) return 1;
  else if (index == 2) x = velocity / 127.0;
  else if (index == 3) x = key / 127.0;
  else if (index == 14) x = 0.5;
  else if (index == 16) x = 2 / 127.0;
  if ((source & 0x100) != 0) x = 1 - x;
  if ((source & 0x200) != 0) x = 2 * x - 1;
  const int type = source >> 10;
  double y = x;
  if (type == 1) y = x >= 1 ? 1 : std::min(1.0, -20.0 / 96 * std::log10((1 - x) * (1 - x)));
  if (type == 2) y = x <= 0 ? 0 : std::max(0.0, 1 + 20.0 / 96 * std::log10(x * x));
  return y;
}

// What a modulator adds to the attenuation, in centibels, for a note of the
// key at the velocity.
double ModulatorAttenuation(const Sf2Mod& m, int key, int velocity) {
  if (m.destination != 48) return 0;
  return m.amount * SourceValue(m.source, key, velocity) * SourceValue(m.amountSource, key, velocity);
}

// What a modulator of the velocity adds to the attenuation, in centibels,
// at the velocity.
double VelocityAttenuation(const Sf2Mod& m, int velocity) {
  if ((m.source & 0xFF) != 2 || m.amountSource != 0) return 0;
  return ModulatorAttenuation(m, 60, velocity);
}

bool Within(const Sf2Zone& z, int op, int value) {
  const auto g = z.gens.find(op);
  return g == z.gens.end() || ((g->second & 0xFF) <= value && value <= ((g->second >> 8) & 0xFF));
}

// The modulators of the top list, each in place of an identical one of the
// base.
std::vector<Sf2Mod> Over(std::vector<Sf2Mod> base, const std::vector<Sf2Mod>& top) {
  for (const Sf2Mod& m : top) {
    bool replaced = false;
    for (Sf2Mod& b : base)
      if (b.source == m.source && b.destination == m.destination && b.amountSource == m.amountSource &&
          b.transform == m.transform)
        b = m, replaced = true;
    if (!replaced) base.push_back(m);
  }
  return base;
}

// The default modulators of the format that act on the level: the
// velocity's, the main volume's and the expression's.
const std::vector<Sf2Mod> kLevelDefaults{{0x0502, 48, 960, 0, 0}, {0x0587, 48, 960, 0, 0}, {0x058B, 48, 960, 0, 0}};

const Sf2Zone* GlobalZone(const Sf2Item& item, int op) {
  return !item.zones.empty() && item.zones.front().gens.count(op) == 0 ? &item.zones.front() : nullptr;
}

// What the velocity modulators of the zone playing the key at the velocity
// add to its attenuation: the format's default one, replaced by an
// identical one of the instrument's global zone, replaced by one of the
// zone's own; -1 when no zone plays there. The presets of these files hold
// no velocity modulator.
double KeyVelocityAttenuation(const Sf2File& file, int key, int velocity) {
  for (const Sf2Item& item : file.instruments) {
    const Sf2Zone* global = GlobalZone(item, kSf2OpSampleId);
    for (const Sf2Zone& z : item.zones) {
      if (z.gens.count(kSf2OpSampleId) == 0 || !Within(z, kSf2OpKeyRange, key) || !Within(z, kSf2OpVelRange, velocity))
        continue;
      double total = 0;
      for (const Sf2Mod& m : Over(Over({kLevelDefaults.front()}, global ? global->mods : std::vector<Sf2Mod>{}), z.mods))
        total += VelocityAttenuation(m, velocity);
      return total;
    }
  }
  return -1;
}

// The level of a note of the preset, in dB of full scale, as the file's
// bytes give it: each zone that plays the key at the velocity adds the peak
// of its sample's points less its attenuation, from its initialAttenuation
// (its own, else its instrument's global zone's, plus the preset zone's,
// within the format's 0..1440 cB) and
// its modulators (the format's defaults, replaced by the instrument's global
// zone's and the zone's own, and the preset zone's) with the controllers
// where a player leaves them. NaN when no zone plays there.
double NoteLevel(const Sf2File& file, const Sf2Item& preset, int key, int velocity) {
  double power = 0;
  const Sf2Zone* presetGlobal = GlobalZone(preset, kSf2OpInstrument);
  for (const Sf2Zone& pz : preset.zones) {
    const auto inst = pz.gens.find(kSf2OpInstrument);
    if (inst == pz.gens.end() || !Within(pz, kSf2OpKeyRange, key) || !Within(pz, kSf2OpVelRange, velocity) ||
        inst->second < 0 || static_cast<std::size_t>(inst->second) >= file.instruments.size())
      continue;
    const auto amount = [](const Sf2Zone& z, const Sf2Zone* global, int op) {
      if (z.gens.count(op) != 0) return z.gens.at(op);
      return global != nullptr && global->gens.count(op) != 0 ? global->gens.at(op) : 0;
    };
    const double added = amount(pz, presetGlobal, kSf2OpInitialAttenuation);
    double modulated = 0;
    for (const Sf2Mod& m : Over(presetGlobal ? presetGlobal->mods : std::vector<Sf2Mod>{}, pz.mods))
      modulated += ModulatorAttenuation(m, key, velocity);
    const Sf2Item& item = file.instruments[static_cast<std::size_t>(inst->second)];
    const Sf2Zone* global = GlobalZone(item, kSf2OpSampleId);
    for (const Sf2Zone& z : item.zones) {
      const auto sample = z.gens.find(kSf2OpSampleId);
      if (sample == z.gens.end() || !Within(z, kSf2OpKeyRange, key) || !Within(z, kSf2OpVelRange, velocity) ||
          sample->second < 0 || static_cast<std::size_t>(sample->second) >= file.peaks.size())
        continue;
      const int peak = file.peaks[static_cast<std::size_t>(sample->second)];
      // The generators' sum within the format's range, as a player takes it.
      double attenuation = std::clamp(added + amount(z, global, kSf2OpInitialAttenuation), 0.0, 1440.0) + modulated;
      for (const Sf2Mod& m : Over(Over(kLevelDefaults, global ? global->mods : std::vector<Sf2Mod>{}), z.mods))
        attenuation += ModulatorAttenuation(m, key, velocity);
      if (peak > 0) power += std::pow(10.0, (20 * std::log10(peak / 32768.0) - attenuation / 10) / 10);
    }
  }
  return power > 0 ? 10 * std::log10(power) : std::nan("");
}

// The generator of the zone that plays the key in the first instrument
// whose name begins with the prefix: the zone's own, else its global
// zone's, else the default; the key scaling of its time added for the key.
double ZoneSeconds(const Sf2File& file, const std::string& prefix, int key, int op, int keyOp) {
  for (const Sf2Item& item : file.instruments) {
    if (item.name.rfind(prefix, 0) != 0) continue;
    const Sf2Zone* global = GlobalZone(item, kSf2OpSampleId);
    for (const Sf2Zone& z : item.zones) {
      const auto range = z.gens.find(kSf2OpKeyRange);
      if (z.gens.count(kSf2OpSampleId) == 0 ||
          (range != z.gens.end() && ((range->second & 0xFF) > key || ((range->second >> 8) & 0xFF) < key)))
        continue;
      const auto value = [&](int g, int fallback) {
        if (z.gens.count(g) != 0) return z.gens.at(g);
        if (global != nullptr && global->gens.count(g) != 0) return global->gens.at(g);
        return fallback;
      };
      return std::pow(2.0, (value(op, -12000) + value(keyOp, 0) * (60 - key)) / 1200.0);
    }
  }
  return -1;
}

// A note held a long while: what a looped sound plays.
constexpr double kHeld = 1e9;

// What the SoundFont plays on a MIDI key of a preset, at any velocity: the
// samples of its zones, each with the longest note it plays there (kHeld
// for a looped one), its sample at its pitch on the key.
std::map<int, double> Sf2KeySound(const Sf2File& f, const Sf2Item& preset, int key) {
  std::map<int, double> out;
  const auto inRange = [](const Sf2Zone& z, int value) {
    const auto g = z.gens.find(kSf2OpKeyRange);
    return g == z.gens.end() || ((g->second & 0xFF) <= value && value <= ((g->second >> 8) & 0xFF));
  };
  const auto value = [](const Sf2Zone& z, const Sf2Zone* global, int op, int fallback) {
    if (z.gens.count(op) != 0) return z.gens.at(op);
    if (global != nullptr && global->gens.count(op) != 0) return global->gens.at(op);
    return fallback;
  };
  for (const Sf2Zone& pz : preset.zones) {
    if (pz.gens.count(kSf2OpInstrument) == 0 || !inRange(pz, key)) continue;
    const int i = pz.gens.at(kSf2OpInstrument);
    if (i < 0 || i >= static_cast<int>(f.instruments.size())) continue;
    const Sf2Item& inst = f.instruments[static_cast<std::size_t>(i)];
    const Sf2Zone* global =
        !inst.zones.empty() && inst.zones.front().gens.count(kSf2OpSampleId) == 0 ? &inst.zones.front() : nullptr;
    for (const Sf2Zone& z : inst.zones) {
      if (z.gens.count(kSf2OpSampleId) == 0 || !inRange(z, key)) continue;
      const int n = z.gens.at(kSf2OpSampleId);
      if (n < 0 || n >= static_cast<int>(f.samples.size())) continue;
      const Sf2SampleHeader& h = f.samples[static_cast<std::size_t>(n)];
      const int modes = value(z, global, kSf2OpSampleModes, 0);
      const int overriding = value(z, global, kSf2OpOverridingRootKey, -1);
      const int root = overriding >= 0 ? overriding : h.rootKey;
      const bool looped = (modes & 1) != 0 && h.loopEnd > h.loopStart;
      const double seconds =
          h.rate == 0 ? 0 : (h.end - h.start) / static_cast<double>(h.rate) * std::pow(2.0, (root - key) / 12.0);
      out[n] = std::max(out[n], looped ? kHeld : seconds);
    }
  }
  return out;
}

// The source samples a sample of an Emulator III-family bank may stand
// for, found by its name (the first 16 characters of the source's, "M-"
// before a mono mix of a stereo pair), with the other half of a stereo
// pair where it holds both halves.
std::vector<int> SourceSamplesNamed(const Sf2File& f, const EiiiBytesSample& target) {
  std::string name = target.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const bool mix = name.rfind("M-", 0) == 0;
  std::vector<int> out;
  for (std::size_t n = 0; n < f.samples.size(); ++n) {
    std::string own = f.samples[n].name.substr(0, mix ? 14 : 16);
    while (!own.empty() && own.back() == ' ') own.pop_back();
    if (own != (mix ? name.substr(2) : name)) continue;
    out.push_back(static_cast<int>(n));
    if ((mix || target.stereo) && f.samples[n].link < static_cast<int>(f.samples.size())) out.push_back(f.samples[n].link);
  }
  return out;
}

// The key ranges "X-->Y" a text names, as keys 0..87.
std::vector<std::pair<int, int>> NamedRanges(CallContext& ctx, const std::string& text) {
  std::map<std::string, int> keyOf;
  for (int k = 0; k < 88; ++k) keyOf[NoteName(ctx, k)] = k;
  std::vector<std::pair<int, int>> out;
  for (std::size_t at = text.find("-->"); at != std::string::npos; at = text.find("-->", at + 3)) {
    const std::size_t from = text.find_last_of(" ,", at) + 1;
    const std::size_t to = text.find_first_of(" ,)", at + 3);
    const std::string low = text.substr(from, at - from);
    const std::string high = text.substr(at + 3, to == std::string::npos ? std::string::npos : to - at - 3);
    if (keyOf.contains(low) && keyOf.contains(high)) out.emplace_back(keyOf[low], keyOf[high]);
  }
  return out;
}

// What a report says was left out: per source preset number, the keys of
// the presets named under the note on keys that play fewer samples, and per
// source sample the presets and keys named under its line of the samples
// not translated.
struct LeftOutNames {
  std::map<int, std::vector<std::pair<int, int>>> presetKeys;
  std::map<int, std::map<int, std::vector<std::pair<int, int>>>> sampleKeys; // sample -> preset -> keys
  std::map<std::string, std::map<int, std::vector<std::pair<int, int>>>> sampleNameKeys; // the same by name
};
LeftOutNames ReportLeftOut(CallContext& ctx, const std::vector<std::string>& report) {
  LeftOutNames out;
  bool inNote = false, inSamples = false;
  int sample = -1;
  std::string name;
  for (const std::string& line : report) {
    if (line.find("fewer samples than in the source") != std::string::npos) inNote = true;
    if (line.find("Samples that have NOT been translated:") != std::string::npos) inSamples = true;
    if (line.find_first_not_of(' ') == std::string::npos) {
      inNote = false;
      if (inSamples && sample != -2) sample = -1;
      continue;
    }
    int p = 0;
    if (inNote && std::sscanf(line.c_str(), " P%d ", &p) == 1) {
      const auto ranges = NamedRanges(ctx, line);
      out.presetKeys[p].insert(out.presetKeys[p].end(), ranges.begin(), ranges.end());
    }
    if (!inSamples) continue;
    int s = 0;
    if (std::sscanf(line.c_str(), " S%d ", &s) == 1) {
      sample = s;
      // The name: 18 characters after the number and a blank.
      const std::size_t from = line.find_first_of(' ', line.find('S')) + 1;
      name = line.substr(from, 18);
      while (!name.empty() && name.back() == ' ') name.pop_back();
    }
    const std::size_t at = line.find("left out of P");
    if (sample >= 0 && at != std::string::npos && std::sscanf(line.c_str() + at, "left out of P%d", &p) == 1) {
      const auto ranges = NamedRanges(ctx, line);
      auto& keys = out.sampleKeys[sample][p];
      keys.insert(keys.end(), ranges.begin(), ranges.end());
      auto& byName = out.sampleNameKeys[name][p];
      byName.insert(byName.end(), ranges.begin(), ranges.end());
    }
  }
  return out;
}

bool Holds(const std::vector<std::pair<int, int>>& ranges, int key) {
  return std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) { return r.first <= key && key <= r.second; });
}

// The report's samples not translated, by source number.
std::vector<int> ReportUntranslatedSamples(const std::vector<std::string>& report) {
  std::vector<int> out;
  bool in = false;
  for (const std::string& line : report) {
    if (line.find("Samples that have NOT been translated:") != std::string::npos) {
      in = true;
      continue;
    }
    if (!in) continue;
    if (line.find_first_not_of(' ') == std::string::npos) break;
    int s = 0;
    if (std::sscanf(line.c_str(), " S%d ", &s) == 1) out.push_back(s);
  }
  return out;
}

// A SoundFont as FluidSynth plays it, reverb and chorus off: the level of
// a note is its loudest 50 ms in the first second, in dB.
class Played {
public:
  explicit Played(const std::string& path) {
#ifdef QORV_HAVE_FLUIDSYNTH
    settings_ = new_fluid_settings();
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setnum(settings_, "synth.sample-rate", 44100);
    synth_ = new_fluid_synth(settings_);
    font_ = fluid_synth_sfload(synth_, path.c_str(), 0);
#else
    (void)path;
#endif
  }
  ~Played() {
#ifdef QORV_HAVE_FLUIDSYNTH
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
#endif
  }
  Played(const Played&) = delete;
  Played& operator=(const Played&) = delete;
  // NaN when the file or the preset does not load, or the note is silent.
  double Level(int bank, int program, int key, int velocity) {
    double loudest = 0;
#ifdef QORV_HAVE_FLUIDSYNTH
    if (font_ == FLUID_FAILED || fluid_synth_program_select(synth_, 0, font_, bank, program) != FLUID_OK)
      return std::nan("");
    fluid_synth_noteon(synth_, 0, key, velocity);
    constexpr int kFrames = 44100, kWindow = 2205;
    std::vector<float> left(kFrames), right(kFrames);
    fluid_synth_write_float(synth_, kFrames, left.data(), 0, 1, right.data(), 0, 1);
    fluid_synth_all_sounds_off(synth_, -1);
    for (int at = 0; at + kWindow <= kFrames; at += kWindow / 5) {
      double energy = 0;
      for (int i = at; i < at + kWindow; ++i) energy += left[i] * left[i] + right[i] * right[i];
      loudest = std::max(loudest, energy / (2 * kWindow));
    }
#else
    (void)bank, (void)program, (void)key, (void)velocity;
#endif
    return loudest > 0 ? 10 * std::log10(loudest) : std::nan("");
  }

private:
#ifdef QORV_HAVE_FLUIDSYNTH
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  int font_ = FLUID_FAILED;
#endif
};

// The report's lines of the preset in the list under the heading that holds
// the text, up to the list's empty line, each ended by a new line (a list
// gives a preset a line for each run of its keys); empty when it is not
// there.
std::string ListedUnder(const std::vector<std::string>& report, const std::string& heading, const std::string& preset) {
  bool under = false;
  std::string lines;
  for (const std::string& line : report) {
    if (line.find(heading) != std::string::npos) under = true;
    else if (under && line.find_first_not_of(' ') == std::string::npos) under = false;
    else if (under && line.find(preset) != std::string::npos) lines += line + "\n";
  }
  return lines;
}

class Sf2ReadBackTest : public WavTest {
protected:
  struct Loaded {
    SamplerType family = kSamplerSoundFont;
    LocationRecord location;
    BankRecord bank;
    EiiiBank eiii;
    Sf2Bank sf2;
    ResultRecord result;
  };
  LocationRecord Location(const std::string& folder, const std::string& name, ImageType imageType) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = name;
    l.fullPath = Win(folder + "\\" + name);
    l.status = 1;
    return l;
  }
  Bytes Host(const std::string& relative) const {
    const std::string s = drive_->ReadHostFile("QORV/" + relative);
    return Bytes(s.begin(), s.end());
  }
  // The family's reader on a file of it.
  std::unique_ptr<Loaded> Load(SamplerType family, const std::string& folder, const std::string& name) {
    auto l = std::make_unique<Loaded>();
    l->family = family;
    l->location = Location(folder, name, GetSamplerBankImageType(ctx, family));
    l->eiii = NewEiiiBank(ctx);
    InitBankRecord(ctx, &l->bank);
    ResultRecord& r = l->result;
    if (family == kSamplerSoundFont) {
      Sf2InfoHeader header;
      r = LoadSf2File(ctx, l->location, header);
      if (r.ok()) r = ParseSf2Pdta(ctx, header, l->sf2);
    } else if (family == kSamplerEmaxI || family == kSamplerEmaxII) {
      BankHeader header;
      r = ValidateBankHeader(ctx, 0, l->location, &header, 0, {}, 0, nullptr);
      if (r.ok()) r = ValidateBankParameters(ctx, l->location, header, &l->bank, 0, {});
    } else {
      BankHeader header;
      EiiiBankLayout layout;
      r = ReadEiiiBankHeader(ctx, l->location, &header, &layout);
      if (r.ok()) r = LoadEiiiBank(ctx, l->location, header, &l->eiii, layout, nullptr);
    }
    return l;
  }
  // Copies a fixture SoundFont into the folder and reads it as a source.
  std::unique_ptr<Loaded> Fixture(const std::string& name, const std::string& folder) {
    const std::string bytes = ReadHostFileBytes(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/" + name);
    EXPECT_FALSE(bytes.empty()) << name << " is missing";
    EXPECT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    EXPECT_TRUE(drive_->WriteHostFile("QORV/" + folder + "/IN.SF2", bytes));
    return Load(kSamplerSoundFont, folder, "IN.SF2");
  }
  // Writes the SoundFont into the folder and reads it as a source.
  std::unique_ptr<Loaded> Source(BankBuilder& b, const std::string& folder) {
    b.Finish(ctx, true);
    EXPECT_TRUE(b.finishResult.ok()) << b.finishResult.text;
    const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
    EXPECT_FALSE(image.empty());
    EXPECT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    EXPECT_TRUE(drive_->WriteHostFile("QORV/" + folder + "/IN.SF2", std::string(image.begin(), image.end())));
    return Load(kSamplerSoundFont, folder, "IN.SF2");
  }
  // Converts a loaded bank into the target family's bank file in the
  // folder, with the settings the process takes for the target's format;
  // the files made there.
  std::vector<std::string> Convert(const Loaded& source, SamplerType target, const std::string& folder,
                                   ResultRecord* result, std::vector<std::string>* report = nullptr) {
    EXPECT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    const ImageType imageType = GetSamplerBankImageType(ctx, target);
    SamplerFormat format;
    *result = BuildSamplerFormat(ctx, 0, target, imageType, &format);
    if (!result->ok()) return {};
    ConversionRequest request;
    FileNameRecord targetFile;
    request.targetName = &targetFile;
    LocationRecord item = source.location;
    request.sourceBank = &source.bank;
    request.sourceEiiiBank = &source.eiii;
    request.sourceSf2Bank = &source.sf2;
    request.itemLocation = &item;
    request.conversionKind = 1;
    request.lastKind = 1;
    targetFile.baseName = "OUT";
    targetFile.folder = Win(folder + "\\");
    targetFile.extension = target == kSamplerSoundFont ? "SF2" : "BNK";
    targetFile.location.imageType = imageType;
    request.settings.sourceSamplerType = source.family;
    request.settings.targetSamplerType = target;
    request.settings.targetImageType = imageType;
    TakeFormatSettings(format, request.settings);
    *result = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
    if (report != nullptr && request.reportScreen) *report = ReportTexts(*request.reportScreen.get());
    return Names(folder);
  }
  // Every key of the named presets (all where none is named) in the
  // Emulator III-family banks made, read from their bytes: the key plays,
  // at some velocity, every sample the SoundFont plays there and a note at
  // least 2/3 as long as its longest, or the report names the preset with
  // the key; and a sample it leaves out that was not translated at all is
  // named with the preset and the key under its line. The number of keys
  // named goes to `named`.
  void ExpectKeysKeptOrNamed(const Sf2File& source, const std::vector<std::string>& only, const std::string& folder,
                             const std::vector<std::string>& made, const std::vector<std::string>& report,
                             int* named = nullptr) {
    const LeftOutNames names = ReportLeftOut(ctx, report);
    const std::vector<int> untranslated = ReportUntranslatedSamples(report);
    std::vector<EiiiBytesBank> banks;
    for (const std::string& file : made) banks.push_back(ReadEiiiBankBytes(Host(folder + "/" + file)));
    // The source samples of each bank's samples, found once.
    std::map<std::pair<const EiiiBytesBank*, int>, std::vector<int>> sourcesOf;
    for (const EiiiBytesBank& b : banks)
      for (const auto& [number, sample] : b.samples) sourcesOf[{&b, number}] = SourceSamplesNamed(source, sample);
    int failures = 0, cut = 0;
    for (std::size_t index = 0; index < source.presets.size(); ++index) {
      const Sf2Item& preset = source.presets[index];
      if (!only.empty() && std::find(only.begin(), only.end(), preset.name) == only.end()) continue;
      std::string shortName = preset.name.substr(0, 16);
      while (!shortName.empty() && shortName.back() == ' ') shortName.pop_back();
      // The preset in the banks made.
      const EiiiBytesBank* in = nullptr;
      const EiiiBytesPreset* target = nullptr;
      for (const EiiiBytesBank& b : banks)
        for (const EiiiBytesPreset& p : b.presets)
          if (p.name == shortName && target == nullptr) target = &p, in = &b;
      if (target == nullptr) continue; // not translated: listed as such
      for (int key = 0; key < 88; ++key) {
        const std::map<int, double> wanted = Sf2KeySound(source, preset, key + 21);
        if (wanted.empty()) continue;
        std::vector<int> played;
        for (const int velocity : {1, 63, 64, 127})
          for (const int v : EiiiKeyVoices(*in, *target, key, velocity)) {
            const auto sources = sourcesOf.find({in, target->voices[static_cast<std::size_t>(v)].sample});
            if (sources != sourcesOf.end()) played.insert(played.end(), sources->second.begin(), sources->second.end());
          }
        double longest = 0, kept = 0;
        std::vector<int> lost;
        for (const auto& [sample, seconds] : wanted) {
          longest = std::max(longest, seconds);
          if (std::find(played.begin(), played.end(), sample) != played.end()) kept = std::max(kept, seconds);
          else lost.push_back(sample);
        }
        if (lost.empty() && kept >= longest * 2 / 3) continue;
        ++cut;
        const auto listed = names.presetKeys.find(static_cast<int>(index));
        if (listed == names.presetKeys.end() || !Holds(listed->second, key)) {
          if (++failures <= 5)
            ADD_FAILURE() << "P" << index << " " << preset.name << " key " << key + 21 << " plays " << kept << " s of "
                          << longest << " s and " << lost.size() << " samples less, and is not named";
        }
        for (const int sample : lost) {
          if (std::find(untranslated.begin(), untranslated.end(), sample) == untranslated.end()) continue;
          const auto s = names.sampleKeys.find(sample);
          const bool there = s != names.sampleKeys.end() && s->second.count(static_cast<int>(index)) != 0 &&
                             Holds(s->second.at(static_cast<int>(index)), key);
          if (!there && ++failures <= 5)
            ADD_FAILURE() << "sample S" << sample << " left out of P" << index << " " << preset.name << " on key "
                          << key + 21 << " is not named with them";
        }
      }
    }
    EXPECT_EQ(failures, 0);
    if (named != nullptr) *named = cut;
  }
  // A drum kit without modulators: one instrument whose zones lie on a key
  // each, each with a sample of its own rooted there.
  static void DrumKit(BankBuilder& b) {
    const int keys[] = {36, 38, 42, 46};
    for (const int k : keys) {
      b.Sample(Format("Drum%d", k), 3000, 0, 0, 1);
      b.bank.samples.back().rootKey = k;
    }
    b.Sample("SnareL", 3000, 0, 0, 4, 5);
    b.Sample("SnareR", 3000, 0, 0, 2, 4);
    b.Instrument("Kit");
    for (int i = 0; i < 4; ++i) b.InstrumentZone({{kSf2OpKeyRange, keys[i], keys[i]}, {kSf2OpSampleId, i}});
    b.InstrumentZone({{kSf2OpKeyRange, 40, 40}, {kSf2OpPan, -500}, {kSf2OpSampleId, 4}});
    b.InstrumentZone({{kSf2OpKeyRange, 40, 40}, {kSf2OpPan, 500}, {kSf2OpSampleId, 5}});
    b.InstrumentZone({{kSf2OpKeyRange, 44, 44}, {kSf2OpVelRange, 0, 63}, {kSf2OpSampleId, 0}});
    b.InstrumentZone({{kSf2OpKeyRange, 44, 44}, {kSf2OpVelRange, 64, 127}, {kSf2OpSampleId, 1}});
    b.Preset("Standard Kit", 0, 128);
    b.PresetZone({{kSf2OpInstrument, 0}});
  }
};

const SamplerType kEmuTargets[] = {kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi};

std::string Name(SamplerType t) {
  if (t == kSamplerEmaxI) return "Emax-I";
  if (t == kSamplerEmulatorII || t == kSamplerEmulatorI || t == kSamplerSp12)
    return t == kSamplerEmulatorII ? "EII" : t == kSamplerEmulatorI ? "EI" : "SP-12";
  return t == kSamplerEmaxII ? "Emax II" : t == kSamplerEmulatorIII ? "EIII" : t == kSamplerEmulatorIIIX ? "EIIIX" : "ESI";
}

TEST_F(Sf2ReadBackTest, AKitWithoutModulatorsReadBackPlaysAtTheLevelOfTheBank) {
  BankBuilder b;
  DrumKit(b);
  const std::unique_ptr<Loaded> source = Source(b, "Src");
  ASSERT_TRUE(source->result.ok()) << source->result.text;
  for (const SamplerType target : kEmuTargets) {
    SCOPED_TRACE(Name(target));
    ResultRecord r;
    const std::string folder = Format("T%d", target.value());
    const std::vector<std::string> made = Convert(*source, target, folder, &r);
    ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
    const std::unique_ptr<Loaded> bank = Load(target, folder, made.front());
    ASSERT_TRUE(bank->result.ok()) << bank->result.text;
    const std::vector<std::string> back = Convert(*bank, kSamplerSoundFont, folder + "B", &r);
    ASSERT_TRUE(r.ok() && !back.empty()) << r.text;
    const Sf2File file = ReadSf2Bytes(Host(folder + "B/" + back.front()));
    ASSERT_TRUE(file.ok);
    ASSERT_FALSE(file.instruments.empty());
    // The bank holds one velocity sensitivity for the kit: the key whose
    // two samples the velocity switches plays at velocity 100 at the level
    // of a key with one sample.
    const double plain = KeyVelocityAttenuation(file, 36, 100), layered = KeyVelocityAttenuation(file, 44, 100);
    EXPECT_GE(plain, 0);
    EXPECT_NEAR(layered, plain, 1) << "the switched layer is attenuated by " << layered << " cB for " << plain;
  }
}

// The translation's WAV files are read back by the target's writing only:
// they stay in the program's memory, never reach the host's folder, and are
// gone once the bank is written.
TEST_F(Sf2ReadBackTest, TheTranslationsWavFilesStayInMemoryUntilTheTargetIsWritten) {
  BankBuilder b;
  DrumKit(b);
  const std::unique_ptr<Loaded> source = Source(b, "Src");
  ASSERT_TRUE(source->result.ok()) << source->result.text;
  for (const SamplerType target : {kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEmulatorII, kSamplerSoundFont}) {
    SCOPED_TRACE(target.value());
    // The real generation, watched from the context's services.
    static std::size_t made, readable, onHost;
    static const plat::testing::TempDrive* host;
    made = readable = onHost = 0;
    host = drive_.get();
    ServiceRegistry services = ProgramServices();
    services.Put(GenerateConvertCalls{.Generate = [](CallContext& c, GenerationRequest& g, const ProgressPart& p) {
      const ResultRecord r = GenerateTargetBank(c, g, p);
      for (const WavFileRecord& w : g.wavFiles) {
        ++made;
        if (plat::GetFileAttributesA(w.path) != plat::INVALID_FILE_ATTRIBUTES) ++readable;
      }
      if (DIR* dir = opendir(host->Host("QORV/Temp").c_str())) {
        while (const dirent* e = readdir(dir)) onHost += e->d_name[0] != '.' ? 1 : 0;
        closedir(dir);
      }
      return r;
    }});
    ctx.services = &services;
    ResultRecord r;
    const std::vector<std::string> out = Convert(*source, target, Format("T%d", target.value()), &r);
    ctx.services = &ProgramServices();
    ASSERT_TRUE(r.ok() && !out.empty()) << r.text;
    EXPECT_GE(made, 6u);
    EXPECT_EQ(readable, made) << "every file is there for the program";
    EXPECT_EQ(onHost, 0u) << "none on the host";
    EXPECT_TRUE(Names("Temp").empty());
    EXPECT_EQ(plat::testing::CountHeldFiles(), 0u);
  }
}

TEST_F(Sf2ReadBackTest, EnvelopesThatFollowTheKeyKeepTheLongestNoteAndTheReportNamesThePresets) {
  const std::unique_ptr<Loaded> source = Fixture("key_envelopes.sf2", "Src");
  ASSERT_TRUE(source->result.ok()) << source->result.text;
  // The decay of "Tom" and the hold of "Held" at key 36, as the SoundFont
  // plays them: 0.6 s and 0.31 s at key 60, four times that 24 keys lower.
  const double decay = std::pow(2.0, (-884 + 100 * 24) / 1200.0), hold = std::pow(2.0, (-2000 + 100 * 24) / 1200.0);
  for (const SamplerType target : kEmuTargets) {
    SCOPED_TRACE(Name(target));
    ResultRecord r;
    std::vector<std::string> report;
    const std::string folder = Format("T%d", target.value());
    const std::vector<std::string> made = Convert(*source, target, folder, &r, &report);
    ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
    for (const char* preset : {"P000 Tom", "P001 Held"})
      EXPECT_TRUE(std::any_of(report.begin(), report.end(), [&](const std::string& line) {
        return line.find(preset) != std::string::npos && line.find("original") == std::string::npos;
      })) << preset << " is not named";
    const std::unique_ptr<Loaded> bank = Load(target, folder, made.front());
    ASSERT_TRUE(bank->result.ok()) << bank->result.text;
    const std::vector<std::string> back = Convert(*bank, kSamplerSoundFont, folder + "B", &r);
    ASSERT_TRUE(r.ok() && !back.empty()) << r.text;
    const Sf2File file = ReadSf2Bytes(Host(folder + "B/" + back.front()));
    ASSERT_TRUE(file.ok);
    EXPECT_GE(ZoneSeconds(file, "Tom", 36, 36, 40), decay * 2 / 3);
    EXPECT_GE(ZoneSeconds(file, "Held", 36, 35, 39), hold * 2 / 3);
  }
  // The other families' reports name them too.
  for (const SamplerType target : {kSamplerEmaxI, kSamplerEmulatorII, kSamplerEmulatorI, kSamplerSp12}) {
    SCOPED_TRACE(target.value());
    ResultRecord r;
    std::vector<std::string> report;
    const std::vector<std::string> made = Convert(*source, target, Format("O%d", target.value()), &r, &report);
    ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
    for (const char* preset : {"P000 Tom", "P001 Held"})
      EXPECT_TRUE(std::any_of(report.begin(), report.end(), [&](const std::string& line) {
        return line.find(preset) != std::string::npos && line.find("original") == std::string::npos;
      })) << preset << " is not named";
  }
}

TEST_F(Sf2ReadBackTest, EveryBankMadeOfTheFixturesReadsBackWithEveryPresetItHolds) {
  for (const std::string& font : FixtureSoundFonts()) {
    const std::string stem = font.substr(0, font.find('.'));
    const std::unique_ptr<Loaded> source = Fixture(font, stem);
    ASSERT_TRUE(source->result.ok()) << font << ": " << source->result.text;
    for (const SamplerType target : {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}) {
      SCOPED_TRACE(font + " on " + Name(target));
      ResultRecord r;
      const std::string folder = Format("%s_%d", stem.c_str(), target.value());
      const std::vector<std::string> made = Convert(*source, target, folder, &r);
      ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
      for (const std::string& file : made) {
        const int held = EiiiFilePresetCount(Host(folder + "/" + file));
        ASSERT_GT(held, 0) << file;
        const std::unique_ptr<Loaded> bank = Load(target, folder, file);
        ASSERT_TRUE(bank->result.ok()) << bank->result.text;
        const std::string back = folder + "_" + file.substr(0, file.find('.'));
        const std::vector<std::string> again = Convert(*bank, kSamplerSoundFont, back, &r);
        ASSERT_TRUE(r.ok() && !again.empty()) << r.text;
        const Sf2File read = ReadSf2Bytes(Host(back + "/" + again.front()));
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(static_cast<int>(read.presets.size()), held) << file << " read back";
      }
    }
    // An Emax bank file: every preset the conversion's report lists in it
    // comes back.
    for (const SamplerType target : {kSamplerEmaxI, kSamplerEmaxII}) {
      SCOPED_TRACE(font + " on " + Name(target));
      ResultRecord r;
      std::vector<std::string> report;
      const std::string folder = Format("%s_%d", stem.c_str(), target.value());
      const std::vector<std::string> made = Convert(*source, target, folder, &r, &report);
      ASSERT_TRUE(r.ok() && made.size() == 1) << r.text;
      const auto listed = std::count_if(report.begin(), report.end(), [](const std::string& line) {
        return line.find("(original: P") != std::string::npos;
      });
      ASSERT_GT(listed, 0);
      const std::unique_ptr<Loaded> bank = Load(target, folder, made.front());
      ASSERT_TRUE(bank->result.ok()) << bank->result.text;
      const std::vector<std::string> again = Convert(*bank, kSamplerSoundFont, folder + "_B", &r);
      ASSERT_TRUE(r.ok() && !again.empty()) << r.text;
      const Sf2File read = ReadSf2Bytes(Host(folder + "_B/" + again.front()));
      ASSERT_TRUE(read.ok);
      EXPECT_EQ(static_cast<long>(read.presets.size()), static_cast<long>(listed)) << "read back";
    }
  }
}

// Keys that play more samples than two layers hold, on the Emulator III
// family: the looped sustain of "Strings" stays on the keys where two
// one-shot attacks lie over it, and every key that plays less than the
// SoundFont is named in the report with its preset, as is every sample
// left out there that is not translated at all.
TEST_F(Sf2ReadBackTest, KeysThatPlayMoreSamplesThanALayerHoldsKeepTheNoteAndAreNamed) {
  const std::unique_ptr<Loaded> source = Fixture("layered.sf2", "Src");
  ASSERT_TRUE(source->result.ok()) << source->result.text;
  const Sf2File file = ReadSf2Bytes(Host("Src/IN.SF2"));
  ASSERT_TRUE(file.ok);
  for (const SamplerType target : {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}) {
    SCOPED_TRACE(Name(target));
    ResultRecord r;
    std::vector<std::string> report;
    const std::string folder = Format("T%d", target.value());
    const std::vector<std::string> made = Convert(*source, target, folder, &r, &report);
    ASSERT_TRUE(r.ok() && made.size() == 1) << r.text;
    const EiiiBytesBank bytes = ReadEiiiBankBytes(Host(folder + "/" + made.front()));
    ASSERT_TRUE(bytes.ok);
    const EiiiBytesPreset* strings = nullptr;
    for (const EiiiBytesPreset& p : bytes.presets)
      if (p.name == "Strings") strings = &p;
    ASSERT_NE(strings, nullptr);
    // Every key of "Strings" holds its looped sustain.
    for (int key = 0; key < 88; ++key) {
      bool looped = false;
      for (const int v : EiiiKeyVoices(bytes, *strings, key, 100)) {
        const auto s = bytes.samples.find(strings->voices[static_cast<std::size_t>(v)].sample);
        looped = looped || (s != bytes.samples.end() && s->second.looped);
      }
      EXPECT_TRUE(looped) << "key " << key + 21 << " has no looped layer";
    }
    int named = 0;
    ExpectKeysKeptOrNamed(file, {}, folder, made, report, &named);
    EXPECT_GT(named, 0);
  }
  // The other families' reports name the same presets and keys, and the
  // sample left out of "Strings" with them; the Emulator I and the SP-12,
  // which keep one layer of a key, also the keys below 64 of "Strings".
  for (const SamplerType target : {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerSoundFont,
                                   kSamplerEmulatorI, kSamplerSp12}) {
    SCOPED_TRACE(target.value());
    ResultRecord r;
    std::vector<std::string> report;
    const std::vector<std::string> made = Convert(*source, target, Format("O%d", target.value()), &r, &report);
    ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
    const LeftOutNames names = ReportLeftOut(ctx, report);
    const bool one = target == kSamplerEmulatorI || target == kSamplerSp12;
    for (int key = one ? 0 : 43; key < 88; ++key) {
      EXPECT_TRUE(names.presetKeys.count(0) != 0 && Holds(names.presetKeys.at(0), key)) << "Strings key " << key + 21;
      EXPECT_TRUE(names.presetKeys.count(1) != 0 && Holds(names.presetKeys.at(1), key)) << "Melo Tom key " << key + 21;
    }
    EXPECT_TRUE(names.presetKeys.count(2) != 0 && Holds(names.presetKeys.at(2), 38 - 21)) << "Power key 38";
    // "Bow A", left out of "Strings" above key 63 and played nowhere else.
    ASSERT_TRUE(names.sampleNameKeys.count("Bow A") != 0 && names.sampleNameKeys.at("Bow A").count(0) != 0);
    for (int key = 43; key < 88; ++key) EXPECT_TRUE(Holds(names.sampleNameKeys.at("Bow A").at(0), key)) << key + 21;
  }
}

// A zone that doubles a sample another zone of the key plays, at the same
// velocities, is a layer of its own: where a key holds two and the source
// plays more, every family's report names the preset and the key, also
// when the layers kept play each of the samples ("Unison": four zones a key
// from two samples; the kit "Triple": one sample three times on key 60).
// Zones of one sample at other velocities ("Velocity") never sound
// together: one layer plays them, named nowhere.
TEST_F(Sf2ReadBackTest, ZonesThatDoubleASampleTheKeyKeepsAreNamedWhereTheyAreLeftOut) {
  const std::unique_ptr<Loaded> source = Fixture("doubled_layers.sf2", "Src");
  ASSERT_TRUE(source->result.ok()) << source->result.text;
  for (const SamplerType target : {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi, kSamplerEmaxI, kSamplerEmaxII,
                                   kSamplerEmulatorII, kSamplerSoundFont}) {
    SCOPED_TRACE(Name(target));
    ResultRecord r;
    std::vector<std::string> report;
    const std::string folder = Format("D%d", target.value());
    const std::vector<std::string> made = Convert(*source, target, folder, &r, &report);
    ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
    if (target == kSamplerEmulatorIII || target == kSamplerEmulatorIIIX || target == kSamplerEsi) {
      // The key holds two layers of the four.
      const EiiiBytesBank bytes = ReadEiiiBankBytes(Host(folder + "/" + made.front()));
      ASSERT_TRUE(bytes.ok);
      for (const EiiiBytesPreset& p : bytes.presets) {
        if (p.name == "Unison") {
          EXPECT_EQ(EiiiKeyVoices(bytes, p, 60 - 21, 127).size(), 2u);
        }
        if (p.name == "Velocity") {
          for (const int velocity : {1, 80, 127}) EXPECT_EQ(EiiiKeyVoices(bytes, p, 60 - 21, velocity).size(), 1u) << velocity;
        }
      }
    }
    const LeftOutNames names = ReportLeftOut(ctx, report);
    for (int key = 0; key < 88; ++key)
      EXPECT_TRUE(names.presetKeys.count(0) != 0 && Holds(names.presetKeys.at(0), key)) << "Unison key " << key + 21;
    ASSERT_TRUE(names.presetKeys.count(1) != 0) << "Triple";
    EXPECT_TRUE(Holds(names.presetKeys.at(1), 60 - 21));
    EXPECT_FALSE(Holds(names.presetKeys.at(1), 59 - 21));
    EXPECT_EQ(names.presetKeys.count(2), 0u) << "Velocity";
  }
}

// The same for the General MIDI banks: TimGM6mb on every model of the
// family, and FluidR3_GM's "Melo Tom 2" and kit "Power 3", which play two
// instruments of two unlinked stereo halves each, on the Emulator IIIX and
// the ESI.
TEST_F(Sf2ReadBackTest, GeneralMidiKeysThatPlayMoreSamplesThanALayerHoldsAreNamed) {
  struct Case {
    const char* path;
    std::vector<SamplerType> targets;
    std::vector<std::string> presets;
  };
  const std::vector<Case> cases{
      {"/usr/share/sounds/sf2/TimGM6mb.sf2", {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}, {}},
      {"/usr/share/sounds/sf2/FluidR3_GM.sf2", {kSamplerEmulatorIIIX, kSamplerEsi}, {"Melo Tom 2", "Power 3"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string image = ReadHostFileBytes(c.path);
    ASSERT_FALSE(image.empty()) << c.path << " is missing";
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Gm"));
    ASSERT_TRUE(drive_->WriteHostFile("QORV/Gm/IN.SF2", image));
    const std::unique_ptr<Loaded> source = Load(kSamplerSoundFont, "Gm", "IN.SF2");
    ASSERT_TRUE(source->result.ok()) << source->result.text;
    const Sf2File file = ReadSf2Bytes(Bytes(image.begin(), image.end()));
    ASSERT_TRUE(file.ok);
    for (const SamplerType target : c.targets) {
      SCOPED_TRACE(Name(target));
      ResultRecord r;
      std::vector<std::string> report;
      const std::string folder = Format("G%d_%d", target.value(), c.presets.empty() ? 0 : 1);
      const std::vector<std::string> made = Convert(*source, target, folder, &r, &report);
      ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
      ExpectKeysKeptOrNamed(file, c.presets, folder, made, report);
    }
  }
}

// A zone rooted on key 109, above the 88 keys: the Emulator III family's
// banks hold it with an original key their bytes take (0..87) and the fine
// tuning that keeps the pitch of every key; QORV's reader then takes every
// voice of them, and the bank read back plays the zone's keys.
TEST_F(Sf2ReadBackTest, AZoneRootedAboveTheKeyboardIsWrittenSoThatItReadsBackWhole) {
  const std::unique_ptr<Loaded> source = Fixture("high_root.sf2", "Src");
  ASSERT_TRUE(source->result.ok()) << source->result.text;
  for (const SamplerType target : {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}) {
    SCOPED_TRACE(Name(target));
    ResultRecord r;
    const std::string folder = Format("T%d", target.value());
    const std::vector<std::string> made = Convert(*source, target, folder, &r);
    ASSERT_TRUE(r.ok() && made.size() == 1) << r.text;
    const EiiiBytesBank bytes = ReadEiiiBankBytes(Host(folder + "/" + made.front()));
    ASSERT_TRUE(bytes.ok);
    const EiiiBytesPreset* soundtrack = nullptr;
    for (const EiiiBytesPreset& p : bytes.presets) {
      if (p.name == "Soundtrack") soundtrack = &p;
      for (const EiiiBytesVoice& v : p.voices) EXPECT_LE(v.originalKey, 87) << p.name;
    }
    ASSERT_NE(soundtrack, nullptr);
    // Keys 94-108 (73-87 of the 88) play the sample rooted on 109.
    for (int key = 73; key <= 87; ++key) {
      const std::vector<int> voices = EiiiKeyVoices(bytes, *soundtrack, key, 100);
      ASSERT_EQ(voices.size(), 1u) << "key " << key + 21;
      const EiiiBytesVoice& v = soundtrack->voices[static_cast<std::size_t>(voices.front())];
      const double cents = 100.0 * (key - v.originalKey) + v.tuningCents;
      EXPECT_NEAR(cents, 100.0 * (key + 21 - 109), 20) << "key " << key + 21;
    }
    const std::unique_ptr<Loaded> bank = Load(target, folder, made.front());
    ASSERT_TRUE(bank->result.ok()) << bank->result.text;
    for (const EiiiPreset& p : bank->eiii.presets)
      for (const EiiiVoice& v : p.voices) EXPECT_EQ(v.status, kEiiiValid) << p.name << " voice " << v.number;
    const std::vector<std::string> back = Convert(*bank, kSamplerSoundFont, folder + "B", &r);
    ASSERT_TRUE(r.ok() && !back.empty()) << r.text;
    const Sf2File file = ReadSf2Bytes(Host(folder + "B/" + back.front()));
    ASSERT_TRUE(file.ok);
    // The read-back's zones of "Soundtrack" hold keys 94-108.
    std::vector<bool> held(128, false);
    for (const Sf2Item& p : file.presets) {
      if (p.name != "Soundtrack") continue;
      for (const Sf2Zone& pz : p.zones) {
        const auto inst = pz.gens.find(kSf2OpInstrument);
        if (inst == pz.gens.end() || inst->second < 0 || inst->second >= static_cast<int>(file.instruments.size())) continue;
        for (const Sf2Zone& z : file.instruments[static_cast<std::size_t>(inst->second)].zones) {
          if (z.gens.count(kSf2OpSampleId) == 0) continue;
          const auto range = z.gens.find(kSf2OpKeyRange);
          const int low = range == z.gens.end() ? 0 : range->second & 0xFF;
          const int high = range == z.gens.end() ? 127 : (range->second >> 8) & 0xFF;
          for (int k = low; k <= high && k < 128; ++k) held[static_cast<std::size_t>(k)] = true;
        }
      }
    }
    for (int k = 94; k <= 108; ++k) EXPECT_TRUE(held[static_cast<std::size_t>(k)]) << "key " << k << " is silent";
  }
}

// The same for a General MIDI bank whose zones are rooted on key 109 in
// many of its presets: every voice of every bank written is one that QORV's
// reader takes.
TEST_F(Sf2ReadBackTest, EveryVoiceOfAGeneralMidiBankOnTheEmulatorIIIFamilyReadsBack) {
  const std::string path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  const std::string image = ReadHostFileBytes(path);
  ASSERT_FALSE(image.empty()) << path << " is missing (package timgm6mb-soundfont)";
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Src"));
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Src/IN.SF2", image));
  const std::unique_ptr<Loaded> source = Load(kSamplerSoundFont, "Src", "IN.SF2");
  ASSERT_TRUE(source->result.ok()) << source->result.text;
  for (const SamplerType target : {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}) {
    SCOPED_TRACE(Name(target));
    ResultRecord r;
    const std::string folder = Format("T%d", target.value());
    const std::vector<std::string> made = Convert(*source, target, folder, &r);
    ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
    int high = 0, dropped = 0;
    for (const std::string& name : made) {
      const EiiiBytesBank bytes = ReadEiiiBankBytes(Host(folder + "/" + name));
      ASSERT_TRUE(bytes.ok) << name;
      for (const EiiiBytesPreset& p : bytes.presets)
        for (const EiiiBytesVoice& v : p.voices) high += v.originalKey > 87 ? 1 : 0;
      const std::unique_ptr<Loaded> bank = Load(target, folder, name);
      ASSERT_TRUE(bank->result.ok()) << bank->result.text;
      for (const EiiiPreset& p : bank->eiii.presets)
        for (const EiiiVoice& v : p.voices) dropped += v.status != kEiiiValid ? 1 : 0;
    }
    EXPECT_EQ(high, 0) << "voices written with an original key above 87";
    EXPECT_EQ(dropped, 0) << "voices the reader does not take";
  }
}

// The headings of the report's lists of presets that the target plays at
// another level than the source, and of those that follow the velocity
// otherwise.
constexpr const char* kLevelHeading = "play at another level than in the source, by";
constexpr const char* kVelocityHeading = "follow the velocity otherwise than in the source";

// Whether a line of the velocity note, "P000 name at velocity 1 to 111,
// 120 to 127: keys", names the velocity (of the lines, each ended by a new
// line, any).
bool NamesVelocity(const std::string& lines, int velocity) {
  const std::size_t end = lines.find('\n');
  if (end != std::string::npos && end + 1 < lines.size() && NamesVelocity(lines.substr(end + 1), velocity)) return true;
  const std::string line = lines.substr(0, end);
  const std::size_t at = line.find(" at velocity ");
  if (at == std::string::npos) return false;
  const std::string runs = line.substr(at + 13, line.find(':', at) - at - 13);
  for (std::size_t from = 0; from < runs.size();) {
    int low = 0, high = 0;
    if (std::sscanf(runs.c_str() + from, "%d to %d", &low, &high) == 2 && low <= velocity && velocity <= high) return true;
    const std::size_t next = runs.find(", ", from);
    if (next == std::string::npos) break;
    from = next + 2;
  }
  return false;
}

// Each preset of the read-back against the source's preset of its name, at
// the keys (the kit's for a preset of bank 128) and velocities: the level
// from the files' bytes and as FluidSynth plays them, within 1.5 dB; below
// the top velocity only where the report does not name the preset. The
// presets compared go into the set. (FluidSynth plays a zone's
// initialAttenuation at 0.4 of its centibels: the bytes weigh it whole.)
void ExpectLevels(const Sf2File& source, const std::string& sourcePath, const Sf2File& back, const std::string& backPath,
                  const std::vector<std::string>& report, const std::set<std::string>& only,
                  std::set<std::string>* compared) {
  Played sourcePlayed(sourcePath), backPlayed(backPath);
  for (const Sf2Item& p : back.presets) {
    const auto s = std::find_if(source.presets.begin(), source.presets.end(),
                                [&](const Sf2Item& q) { return q.name == p.name; });
    if (s == source.presets.end() || (!only.empty() && only.count(p.name) == 0)) continue;
    compared->insert(p.name);
    // A preset named at velocities may play its notes there at another
    // level, one named for its sustain its held notes.
    const std::string named = ListedUnder(report, kLevelHeading, " " + p.name);
    const std::string velocities = ListedUnder(report, kVelocityHeading, " " + p.name);
    const bool sustainNamed = named.find("sustain") != std::string::npos;
    const std::vector<int> keys = s->bank == 128 ? std::vector<int>{36, 38, 42, 44} : std::vector<int>{36, 60, 84};
    for (const int key : keys)
      for (const int velocity : {127, 100, 64}) {
        if (NamesVelocity(velocities, velocity)) continue;
        const double want = NoteLevel(source, *s, key, velocity);
        if (std::isnan(want)) continue;
        SCOPED_TRACE(Format("%s key %d velocity %d", p.name.c_str(), key, velocity));
        EXPECT_NEAR(NoteLevel(back, p, key, velocity), want, 1.5) << "from the bytes";
        if (sustainNamed) continue;
        EXPECT_NEAR(backPlayed.Level(p.bank, p.number, key, velocity),
                    sourcePlayed.Level(s->bank, s->number, key, velocity), 1.5)
            << "as FluidSynth plays it";
      }
  }
}

// The zones of the preset that play the key at the velocity.
int PlayingZones(const Sf2File& file, const Sf2Item& preset, int key, int velocity) {
  int count = 0;
  for (const Sf2Zone& pz : preset.zones) {
    const auto inst = pz.gens.find(kSf2OpInstrument);
    if (inst == pz.gens.end() || !Within(pz, kSf2OpKeyRange, key) || !Within(pz, kSf2OpVelRange, velocity) ||
        inst->second < 0 || static_cast<std::size_t>(inst->second) >= file.instruments.size())
      continue;
    for (const Sf2Zone& z : file.instruments[static_cast<std::size_t>(inst->second)].zones)
      count += z.gens.count(kSf2OpSampleId) != 0 && Within(z, kSf2OpKeyRange, key) && Within(z, kSf2OpVelRange, velocity);
  }
  return count;
}

// Every key of every preset of the read-back against the source's preset of
// its name, from the files' bytes, at the top velocity and 100 where the
// report does not name the preset at the velocity: within 1.5 dB
// where both play as many zones (a key that loses a layer is another
// matter). The keys compared are counted.
void ExpectEveryKeysLevel(const Sf2File& source, const Sf2File& back, const std::vector<std::string>& report,
                          int* compared) {
  for (const Sf2Item& p : back.presets) {
    const auto s = std::find_if(source.presets.begin(), source.presets.end(),
                                [&](const Sf2Item& q) { return q.name == p.name; });
    if (s == source.presets.end()) continue;
    const std::string velocities = ListedUnder(report, kVelocityHeading, " " + p.name);
    for (int key = 21; key <= 108; ++key)
      for (const int velocity : {127, 100}) {
        if (NamesVelocity(velocities, velocity) ||
            PlayingZones(source, *s, key, velocity) != PlayingZones(back, p, key, velocity))
          continue;
        const double want = NoteLevel(source, *s, key, velocity);
        if (std::isnan(want)) continue;
        ++*compared;
        EXPECT_NEAR(NoteLevel(back, p, key, velocity), want, 1.5)
            << p.name << " key " << key << " velocity " << velocity << ", from the bytes";
      }
  }
}

TEST_F(Sf2ReadBackTest, ASineAndAKitReadBackAtTheLevelOfTheSourceOrTheReportNamesThem) {
#ifndef QORV_HAVE_FLUIDSYNTH
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#endif
  for (const char* font : {"sine.sf2", "drum_kit.sf2"}) {
    const std::string stem = std::string(font).substr(0, std::string(font).find('.'));
    const std::unique_ptr<Loaded> source = Fixture(font, stem);
    ASSERT_TRUE(source->result.ok()) << source->result.text;
    const Sf2File sourceFile = ReadSf2Bytes(Host(stem + "/IN.SF2"));
    ASSERT_TRUE(sourceFile.ok);
    for (const SamplerType target : {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}) {
      SCOPED_TRACE(std::string(font) + " on " + Name(target));
      ResultRecord r;
      std::vector<std::string> report;
      const std::string folder = Format("%s_%d", stem.c_str(), target.value());
      const std::vector<std::string> made = Convert(*source, target, folder, &r, &report);
      ASSERT_TRUE(r.ok() && made.size() == 1) << r.text;
      const std::unique_ptr<Loaded> bank = Load(target, folder, made.front());
      ASSERT_TRUE(bank->result.ok()) << bank->result.text;
      const std::vector<std::string> back = Convert(*bank, kSamplerSoundFont, folder + "B", &r);
      ASSERT_TRUE(r.ok() && !back.empty()) << r.text;
      const Sf2File backFile = ReadSf2Bytes(Host(folder + "B/" + back.front()));
      ASSERT_TRUE(backFile.ok);
      std::set<std::string> compared;
      ExpectLevels(sourceFile, drive_->Host("QORV/" + stem + "/IN.SF2"), backFile,
                   drive_->Host("QORV/" + folder + "B/" + back.front()), report, {}, &compared);
      EXPECT_EQ(compared.size(), sourceFile.presets.size());
    }
  }
}

TEST_F(Sf2ReadBackTest, GeneralMidiPresetsReadBackAtTheirLevelOrTheReportNamesThem) {
#ifndef QORV_HAVE_FLUIDSYNTH
  FAIL() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont oracle cannot run";
#endif
  const std::string bytes = ReadHostFileBytes("/usr/share/sounds/sf2/TimGM6mb.sf2");
  ASSERT_FALSE(bytes.empty()) << "TimGM6mb.sf2 (timgm6mb-soundfont) is missing";
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Gm"));
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Gm/IN.SF2", bytes));
  const std::unique_ptr<Loaded> source = Load(kSamplerSoundFont, "Gm", "IN.SF2");
  ASSERT_TRUE(source->result.ok()) << source->result.text;
  const Sf2File sourceFile = ReadSf2Bytes(Bytes(bytes.begin(), bytes.end()));
  ASSERT_TRUE(sourceFile.ok);
  const std::set<std::string> presets{"Piano 1", "Flute TB", "Tuba", "Nylon Guitar", "Standard"};
  for (const SamplerType target : {kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEsi}) {
    SCOPED_TRACE(Name(target));
    ResultRecord r;
    std::vector<std::string> report;
    const std::string folder = Format("Gm_%d", target.value());
    const std::vector<std::string> made = Convert(*source, target, folder, &r, &report);
    ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
    std::set<std::string> compared;
    int keys = 0;
    for (const std::string& file : made) {
      const std::unique_ptr<Loaded> bank = Load(target, folder, file);
      ASSERT_TRUE(bank->result.ok()) << bank->result.text;
      const std::string backFolder = folder + "_" + file.substr(0, file.find('.'));
      const std::vector<std::string> back = Convert(*bank, kSamplerSoundFont, backFolder, &r);
      ASSERT_TRUE(r.ok() && !back.empty()) << r.text;
      const Sf2File backFile = ReadSf2Bytes(Host(backFolder + "/" + back.front()));
      ASSERT_TRUE(backFile.ok);
      ExpectLevels(sourceFile, drive_->Host("QORV/Gm/IN.SF2"), backFile,
                   drive_->Host("QORV/" + backFolder + "/" + back.front()), report, presets, &compared);
      // The Emax plays samples of other rates resampled by linear
      // interpolation, which softens the bright ones (an applause by 2.7 dB):
      // its keys are left to the five presets.
      if (target != kSamplerEmaxII) ExpectEveryKeysLevel(sourceFile, backFile, report, &keys);
    }
    EXPECT_EQ(compared, presets);
    if (target != kSamplerEmaxII) {
      EXPECT_GT(keys, 10000) << "keys compared";
    }
  }
}

} // namespace
} // namespace qorv
