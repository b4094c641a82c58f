// The preset parameters of a translated SoundFont 2 preset: tallies over
// the keyboard of what its zones' modulators and generators do.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/sf2/sf2_to_internal_presets.h"
#include "internal/sf2/sf2_to_internal_voices.h"
#include "samplers/sf2/sf2_generator_memo.h"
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

// The destinations a tally counts, in their order: the convertible ones
// (52 counted as 51), then the crossfades and switches of layer pairs.
constexpr std::array<int, 11> kTallied{5, 6, 8, 10, 13, 17, 34, 48, 51, kCrossfadeDestination, kVoiceSwitchDestination};
constexpr std::size_t kCrossfadeSlot = 9, kVoiceSwitchSlot = 10, kVelocityToVolumeSlot = 7;
constexpr std::size_t TalliedSlot(int destination) {
  switch (destination) {
  case 5: return 0;
  case 6: return 1;
  case 8: return 2;
  case 10: return 3;
  case 13: return 4;
  case 17: return 5;
  case 34: return 6;
  case 48: return 7;
  default: return 8; // 51 and 52
  }
}

// Whether the conversion preferences take a modulator into account, the
// preferences read once for a list.
struct ConversionRule {
  int defaults = Prefs().DefaultModulatorConversion;
  int explicits = Prefs().ExplicitModulatorConversion;
  int Converted(const Sf2Modulator& m) const {
    if (m.number == -1) {
      switch (defaults) {
      case 0: return 0;
      case 1: return 1;
      default: return m.source.midiCc == 1 ? 0 : 1;
      }
    }
    if (explicits == 0) return 1;
    return m.source.midiCc == 1 ? 0 : 1;
  }
};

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

// Positions in a list of at most two a key, by a hash of what they hold:
// open addressing over a fixed room kept at most a third full. (A walk of
// the list for each zone met costs the square of a drum kit's zones.)
class SmallIndex {
public:
  // The position whose item `same` takes, or -1 and where to Place it.
  template <class Same> std::ptrdiff_t Find(std::uint64_t hash, Same same, std::size_t& slot) const {
    for (slot = Slot(hash); slots_[slot] != 0; slot = (slot + 1) % kSlots)
      if (same(static_cast<std::size_t>(slots_[slot] - 1))) return slots_[slot] - 1;
    return -1;
  }
  void Place(std::size_t slot, std::size_t position) { slots_[slot] = static_cast<std::int16_t>(position + 1); }

private:
  static constexpr std::size_t kSlots = 512;
  static std::size_t Slot(std::uint64_t hash) { return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15u) >> 55); }
  std::array<std::int16_t, kSlots> slots_{};
};

// Ids of a few words compared word by word: comparing them whole calls
// memcmp at every look.
template <std::size_t N> bool SameId(const std::array<int, N>& a, const std::array<int, N>& b) {
  bool same = true;
  for (std::size_t i = 0; i < N; ++i) same &= a[i] == b[i];
  return same;
}

template <class Id> std::uint64_t HashOf(const Id& id) {
  std::uint64_t h = 0;
  for (const auto part : id) h = (h ^ static_cast<std::uint32_t>(part)) * 0x100000001B3u;
  return h;
}

