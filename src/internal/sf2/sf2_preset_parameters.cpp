// The preset parameters of a translated SoundFont 2 preset: tallies over
// the keyboard of what its zones' modulators and generators do.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/sf2/sf2_to_internal_presets.h"
#include "internal/sf2/sf2_to_internal_voices.h"
#include "samplers/sf2/sf2_effective.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_zone_pairs.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kKeyboardFirstKey = 21;
constexpr int kKeyboardKeys = 88;
constexpr int kCrossfadeDestination = 100;
constexpr int kVoiceSwitchDestination = 101;

bool Convertible(int destination) {
  switch (destination) {
  case 5: case 6: case 8: case 10: case 13: case 17: case 34: case 48: case 51: case 52: return true;
  default: return false;
  }
}

std::int32_t DestinationCode(int destination) {
  switch (destination) {
  case 51: case 52: return 1;
  case 8: return 2;
  case 48: return 3;
  case 5: case 6: return 4;
  case 10: return 5;
  case 13: return 6;
  case 34: return 7;
  case 17: return 8;
  case kCrossfadeDestination: return 9;
  case 9: return 10;
  default: return 0;
  }
}

// What the counted keys and layers of one preset play, each zone's lists
// made once.
struct Keyboard {
  // The entries of a zone's table that the parameters read.
  struct Entries {
    Sf2Generator chorus, reverb, velocities;
  };
  struct Cell {
    const Sf2ModulatorList* modulators = nullptr; // the counted ones; null when the layer is not counted
    const Entries* generators = nullptr;
  };
  // A zone as one layer plays it (instrument, zone, preset zone), with the
  // number of cells that play it. Few per preset, and a key mostly plays
  // the zones of the key below it: a short vector beats a map here.
  struct Zone {
    std::array<int, 3> id{};
    Sf2ModulatorList modulators;
    Entries generators;
    int cells = 0;
  };
  std::array<std::array<Cell, 2>, kKeyboardKeys> cells{};
  std::array<const Sf2ZoneInfoList*, kKeyboardKeys> pairs{}; // null without two layers
  bool anyPairs = false; // whether any of them holds a pair
  std::vector<Zone> zones; // reserved for every cell: the cells' pointers stay put
  Sf2LayerPairs ownPairs;
  Sf2LayerPairs* layerPairs = &ownPairs; // its entries reserved for every key, likewise
  // What each source (index, MIDI flag) drives, counted over every cell's
  // modulators once: the ranks of each source start from it. A preset's
  // modulators have a few sources: a short vector beats a map here.
  struct SourceTally {
    std::int32_t index = 0, cc = 0;
    std::array<int, 102> tally{};
  };
  std::vector<SourceTally> sourceTallies;
  const SourceTally* TallyOf(std::int32_t index, std::int32_t cc) const {
    for (const SourceTally& t : sourceTallies)
      if (t.index == index && t.cc == cc) return &t;
    return nullptr;
  }
};

