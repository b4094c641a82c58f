// SoundFonts made from a real bank by a seed: a subset of its presets with
// their instruments and samples, samples cut short or to a few points,
// recorded at other rates, their roots moved, their loops taken to the very
// end. Real banks' structures (kits, layers, shared instruments, stereo
// pairs) with the sample shapes the generator mixes in. The same seed and
// bank make the same bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "samplers/sf2/sf2_bank_generator.h"

namespace qorv::sf2test {

// A real bank read once: its file and its parsed records.
struct SourceSf2 {
  std::vector<std::uint8_t> image;
  Sf2Bank bank = Sf2Bank{};
  std::size_t sampleData = 0; // where the smpl points begin in the image
  bool ok = false;
};

inline SourceSf2 ReadSourceSf2(CallContext& ctx, std::vector<std::uint8_t> image) {
  SourceSf2 s;
  s.image = std::move(image);
  s.ok = !s.image.empty() && ReadBack(ctx, s.image, s.bank).ok();
  s.sampleData = generator::FindChunk(s.image, "smpl");
  if (s.sampleData == 0) s.ok = false;
  // The terminal records are no presets, instruments or samples.
  if (!s.bank.presets.empty() && s.bank.presets.back().name == "EOP") s.bank.presets.pop_back();
  if (!s.bank.instruments.empty() && s.bank.instruments.back().name == "EOI") s.bank.instruments.pop_back();
  if (!s.bank.samples.empty() && s.bank.samples.back().name == "EOS") s.bank.samples.pop_back();
  return s;
}

namespace derive {

inline std::vector<Gen> GensOf(const std::vector<Sf2Generator>& list, const Sf2Zone& z) {
  std::vector<Gen> gens;
  for (int k = 0; z.firstGenerator >= 0 && k < z.generatorCount; ++k) {
    const std::size_t at = static_cast<std::size_t>(z.firstGenerator + k);
    if (at < list.size()) gens.push_back({list[at].op, list[at].amount, list[at].amount2});
  }
  return gens;
}

inline std::vector<Mod> ModsOf(const std::vector<Sf2Modulator>& list, const Sf2Zone& z) {
  std::vector<Mod> mods;
  for (int k = 0; z.firstModulator >= 0 && k < z.modulatorCount; ++k) {
    const std::size_t at = static_cast<std::size_t>(z.firstModulator + k);
    if (at >= list.size()) continue;
    const Sf2Modulator& m = list[at];
    mods.push_back({static_cast<std::uint16_t>(m.source.rawLow | m.source.rawHigh << 8), m.destination, m.amount,
                    static_cast<std::uint16_t>(m.amountSource.rawLow | m.amountSource.rawHigh << 8),
                    static_cast<std::uint16_t>(m.transform.rawLow | m.transform.rawHigh << 8)});
  }
  return mods;
}

} // namespace derive

// The bank the seed derives from `source`, with at most `pointBudget`
// points of sample data.
inline GeneratedSf2 DeriveSf2(CallContext& ctx, const SourceSf2& source, std::uint64_t seed,
                              std::uint64_t pointBudget = 1500000) {
  using namespace derive;
  GeneratedSf2 out;
  if (!source.ok || source.bank.presets.empty()) return out;
  SeededNumbers rng(seed ^ 0xA24BAED4963EE407ull);
  const Sf2Bank& from = source.bank;
  BankBuilder b;
  b.bank.header.name = Format("Derived %llu", static_cast<unsigned long long>(seed));
  // The presets: all of them one time in four, else a run or a scatter.
  const int n = static_cast<int>(from.presets.size());
  std::vector<int> chosen;
  if (rng.OneIn(4)) {
    for (int p = 0; p < n; ++p) chosen.push_back(p);
  } else if (rng.OneIn(2)) {
    const int count = rng.Between(1, std::min(n, 40));
    const int first = rng.Below(n - count + 1);
    for (int p = first; p < first + count; ++p) chosen.push_back(p);
  } else {
    for (int p = 0; p < n; ++p)
      if (rng.OneIn(6)) chosen.push_back(p);
    if (chosen.empty()) chosen.push_back(rng.Below(n));
  }
  // How the samples are changed: one mode for the bank, so that some banks
  // are all of few points, some all at another rate.
  const int mode = rng.Below(6); // 0 as they are, 1 cut, 2 few points, 3 rates, 4 roots, 5 a mix
  std::map<int, int> instrumentOf, sampleOf;
  std::vector<std::uint32_t> origin;       // the source sample's first point
  std::vector<std::uint32_t> originLength; // its points
  std::uint64_t points = 0;
  const auto takeSample = [&](int s) -> int {
    if (s < 0 || s >= static_cast<int>(from.samples.size())) return s; // as the source has it
    if (auto it = sampleOf.find(s); it != sampleOf.end()) return it->second;
    Sf2Sample x = from.samples[static_cast<std::size_t>(s)];
    const std::uint32_t length = x.end >= x.start ? x.end - x.start : 0;
    const int number = static_cast<int>(b.bank.samples.size());
    sampleOf[s] = number;
    std::uint32_t kept = length;
    const int m = mode == 5 ? rng.Below(5) : mode;
    if (m == 1 && rng.OneIn(2)) kept = static_cast<std::uint32_t>(rng.Between(0, static_cast<int>(std::min<std::uint32_t>(length, 1u << 30))));
    if (m == 2) kept = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(rng.Between(0, 12)));
    if (points + kept > pointBudget) kept = static_cast<std::uint32_t>(std::min<std::uint64_t>(kept, rng.Between(0, 64)));
    points += kept;
    const int len = static_cast<int>(kept);
    if (m == 1 || m == 2) {
      // The loop where the cut leaves it, at the very end or a point before.
      switch (rng.Below(3)) {
      case 0: break;
      case 1: x.loopEnd = len, x.loopStart = std::clamp(x.loopStart, 0, std::max(0, len - 1)); break;
      default: x.loopEnd = std::max(0, len - 1), x.loopStart = std::max(0, len - 1 - rng.Between(1, 8)); break;
      }
    }
    if (m == 3) {
      static const std::vector<std::uint32_t> rates{8000, 11025, 22050, 27778, 32000, 48000, 96000, 192000};
      x.rate = rng.OneIn(3) ? static_cast<std::uint32_t>(rng.Between(1000, 200000)) : rng.Pick(rates);
    }
    if (m == 4) x.rootKey = std::clamp(x.rootKey + rng.Between(-36, 36), 0, 127);
    x.number = number;
    x.start = 0;
    x.end = kept;
    // A side whose partner is not taken becomes mono; its partner is
    // linked once both are in.
    b.bank.samples.push_back(x);
    origin.push_back(from.samples[static_cast<std::size_t>(s)].start);
    originLength.push_back(length);
    return number;
  };
  const auto takeInstrument = [&](int i) -> int {
    if (i < 0 || i >= static_cast<int>(from.instruments.size())) return i;
    if (auto it = instrumentOf.find(i); it != instrumentOf.end()) return it->second;
    const Sf2Instrument& ins = from.instruments[static_cast<std::size_t>(i)];
    std::vector<std::pair<std::vector<Gen>, std::vector<Mod>>> zones;
    for (int z = 0; z < ins.zoneCount; ++z) {
      const std::size_t at = static_cast<std::size_t>(ins.firstZone + z);
      if (at >= from.instrumentZones.size()) break;
      std::vector<Gen> gens = GensOf(from.instrumentGenerators, from.instrumentZones[at]);
      for (Gen& g : gens)
        if (g.op == kSf2OpSampleId) g.amount = takeSample(g.amount);
      zones.emplace_back(std::move(gens), ModsOf(from.instrumentModulators, from.instrumentZones[at]));
    }
    const int number = b.Instrument(ins.name);
    instrumentOf[i] = number;
    for (const auto& [gens, mods] : zones) b.InstrumentZone(gens, mods);
    return number;
  };
  // Instruments are laid before the presets that use them: the zones of
  // each are gathered first.
  struct PresetCopy {
    const Sf2Preset* p;
    std::vector<std::pair<std::vector<Gen>, std::vector<Mod>>> zones;
  };
  std::vector<PresetCopy> presets;
  for (const int p : chosen) {
    const Sf2Preset& pre = from.presets[static_cast<std::size_t>(p)];
    PresetCopy c{&pre, {}};
    for (int z = 0; z < pre.zoneCount; ++z) {
      const std::size_t at = static_cast<std::size_t>(pre.firstZone + z);
      if (at >= from.presetZones.size()) break;
      std::vector<Gen> gens = GensOf(from.presetGenerators, from.presetZones[at]);
      for (Gen& g : gens)
        if (g.op == kSf2OpInstrument) g.amount = takeInstrument(g.amount);
      c.zones.emplace_back(std::move(gens), ModsOf(from.presetModulators, from.presetZones[at]));
    }
    presets.push_back(std::move(c));
  }
  for (const PresetCopy& c : presets) {
    b.Preset(c.p->name, c.p->presetNumber, c.p->bankNumber);
    for (const auto& [gens, mods] : c.zones) b.PresetZone(gens, mods);
  }
  // Links to the new numbers; a side left alone plays as mono.
  for (auto& [old, now] : sampleOf) {
    Sf2Sample& x = b.bank.samples[static_cast<std::size_t>(now)];
    if (x.sampleType == 1) continue;
    const auto partner = sampleOf.find(x.link);
    if (partner == sampleOf.end()) x.sampleType = 1, x.link = 0;
    else x.link = partner->second;
  }
  out.presets = static_cast<int>(presets.size());
  out.samples = static_cast<int>(b.bank.samples.size());
  out.shapes = Format("derived mode %d, %d of %d presets", mode, out.presets, n);
  for (const Sf2Sample& x : b.bank.samples) out.romSamples = out.romSamples || x.romFlag == 1;
  Sf2Bank& bank = b.Finish(ctx);
  const Sf2SoundSource sound = [&](const Sf2Sample& s, std::uint64_t first, std::span<std::uint8_t> bytes) {
    const std::size_t k0 = static_cast<std::size_t>(s.number);
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
      const std::uint64_t i = (first + k) / 2;
      const std::uint64_t at = source.sampleData + 2 * (std::uint64_t{origin[k0]} + i);
      const bool inside = i < originLength[k0] && at + 1 < source.image.size();
      bytes[k] = inside ? source.image[at] : 0;
      bytes[k + 1] = inside ? source.image[at + 1] : 0;
    }
    return InitResultRecord();
  };
  if (!BuildSf2FileImage(ctx, bank, sound, out.bytes).ok()) out.bytes.clear();
  return out;
}

} // namespace qorv::sf2test