// What the counted keys and layers of one preset play, each zone's lists
// made once and each distinct modulator list sorted out once.
struct Keyboard {
  // A zone as one layer plays it (instrument, zone, preset zone), with the
  // entries of its table that the parameters read.
  struct Zone {
    std::array<int, 3> id{};
    std::array<int, 2> cells{}; // of each layer that play it
    std::uint32_t list = 0; // in lists
    std::array<std::int32_t, 2> sends{}; // chorus, reverb
    std::array<bool, 2> sent{}; // whether each send's entry is there
    std::array<std::int32_t, 2> velocities{}; // low, high
  };
  // A modulator list that zones share (the memo hands out one list for the
  // zones of an instrument without modulators of their own), with its
  // counted modulators and the number of cells that play it: a tally adds
  // that number once per list.
  struct List {
    const Sf2ModulatorList* all = nullptr;
    Sf2VoiceModulatorMemo::ListKept kept{}; // in the memo's, or (without one) in own and ownLayers
    int cells = 0;
  };
  Sf2VoiceModulatorMemo* memo = nullptr;
  Sf2GeneratorMemo* tables = nullptr; // the pass's generator memo, or nullptr
  std::vector<Sf2VoiceModulatorMemo::Counted> own;
  std::vector<Sf2LayerModulator> ownLayers;
  std::span<const Sf2VoiceModulatorMemo::Counted> Counted(const List& l) const {
    if (memo != nullptr) return memo->Kept(l.kept.counted);
    return std::span<const Sf2VoiceModulatorMemo::Counted>(own).subspan(l.kept.counted.first, l.kept.counted.second);
  }
  const std::vector<Sf2LayerModulator>& Layers() const { return memo != nullptr ? memo->Layers() : ownLayers; }
  // A list's counted and layer modulators picked out, kept in the memo
  // where there is one.
  Sf2VoiceModulatorMemo::ListKept Pick(const Sf2ModulatorList& all) {
    if (memo != nullptr) {
      own.clear();
      ownLayers.clear();
    }
    const auto counted = static_cast<std::uint32_t>(own.size()), layers = static_cast<std::uint32_t>(ownLayers.size());
    const ConversionRule rule;
    for (const Sf2Modulator& mod : all)
      if (mod.status == kSf2Valid && rule.Converted(mod) == 1) own.push_back(Sf2VoiceModulatorMemo::Of(mod));
    CollectSf2LayerModulators(all, ownLayers);
    if (memo != nullptr) return {memo->Add(own), memo->AddLayers(ownLayers)};
    return {{counted, static_cast<std::uint32_t>(own.size()) - counted},
            {layers, static_cast<std::uint32_t>(ownLayers.size()) - layers}};
  }
  SmallIndex zoneIndex, listIndex;
  std::vector<Zone> zones; // in the order the walk meets them
  std::vector<List> lists;
  Sf2LayerPairs ownPairs;
  Sf2LayerPairs* layerPairs = &ownPairs;
  // What each source (index, MIDI flag) drives, counted over every cell's
  // modulators once: the ranks of each source start from it. A preset's
  // modulators have a few sources: a short vector beats a map here.
  struct SourceTally {
    std::int32_t index = 0, cc = 0;
    std::array<int, kTallied.size()> tally{}; // by kTallied's slot
  };
  std::vector<SourceTally> sourceTallies;
  // The layer pairs of the keys by source: how many crossfade (1) and switch
  // (2) records drive it, over every key with two layers.
  struct PairTally {
    std::int32_t index = 0, cc = 0;
    int crossfades = 0, switches = 0;
  };
  std::vector<PairTally> pairTallies;
  // Whether an (instrument, preset zone) of the zones in layer pairs is
  // reached through one preset zone: asked once for the few a preset has.
  struct Reach {
    int instrument = 0, presetZone = 0;
    bool one = false;
  };
  std::vector<Reach> reaches;
  template <class T> static const T* Of(const std::vector<T>& tallies, std::int32_t index, std::int32_t cc) {
    for (const T& t : tallies)
      if (t.index == index && t.cc == cc) return &t;
    return nullptr;
  }
};