ResultRecord BuildKeyboard(CallContext& ctx, const Sf2Bank& bank, const Sf2KeyLayerMaps& maps, Keyboard& kb) {
  const int preset = maps.preset;
  ResultRecord r = InitResultRecord();
  Sf2VoiceModulatorMemo* voiceModulators = Sf2VoiceModulatorMemo::For(ctx, bank);
  kb.zones.reserve(2 * kKeyboardKeys);
  kb.layerPairs->entries.clear();
  kb.layerPairs->entries.reserve(kKeyboardKeys);
  // The ids compared number by number: comparing them whole calls memcmp
  // for every zone of every key.
  const auto known = [](auto& list, const auto& id) {
    const auto same = [&](const auto& e) {
      for (std::size_t i = 0; i < id.size(); ++i)
        if (e.id[i] != id[i]) return false;
      return true;
    };
    const auto at = std::find_if(list.rbegin(), list.rend(), same);
    return at == list.rend() ? nullptr : &*at;
  };
  for (int k = 0; k < kKeyboardKeys; ++k) {
    const auto key = static_cast<std::size_t>(kKeyboardFirstKey + k);
    for (std::size_t l = 0; l < 2; ++l) {
      const int inst = maps.instrument[key][l], zone = maps.zone[key][l], pz = maps.presetZone[key][l];
      if (inst == -1 || zone == -1) continue;
      const std::array<int, 3> id{inst, zone, pz};
      Keyboard::Zone* m = known(kb.zones, id);
      if (m == nullptr) {
        Sf2ModulatorList scratch, counted;
        const Sf2ModulatorList* all = ViewSf2ZoneModulators(ctx, bank, scratch, zone, preset, inst, 1, pz, r);
        if (all == nullptr) return r;
        counted.reserve(all->size());
        for (const Sf2Modulator& mod : *all)
          if (mod.status == 99 && IsModulatorConverted(ctx, mod) == 1) counted.push_back(mod);
        Sf2ZoneTableReader table;
        if (!(r = table.Open(ctx, bank, {.zone = zone, .level = 'I', .preset = preset, .instrument = inst, .apply = 1,
                                         .presetZone = pz}))
                 .ok())
          return r;
        // The voices filled later count the same modulators.
        if (voiceModulators != nullptr) voiceModulators->Keep({preset, inst, zone, pz}, counted);
        m = &kb.zones.emplace_back();
        m->id = id;
        m->modulators = std::move(counted);
        m->generators = {table.Entry(ctx, 15), table.Entry(ctx, 16), table.Entry(ctx, kSf2OpVelRange)};
      }
      ++m->cells;
      kb.cells[static_cast<std::size_t>(k)][l] = {&m->modulators, &m->generators};
    }
    const int i0 = maps.instrument[key][0], z0 = maps.zone[key][0];
    const int i1 = maps.instrument[key][1], z1 = maps.zone[key][1];
    if (z0 == -1 || z1 == -1 || i0 == -1 || i1 == -1) continue;
    const std::array<std::int32_t, 4> id{i0, z0, i1, z1};
    Sf2LayerPairs::Entry* p = known(kb.layerPairs->entries, id);
    if (p == nullptr) {
      Sf2ZoneInfoList list;
      if (!(r = FindSf2VelocityLayerPairs(ctx, bank, preset, i0, z0, i1, z1, list, nullptr)).ok()) return r;
      p = &kb.layerPairs->entries.emplace_back();
      p->id = id;
      p->list = std::move(list);
    }
    kb.pairs[static_cast<std::size_t>(k)] = &p->list;
    if (!p->list.empty()) kb.anyPairs = true;
  }
  return r;
}

// Each counted cell's modulators with the number of cells that share the
// list (a zone plays many keys): a tally adds that number once per list.
template <class F> void EachModulator(const Keyboard& kb, F f) {
  for (const Keyboard::Zone& z : kb.zones)
    for (const Sf2Modulator& m : z.modulators) f(m, z.cells);
}

void TallySources(Keyboard& kb) {
  EachModulator(kb, [&](const Sf2Modulator& m, int cells) {
    if (m.destination > 58 || m.amount == 0 || !Convertible(m.destination)) return;
    auto& tallies = kb.sourceTallies;
    auto t = std::find_if(tallies.begin(), tallies.end(), [&](const Keyboard::SourceTally& known) {
      return known.index == m.source.index && known.cc == m.source.midiCc;
    });
    if (t == tallies.end()) t = tallies.insert(t, {m.source.index, m.source.midiCc, {}});
    t->tally[m.destination == 52 ? 51 : m.destination] += cells;
  });
}

// The destinations the source drives, most driven first (equal tallies in
// destination order), -1 from where the tally is 0 on: made once per
// source, where a walk over the ranks asks for each.
std::array<std::int32_t, 102> RankDestinations(const Keyboard& kb, std::int32_t index, std::int32_t cc) {
  std::array<int, 102> tally{};
  if (const Keyboard::SourceTally* counted = kb.TallyOf(index, cc); counted != nullptr) tally = counted->tally;
  const int weight = tally[48] > 0 ? 3 : 2;
  for (const Sf2ZoneInfoList* pairs : kb.pairs) {
    if (!kb.anyPairs) break;
    if (pairs == nullptr) continue;
    for (const Sf2ZoneInfoRecord& p : *pairs)
      if (p.words[2] == index && p.words[3] == cc) tally[p.words[0] == 1 ? kCrossfadeDestination : kVoiceSwitchDestination] += weight;
  }
  // Only the driven destinations are ranked: the undriven ones all give -1
  // after them.
  std::array<std::int32_t, 102> ranked;
  ranked.fill(-1);
  std::size_t driven = 0;
  for (int d = 0; d < 102; ++d)
    if (tally[static_cast<std::size_t>(d)] != 0) ranked[driven++] = d;
  std::stable_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(driven), [&](int a, int b) {
    return tally[static_cast<std::size_t>(a)] > tally[static_cast<std::size_t>(b)];
  });
  return ranked;
}