// A zone met for the first time in the walk: its entries, and its list
// among the distinct ones.
ResultRecord AddKeyboardZone(CallContext& ctx, Sf2BankPass pass, int preset, const std::array<int, 3>& id,
                             Keyboard& kb) {
  Sf2GeneratorMemo* const memo = pass.memo;
  const int inst = id[0], zone = id[1], pz = id[2];
  ResultRecord r = InitResultRecord();
  Sf2ModulatorList scratch;
  std::uint32_t lasting = 0;
  const Sf2ModulatorList* all = ViewSf2LastingZoneModulators(
      ctx, pass, scratch,
      {.zone = zone, .level = 'I', .preset = preset, .instrument = inst, .apply = 1, .presetZone = pz}, r, lasting);
  if (all == nullptr) return r;
  // A list made in the scratch is the zone's alone.
  std::size_t list = kb.lists.size();
  std::size_t slot = 0;
  const std::uint64_t hash = reinterpret_cast<std::uintptr_t>(all);
  if (all != &scratch) {
    const std::ptrdiff_t known = kb.listIndex.Find(hash, [&](std::size_t l) { return kb.lists[l].all == all; }, slot);
    if (known >= 0) list = static_cast<std::size_t>(known);
  }
  Sf2VoiceModulatorMemo* voiceModulators = kb.memo;
  if (list == kb.lists.size()) {
    if (all != &scratch) kb.listIndex.Place(slot, list);
    Keyboard::List& made = kb.lists.emplace_back();
    made.all = all != &scratch ? all : nullptr;
    // A lasting list's modulators are picked out once for every preset.
    if (lasting == 0 || voiceModulators == nullptr || !voiceModulators->FindList(memo, lasting, made.kept)) {
      made.kept = kb.Pick(*all);
      if (lasting != 0 && voiceModulators != nullptr) voiceModulators->KeepList(memo, lasting, made.kept);
    }
  }
  Sf2ZoneTableReader table;
  if (!(r = table.Open(
            ctx, pass,
            {.zone = zone, .level = 'I', .preset = preset, .instrument = inst, .apply = 1, .presetZone = pz}))
           .ok())
    return r;
  // The voices filled later count the same modulators.
  if (voiceModulators != nullptr) voiceModulators->Keep({preset, inst, zone, pz}, kb.lists[list].kept.counted);
  Keyboard::Zone& m = kb.zones.emplace_back();
  m.id = id;
  // The three entries in one pass: every zone of every preset is read.
  static constexpr std::array<int, 3> kOps{15, 16, kSf2OpVelRange};
  std::array<Sf2Generator, kOps.size()> e;
  table.Entries(ctx, kOps, e);
  for (std::size_t s = 0; s < 2; ++s) {
    m.sent[s] = e[s].number != -1;
    m.sends[s] = e[s].amount;
  }
  m.velocities = {e[2].amount, e[2].amount2};
  m.list = static_cast<std::uint32_t>(list);
  return r;
}

// What the layer pairs of a zone read of it, where the keyboard's questions
// about it are theirs: those reach the zone through one preset zone.
Sf2LayerZone LayerZoneOf(CallContext& ctx, Sf2BankPass pass, int preset, Keyboard& kb, std::size_t at) {
  const std::array<int, 3>& id = kb.zones[at].id;
  Sf2LayerZone z{.instrument = id[0], .zone = id[1]};
  const Keyboard::Reach* reach = nullptr;
  for (const Keyboard::Reach& known : kb.reaches)
    if (known.instrument == id[0] && known.presetZone == id[2]) reach = &known;
  if (reach == nullptr)
    reach = &kb.reaches.emplace_back(
        Keyboard::Reach{id[0], id[2], Sf2ReachesThroughOneZone(ctx, pass, preset, id[0], -1, id[2])});
  if (reach->one) {
    const Keyboard::List& list = kb.lists[kb.zones[at].list];
    z.velocities = &kb.zones[at].velocities;
    z.modulators = list.all;
    if (list.all != nullptr) {
      z.layerStore = &kb.Layers();
      z.layers = list.kept.layers;
    }
  }
  return z;
}

// The layer pairs of a key's two zones (positions in the keyboard's),
// found once per pair of zones.
ResultRecord AddKeyboardPairs(CallContext& ctx, const Sf2Bank& bank, int preset, const std::array<std::int32_t, 4>& id,
                              const std::array<std::ptrdiff_t, 2>& zones, Keyboard& kb) {
  Sf2ZoneInfoList list;
  const Sf2LayerZone a = LayerZoneOf(ctx, {bank, kb.tables}, preset, kb, static_cast<std::size_t>(zones[0]));
  const Sf2LayerZone b = LayerZoneOf(ctx, {bank, kb.tables}, preset, kb, static_cast<std::size_t>(zones[1]));
  ResultRecord r = FindSf2VelocityLayerPairsOf(ctx, {bank, kb.tables}, preset, a, b, list);
  if (!r.ok()) return r;
  Sf2LayerPairs::Entry& p = kb.layerPairs->entries.emplace_back();
  p.id = id;
  p.list = std::move(list);
  return r;
}

ResultRecord BuildKeyboard(CallContext& ctx, const Sf2Bank& bank, const Sf2KeyLayerMaps& maps, Keyboard& kb) {
  const int preset = maps.preset;
  ResultRecord r = InitResultRecord();
  kb.layerPairs->entries.clear();
  std::vector<std::array<std::int32_t, 4>> pairIds; // those of the layer pairs' entries
  std::array<std::ptrdiff_t, 2> last{-1, -1}; // the zone each layer played at the key below
  std::ptrdiff_t lastPair = -1;
  std::vector<int> pairKeys; // by entry, the keys it plays
  SmallIndex pairIndex;
  // A run of keys that play what the run's first plays is counted at its end.
  int run = 0;
  std::array<std::ptrdiff_t, 2> runZones{-1, -1}; // what each layer plays in it (-1: nothing)
  std::ptrdiff_t runPair = -1;
  const auto endRun = [&] {
    for (std::size_t l = 0; l < 2; ++l) {
      if (runZones[l] < 0) continue;
      Keyboard::Zone& played = kb.zones[static_cast<std::size_t>(runZones[l])];
      kb.lists[played.list].cells += run;
      played.cells[l] += run;
    }
    if (runPair >= 0) pairKeys[static_cast<std::size_t>(runPair)] += run;
  };
  for (int k = 0; k < kKeyboardKeys; ++k) {
    const auto key = static_cast<std::size_t>(kKeyboardFirstKey + k);
    if (k > 0 && maps.instrument[key] == maps.instrument[key - 1] && maps.zone[key] == maps.zone[key - 1] &&
        maps.presetZone[key] == maps.presetZone[key - 1]) {
      ++run;
      continue;
    }
    endRun();
    run = 1;
    for (std::size_t l = 0; l < 2; ++l) {
      runZones[l] = -1;
      const int inst = maps.instrument[key][l], zone = maps.zone[key][l], pz = maps.presetZone[key][l];
      if (inst == -1 || zone == -1) continue;
      const std::array<int, 3> id{inst, zone, pz};
      // A key mostly plays the zones of the key below it.
      std::ptrdiff_t at = last[l];
      if (at < 0 || !SameId(kb.zones[static_cast<std::size_t>(at)].id, id)) {
        std::size_t slot = 0;
        at = kb.zoneIndex.Find(HashOf(id), [&](std::size_t z) { return SameId(kb.zones[z].id, id); }, slot);
        if (at < 0) {
          if (!(r = AddKeyboardZone(ctx, {bank, kb.tables}, preset, id, kb)).ok()) return r;
          at = static_cast<std::ptrdiff_t>(kb.zones.size() - 1);
          kb.zoneIndex.Place(slot, kb.zones.size() - 1);
        }
      }
      last[l] = runZones[l] = at;
    }
    runPair = -1;
    const int i0 = maps.instrument[key][0], z0 = maps.zone[key][0];
    const int i1 = maps.instrument[key][1], z1 = maps.zone[key][1];
    if (z0 == -1 || z1 == -1 || i0 == -1 || i1 == -1) continue;
    const std::array<std::int32_t, 4> id{i0, z0, i1, z1};
    std::ptrdiff_t at = lastPair;
    if (at < 0 || !SameId(pairIds[static_cast<std::size_t>(at)], id)) {
      std::size_t slot = 0;
      at = pairIndex.Find(HashOf(id), [&](std::size_t p) { return SameId(pairIds[p], id); }, slot);
      if (at < 0) {
        if (!(r = AddKeyboardPairs(ctx, bank, preset, id, last, kb)).ok()) return r;
        pairIds.push_back(id);
        pairKeys.push_back(0);
        at = static_cast<std::ptrdiff_t>(pairIds.size() - 1);
        pairIndex.Place(slot, pairIds.size() - 1);
      }
    }
    lastPair = runPair = at;
  }
  endRun();
  // Each entry's records counted once, by the keys that play it.
  for (std::size_t e = 0; e < pairIds.size(); ++e)
    for (const Sf2ZoneInfoRecord& p : kb.layerPairs->entries[e].list) {
      auto& tallies = kb.pairTallies;
      auto t = std::find_if(tallies.begin(), tallies.end(), [&](const Keyboard::PairTally& known) {
        return known.index == p.words[2] && known.cc == p.words[3];
      });
      if (t == tallies.end()) t = tallies.insert(t, {p.words[2], p.words[3], 0, 0});
      (p.words[0] == 1 ? t->crossfades : t->switches) += pairKeys[e];
    }
  return r;
}