std::array<std::int32_t, 3> ChooseControllers(const Keyboard& kb) {
  std::array<int, 32> tally{};
  EachModulator(kb, [&](const Sf2Modulator& m, int cells) {
    if (m.source.midiCc == 1 && m.source.index >= 1 && m.source.index <= 31 && Convertible(m.destination))
      tally[static_cast<std::size_t>(m.source.index)] += cells;
  });
  std::array<std::int32_t, 3> picks{-1, -1, -1};
  for (auto& pick : picks) {
    int best = 1;
    for (int c = 2; c <= 31; ++c)
      if (tally[static_cast<std::size_t>(c)] > tally[static_cast<std::size_t>(best)]) best = c;
    if (tally[static_cast<std::size_t>(best)] < 1) break;
    pick = best;
    tally[static_cast<std::size_t>(best)] = 0;
  }
  return picks;
}

std::int32_t VelocityCurve(const Keyboard& kb) {
  std::array<int, 4> tally{};
  EachModulator(kb, [&](const Sf2Modulator& m, int cells) {
    if (m.source.index == 2 && m.source.midiCc == 0 && m.destination == kSf2OpInitialAttenuation &&
        m.source.curve >= 0 && m.source.curve <= 3)
      tally[static_cast<std::size_t>(m.source.curve)] += cells;
  });
  const auto best = std::max_element(tally.begin(), tally.end());
  return *best == 0 ? -1 : static_cast<std::int32_t>(best - tally.begin());
}

struct Averages {
  std::array<std::int32_t, 2> sends{-1, -1};
  std::array<std::int32_t, 2> lows{0, 0}, highs{127, 127};
};

Averages AverageVelocityAndEffects(const Keyboard& kb) {
  Averages out;
  // At most one send a cell: room on the stack for all of them.
  struct Sends {
    std::array<std::int32_t, 2 * kKeyboardKeys> values{};
    std::size_t count = 0;
    bool empty() const { return count == 0; }
    void push_back(std::int32_t v) { values[count++] = v; }
    const std::int32_t* begin() const { return values.data(); }
    const std::int32_t* end() const { return values.data() + count; }
  };
  std::array<Sends, 2> sends;
  std::array<bool, 2> allSet{true, true};
  std::array<std::array<std::int64_t, 3>, 2> sums{}; // low, high, width
  std::array<std::int32_t, 2> minLow{127, 127}, maxHigh{0, 0};
  for (const auto& key : kb.cells)
    for (std::size_t l = 0; l < 2; ++l) {
      std::int32_t low = 0, high = 127;
      const Keyboard::Entries* g = key[l].generators;
      for (std::size_t s = 0; s < 2; ++s) {
        const Sf2Generator* send = g != nullptr ? (s == 0 ? &g->chorus : &g->reverb) : nullptr;
        if (send == nullptr || send->number == -1)
          allSet[s] = false;
        else
          sends[s].push_back(send->amount);
      }
      if (g != nullptr) {
        low = g->velocities.amount;
        high = g->velocities.amount2;
      }
      sums[l][0] += low;
      sums[l][1] += high;
      sums[l][2] += high - low;
      minLow[l] = std::min(minLow[l], low);
      maxHigh[l] = std::max(maxHigh[l], high);
    }
  for (std::size_t s = 0; s < 2; ++s) {
    if (!allSet[s] || sends[s].empty()) continue;
    const auto [lo, hi] = std::minmax_element(sends[s].begin(), sends[s].end());
    if (*hi - *lo > 200) continue;
    std::int64_t sum = 0;
    for (const std::int32_t v : sends[s]) sum += v;
    out.sends[s] = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum / (2 * kKeyboardKeys), 0, 1000));
  }
  for (std::size_t l = 0; l < 2; ++l) {
    std::int32_t low = static_cast<std::int32_t>(std::clamp<std::int64_t>(sums[l][0] / kKeyboardKeys, 0, 127));
    const std::int32_t high = static_cast<std::int32_t>(std::clamp<std::int64_t>(sums[l][1] / kKeyboardKeys, 0, 127));
    const std::int32_t width = static_cast<std::int32_t>(std::clamp<std::int64_t>(sums[l][2] / kKeyboardKeys, 0, 127));
    if (low > high) low = high;
    out.lows[l] = low;
    out.highs[l] = high;
    if (high - low < width * 80 / 100) {
      out.lows[l] = minLow[l];
      out.highs[l] = maxHigh[l];
    }
  }
  return out;
}

} // namespace

const Sf2ZoneInfoList* Sf2LayerPairs::Find(const std::array<std::int32_t, 4>& id) const {
  for (const Entry& e : entries)
    if (e.id[0] == id[0] && e.id[1] == id[1] && e.id[2] == id[2] && e.id[3] == id[3]) return &e.list;
  return nullptr;
}