// Each counted cell's modulators with the number of cells that share the
// list: a tally adds that number once per list.
template <class F> void EachModulator(const Keyboard& kb, F f) {
  for (const Keyboard::List& l : kb.lists)
    if (l.cells > 0)
      for (const Sf2VoiceModulatorMemo::Counted& m : kb.Counted(l)) f(m, l.cells);
}

void TallySources(Keyboard& kb) {
  EachModulator(kb, [&](const Sf2VoiceModulatorMemo::Counted& m, int cells) {
    if (m.destination > 58 || m.amount == 0 || !Convertible(m.destination)) return;
    auto& tallies = kb.sourceTallies;
    auto t = std::find_if(tallies.begin(), tallies.end(), [&](const Keyboard::SourceTally& known) {
      return known.index == m.index && known.cc == m.midiCc;
    });
    if (t == tallies.end()) t = tallies.insert(t, {m.index, m.midiCc, {}});
    t->tally[TalliedSlot(m.destination)] += cells;
  });
}

// The destinations the source drives, most driven first (equal tallies in
// destination order), -1 after them.
std::array<std::int32_t, kTallied.size() + 1> RankDestinations(const Keyboard& kb, std::int32_t index,
                                                               std::int32_t cc) {
  std::array<std::int32_t, kTallied.size() + 1> ranked;
  ranked.fill(-1);
  const auto* counted = Keyboard::Of(kb.sourceTallies, index, cc);
  const auto* pairs = Keyboard::Of(kb.pairTallies, index, cc);
  if (counted == nullptr && pairs == nullptr) return ranked; // most sources drive nothing
  std::array<int, kTallied.size()> tally{};
  if (counted != nullptr) tally = counted->tally;
  const int weight = tally[kVelocityToVolumeSlot] > 0 ? 3 : 2;
  if (pairs != nullptr) {
    tally[kCrossfadeSlot] += weight * pairs->crossfades;
    tally[kVoiceSwitchSlot] += weight * pairs->switches;
  }
  // Few are driven: sorted in place, stably, by slot (each slot's
  // destination is after the one before).
  std::array<std::size_t, kTallied.size()> slots{};
  std::size_t driven = 0;
  for (std::size_t d = 0; d < kTallied.size(); ++d) {
    const int t = tally[d];
    if (t == 0) continue;
    std::size_t at = driven++;
    for (; at > 0 && tally[slots[at - 1]] < t; --at) slots[at] = slots[at - 1];
    slots[at] = d;
  }
  for (std::size_t i = 0; i < driven; ++i) ranked[i] = kTallied[slots[i]];
  return ranked;
}