int IsModulatorConverted(CallContext&, const Sf2Modulator& m) {
  if (m.number == -1) {
    switch (Prefs().DefaultModulatorConversion) {
    case 0: return 0;
    case 1: return 1;
    default: return m.source.midiCc == 1 ? 0 : 1;
    }
  }
  if (Prefs().ExplicitModulatorConversion == 0) return 1;
  return m.source.midiCc == 1 ? 0 : 1;
}

ResultRecord SetSf2PresetParameters(CallContext& ctx, const Sf2Bank& bank, const Sf2Preset& sf2Preset, int position,
                                    const Sf2KeyLayerMaps& maps, InternalPreset* preset, Sf2LayerPairs* pairs) {
  preset->number = position;
  preset->sourceNumber = sf2Preset.number;
  preset->name = sf2Preset.name.substr(0, 16);
  preset->status = kItemValid;
  auto& par = preset->parameters;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSoundFont, -1, &info);
  if (!r.ok()) return r;
  par[71] = info.TargetPolyphony;
  Keyboard kb;
  if (pairs != nullptr) kb.layerPairs = pairs;
  if (!(r = BuildKeyboard(ctx, bank, maps, kb)).ok()) return r;
  TallySources(kb);
  const std::array<std::int32_t, 3> abc = ChooseControllers(kb);
  const std::array<std::pair<std::int32_t, std::int32_t>, 7> sources{
      std::pair{14, 0}, {1, 1}, {13, 0}, {4, 1}, {abc[0], 1}, {abc[1], 1}, {abc[2], 1}};
  for (std::size_t slot = 0; slot < sources.size(); ++slot) {
    par[slot] = 0;
    if (sources[slot].first == -1) continue;
    const std::array<std::int32_t, 102> ranked = RankDestinations(kb, sources[slot].first, sources[slot].second);
    for (const std::int32_t destination : ranked) {
      const std::int32_t code = DestinationCode(destination);
      if (code == 0) break;
      if (std::find(par.begin(), par.begin() + static_cast<std::ptrdiff_t>(slot), code) ==
          par.begin() + static_cast<std::ptrdiff_t>(slot)) {
        par[slot] = code;
        break;
      }
    }
  }
  par[7] = 6;
  par[8] = 7;
  par[28] = 64;
  par[29] = 66;
  int footswitch = 0;
  for (std::int32_t cc = 64; cc <= 69 && footswitch < 2; ++cc)
    if (RankDestinations(kb, cc, 1)[0] == kVoiceSwitchDestination) {
      par[static_cast<std::size_t>(7 + footswitch)] = 10;
      par[static_cast<std::size_t>(28 + footswitch)] = cc;
      ++footswitch;
    }
  const std::array<std::int32_t, 12> fixed{1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 2, 1};
  std::copy(fixed.begin(), fixed.end(), par.begin() + 9);
  const std::array<std::int32_t, 7> numbers{32, 1, 33, 4, abc[0], abc[1], abc[2]};
  std::copy(numbers.begin(), numbers.end(), par.begin() + 21);
  par[30] = 24000;
  for (int i = 31; i <= 35; ++i) par[static_cast<std::size_t>(i)] = 0;
  par[36] = 5;
  for (int i = 37; i <= 41; ++i) par[static_cast<std::size_t>(i)] = 0;
  for (int i = 42; i <= 44; ++i) par[static_cast<std::size_t>(i)] = -1;
  par[45] = 4;
  par[47] = 63;
  const std::int32_t curve = VelocityCurve(kb);
  par[46] = curve == 1 || curve == 2 ? 6 : (curve == 3 ? 13 : 0);
  for (int i = 48; i <= 57; ++i) par[static_cast<std::size_t>(i)] = 0;
  const Averages avg = AverageVelocityAndEffects(kb);
  par[58] = avg.lows[0];
  par[59] = avg.highs[0];
  par[60] = avg.lows[1];
  par[61] = avg.highs[1];
  std::array<std::int32_t, 8> chorus{}, reverb{};
  if (avg.sends[0] != -1) chorus = {2, 1, 4, 11, 0, RoundToNearest(avg.sends[0] / 10.0), 0, 0};
  if (avg.sends[1] != -1) reverb = {2, 2, 44, 64, 0, RoundToNearest(avg.sends[1] / 10.0), 0, 0};
  for (std::size_t i = 0; i < 8; ++i) par[62 + i] = chorus[i] * 256 + reverb[i];
  return r;
}

} // namespace qorv