std::array<std::int32_t, 3> ChooseControllers(const Keyboard& kb) {
  std::array<int, 32> tally{};
  EachModulator(kb, [&](const Sf2VoiceModulatorMemo::Counted& m, int cells) {
    if (m.midiCc == 1 && m.index >= 1 && m.index <= 31 && Convertible(m.destination))
      tally[static_cast<std::size_t>(m.index)] += cells;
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
  EachModulator(kb, [&](const Sf2VoiceModulatorMemo::Counted& m, int cells) {
    if (m.index == 2 && m.midiCc == 0 && m.destination == kSf2OpInitialAttenuation &&
        m.curve >= 0 && m.curve <= 3)
      tally[static_cast<std::size_t>(m.curve)] += cells;
  });
  const auto best = std::max_element(tally.begin(), tally.end());
  return *best == 0 ? -1 : static_cast<std::int32_t>(best - tally.begin());
}

struct Averages {
  std::array<std::int32_t, 2> sends{-1, -1};
  std::array<std::int32_t, 2> lows{0, 0}, highs{127, 127};
};

// Over every cell of the keyboard, a cell without a zone counting as one
// without sends over all velocities: each zone adds its entries once,
// times the cells it plays.
Averages AverageVelocityAndEffects(const Keyboard& kb) {
  Averages out;
  std::array<bool, 2> allSet{true, true};
  std::array<bool, 2> anySend{false, false};
  std::array<std::int32_t, 2> sendLow{}, sendHigh{};
  std::array<std::int64_t, 2> sendSums{};
  std::array<std::array<std::int64_t, 3>, 2> sums{}; // low, high, width
  std::array<std::int32_t, 2> minLow{127, 127}, maxHigh{0, 0};
  std::array<int, 2> played{}; // cells of each layer with a zone
  for (const Keyboard::Zone& z : kb.zones) {
    const int cells = z.cells[0] + z.cells[1];
    if (cells == 0) continue;
    for (std::size_t s = 0; s < 2; ++s) {
      if (!z.sent[s]) {
        allSet[s] = false;
        continue;
      }
      const std::int32_t send = z.sends[s];
      sendLow[s] = anySend[s] ? std::min(sendLow[s], send) : send;
      sendHigh[s] = anySend[s] ? std::max(sendHigh[s], send) : send;
      anySend[s] = true;
      sendSums[s] += static_cast<std::int64_t>(send) * cells;
    }
    const std::int32_t low = z.velocities[0], high = z.velocities[1];
    for (std::size_t l = 0; l < 2; ++l) {
      if (z.cells[l] == 0) continue;
      played[l] += z.cells[l];
      sums[l][0] += static_cast<std::int64_t>(low) * z.cells[l];
      sums[l][1] += static_cast<std::int64_t>(high) * z.cells[l];
      sums[l][2] += static_cast<std::int64_t>(high - low) * z.cells[l];
      minLow[l] = std::min(minLow[l], low);
      maxHigh[l] = std::max(maxHigh[l], high);
    }
  }
  for (std::size_t l = 0; l < 2; ++l) {
    const int empty = kKeyboardKeys - played[l];
    if (empty == 0) continue;
    allSet = {false, false};
    sums[l][1] += 127 * empty;
    sums[l][2] += 127 * empty;
    minLow[l] = std::min(minLow[l], 0);
    maxHigh[l] = 127;
  }
  for (std::size_t s = 0; s < 2; ++s) {
    if (!allSet[s] || !anySend[s] || sendHigh[s] - sendLow[s] > 200) continue;
    out.sends[s] = static_cast<std::int32_t>(std::clamp<std::int64_t>(sendSums[s] / (2 * kKeyboardKeys), 0, 1000));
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

int IsModulatorConverted(CallContext&, const Sf2Modulator& m) { return ConversionRule{}.Converted(m); }

ResultRecord SetSf2PresetParameters(CallContext& ctx, Sf2BankPass pass, const Sf2Preset& sf2Preset, int position,
                                    const Sf2KeyLayerMaps& maps, InternalPreset* preset, Sf2LayerPairs* pairs,
                                    Sf2VoiceModulatorMemo* counted) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const memo = pass.memo;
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
  kb.memo = counted;
  kb.tables = memo;
  kb.zones.reserve(32);
  if (pairs != nullptr) kb.layerPairs = pairs;
  if (!(r = BuildKeyboard(ctx, bank, maps, kb)).ok()) return r;
  TallySources(kb);
  const std::array<std::int32_t, 3> abc = ChooseControllers(kb);
  const std::array<std::pair<std::int32_t, std::int32_t>, 7> sources{
      std::pair{14, 0}, {1, 1}, {13, 0}, {4, 1}, {abc[0], 1}, {abc[1], 1}, {abc[2], 1}};
  for (std::size_t slot = 0; slot < sources.size(); ++slot) {
    par[slot] = 0;
    if (sources[slot].first == -1) continue;
    const auto ranked = RankDestinations(kb, sources[slot].first, sources[slot].second);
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
