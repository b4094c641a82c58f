/*
 * Shrinks a SoundFont bank by moving generator and modulator values that many zones of an
 * instrument share into one global zone, which zones with another value override.
 * BuildSf2GlobalInstrumentZones drives the work: for each valid instrument DropSf2DefaultZoneItems
 * marks items that equal the default, then ExtractSf2GlobalZone chooses the global items and marks
 * the ones they replace. Both only change item statuses and append items, so the numbers by which
 * zones are looked up hold throughout the loop. CompactSf2InstrumentItems then rebuilds the item
 * lists from the kept items, and InsertSf2GlobalZones places the global zones and renumbers the
 * zone list.
 */
#include "internal/sf2/sf2_global_zones.h"

#include <array>
#include <map>
#include <set>
#include <unordered_map>

#include "base/format.h"
#include "base/progress_sink.h"
#include "samplers/sf2/sf2_effective.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_lookups.h"

namespace qorv {

namespace {

// Operators that stay in each zone: the sample's place and loop, the key
// and velocity ranges, the class, the root key. A velocity range in a
// global zone is ignored by common players, so a velocity switch would
// sound both layers: it never moves.
bool StaysLocal(int op) {
  // In SoundFont numbering 0 to 4, 12, 45 and 50 are sample address and loop offsets, 41 the
  // instrument, 43 and 44 the key and velocity ranges, 53 the sample, 54 the loop mode, 57 the
  // exclusive class and 58 the root key.
  switch (op) {
  case 0: case 1: case 2: case 3: case 4: case 12: case 41: case 43: case 44: case 45: case 50: case 53: case 54:
  case 57: case 58:
    return true;
  default:
    return false;
  }
}

// Two equal generators with equal numbers give 2 - 1 = 1, equal ones with different numbers give 1
// - 0 = 1, and a copy with another amount but the same number gives 1 - 1 = 0. SameModulator takes
// the number out in the same way.
bool SameGenerator(CallContext& ctx, const Sf2Generator& a, const Sf2Generator& b) {
  int same = 0;
  (void)CompareSf2Generators(ctx, a, b, &same); // never fails
  // The answer adds 1 for equal numbers: a generator and its own copy with
  // another amount are not the same.
  return same - (a.number == b.number ? 1 : 0) == 1;
}

bool SameModulator(CallContext& ctx, const Sf2Modulator& a, const Sf2Modulator& b) {
  int same = 0;
  (void)CompareSf2Modulators(ctx, a, b, &same); // never fails
  return same - (a.number == b.number ? 1 : 0) == 1;
}

// Amount and transform are left out, so modulators that differ only in these count as rival values
// of one routing, of which at most one can go to the global zone.
bool SameRouting(const Sf2Modulator& a, const Sf2Modulator& b) {
  return a.source.rawLow == b.source.rawLow && a.source.rawHigh == b.source.rawHigh &&
         a.amountSource.rawLow == b.amountSource.rawLow && a.amountSource.rawHigh == b.amountSource.rawHigh &&
         a.destination == b.destination;
}

// What SameRouting compares.
std::array<std::int32_t, 5> RoutingKey(const Sf2Modulator& m) {
  // Must cover the same fields as SameRouting: ExtractSf2GlobalZone groups tallies with that
  // function but counts the holding zones by this key.
  return {m.source.rawLow, m.source.rawHigh, m.amountSource.rawLow, m.amountSource.rawHigh, m.destination};
}

// What SameModulator compares of two modulators of one status.
std::array<std::int32_t, 11> ModulatorKey(const Sf2Modulator& m) {
  // Tallies are counted by this key while the replaced items are found with SameModulator. If the
  // two disagreed, the number of items marked as moved would no longer match the tally that won.
  return {m.destination,         m.amount,           m.source.status,    m.source.rawLow,
          m.source.rawHigh,      m.amountSource.status, m.amountSource.rawLow, m.amountSource.rawHigh,
          m.transform.status,    m.transform.rawLow, m.transform.rawHigh};
}

// The positions of an instrument's zones in the zone list.
std::vector<std::size_t> ZonePositions(const Sf2Bank& bank, std::int32_t firstZone, std::int32_t zoneCount) {
  // Returns indices, not record numbers. They stay valid while items are marked or appended, since
  // neither touches the zone list. An unknown first zone gives an empty result, and a run reaching
  // past the end of the list is cut there.
  std::vector<std::size_t> out;
  const std::ptrdiff_t at = FindSf2RecordIndex(bank.instrumentZones, firstZone);
  if (at < 0) return out;
  for (std::size_t i = static_cast<std::size_t>(at);
       i < bank.instrumentZones.size() && out.size() < static_cast<std::size_t>(zoneCount); ++i)
    out.push_back(i);
  return out;
}

// Calls visit on each item of a zone's run, by reference, so that the visitor can change its
// status in place. The run is the item numbered `first` and the ones right behind it in the list;
// visit must not add to that list, as this could move the items under the reference.
template <class Item, class Visit>
ResultRecord ForZoneItems(const Sf2Zone& zone, std::vector<Item>& items, std::int32_t first, std::int32_t count,
                          std::int32_t code, const char* what, Visit visit) {
  // A zone without items has a count of 0 or a first number of -1; that is a success with nothing
  // visited, not a missing record.
  if (count <= 0 || first < 0) return InitResultRecord();
  const std::ptrdiff_t at = FindSf2RecordIndex(items, first);
  if (at < 0)
    return MakeResult(code, 'F', Format("Inconsistency error. %s %d not found in SF2 instrument %s list.", what, first,
                                        what[0] == 'G' ? "generator" : "modulator"));
  (void)zone;
  for (std::size_t i = static_cast<std::size_t>(at);
       i < items.size() && i < static_cast<std::size_t>(at) + static_cast<std::size_t>(count); ++i)
    visit(items[i]);
  return InitResultRecord();
}

} // namespace

// Only marks the items; they stay in the lists until CompactSf2InstrumentItems leaves them out. It
// has to run before ExtractSf2GlobalZone, which ignores marked items: a zone relying on a default
// then no longer holds that operator, and this blocks a global value that would replace the
// default there.
ResultRecord DropSf2DefaultZoneItems(CallContext& ctx, Sf2Bank& bank, std::int32_t firstZone, std::int32_t zoneCount,
                                     std::int32_t* droppedGenerators, std::int32_t* droppedModulators) {
  *droppedGenerators = *droppedModulators = 0;
  Sf2ModulatorList defaults;
  ResultRecord r = BuildSf2DefaultModulators(ctx, defaults);
  if (!r.ok()) return r;
  for (const std::size_t z : ZonePositions(bank, firstZone, zoneCount)) {
    const Sf2Zone zone = bank.instrumentZones[z];
    r = ForZoneItems(zone, bank.instrumentGenerators, zone.firstGenerator, zone.generatorCount, 937, "Generator",
                     [&](Sf2Generator& g) {
                       // These three operators are kept whatever their amount, and an item that
                       // already has another status is not counted again.
                       if (g.status != kSf2ItemKept || g.op == kSf2OpInstrument || g.op == kSf2OpKeyRange ||
                           g.op == kSf2OpSampleId)
                         return;
                       // The rules turn a copy into the default for this operator, so the original
                       // can be compared with it as a whole generator.
                       Sf2Generator d = g;
                       (void)ApplySf2GeneratorRules(ctx, d, nullptr, RuleDefault, 1); // never fails
                       if (SameGenerator(ctx, g, d)) {
                         g.status = kSf2ItemDefault;
                         ++*droppedGenerators;
                       }
                     });
    if (!r.ok()) return r;
    r = ForZoneItems(zone, bank.instrumentModulators, zone.firstModulator, zone.modulatorCount, 938, "Modulator",
                     [&](Sf2Modulator& m) {
                       if (m.status != kSf2ItemKept) return;
                       for (const Sf2Modulator& d : defaults)
                         if (SameModulator(ctx, m, d)) {
                           m.status = kSf2ItemDefault;
                           ++*droppedModulators;
                           // Leaving at the first match counts a modulator once even if several
                           // defaults equal it.
                           return;
                         }
                     });
    if (!r.ok()) return r;
  }
  return r;
}

// Chooses for each operator and each routing the value held by most zones, appends a copy of it
// for the global zone and marks the zones' own copies as moved. With five zones holding 10, 10,
// 10, 20, 20 for one operator, 10 wins with three occurrences; the two zones with 20 keep theirs
// and override it, so five items become three. The zone list is left alone; the new zone is only
// handed back through `global`, which may be null.
ResultRecord ExtractSf2GlobalZone(CallContext& ctx, Sf2Bank& bank, std::int32_t firstZone, std::int32_t zoneCount,
                                  std::int32_t instrument, Sf2Zone* global, Sf2GlobalZoneExtraction& added) {
  added = {};
  const std::vector<std::size_t> zones = ZonePositions(bank, firstZone, zoneCount);
  Sf2Zone g = NewSf2Zone(ctx);
  // Holds the instrument's number for now, not a zone number: InsertSf2GlobalZones finds the zone
  // by it and then gives it its place in the list.
  g.number = instrument;
  g.status = kSf2Valid;
  g.isGlobal = 1;
  g.firstGenerator = g.firstModulator = -1;
  if (!zones.empty()) {
    g.internalPreset = bank.instrumentZones[zones.front()].internalPreset;
    g.internalAlternate = bank.instrumentZones[zones.front()].internalAlternate;
  }
  // Tallies of the kept items, first seen first; each found by what makes
  // two kept items the same (SameGenerator, SameModulator), so that an
  // instrument of many zones is not searched tally by tally.
  Sf2GeneratorTallyList gens;
  Sf2ModulatorTallyList mods;
  std::map<std::array<std::int32_t, 3>, std::size_t> genAt;
  std::map<std::array<std::int32_t, 11>, std::size_t> modAt;
  // The zones that hold each operator and each routing. An item goes to the
  // global zone only where every zone holds its operator or routing; one a
  // zone holds twice stays in the zones (counted twice it seemed held by
  // zones that hold none, which the global item then overrode, and a zone
  // plays the first of two alike: moving one could leave it the other).
  std::vector<std::set<std::size_t>> zonesOfOp(kSf2OperatorCount);
  std::map<std::array<std::int32_t, 5>, std::set<std::size_t>> zonesOfRouting;
  std::set<int> opsTwice;
  std::set<std::array<std::int32_t, 5>> routingsTwice;
  ResultRecord r = InitResultRecord();
  for (const std::size_t z : zones) {
    const Sf2Zone zone = bank.instrumentZones[z];
    r = ForZoneItems(zone, bank.instrumentGenerators, zone.firstGenerator, zone.generatorCount, 939, "Generator",
                     [&](Sf2Generator& x) {
                       if (x.status != kSf2ItemKept) return;
                       // insert reports false when this zone is already in the operator's set,
                       // which means the zone holds the operator twice.
                       if (x.op >= 0 && x.op < kSf2OperatorCount && !zonesOfOp[static_cast<std::size_t>(x.op)].insert(z).second)
                         opsTwice.insert(x.op);
                       // The map stores the index the new tally is about to get, so a fresh key
                       // must be followed by exactly one push_back. An index is used because
                       // growing the vector would invalidate pointers.
                       const auto [at, fresh] = genAt.try_emplace({x.op, x.amount, x.amount2}, gens.size());
                       if (!fresh) {
                         ++gens[at->second].occurrences;
                         return;
                       }
                       Sf2GeneratorTally t = NewSf2GeneratorTally(ctx);
                       t.generator = x;
                       t.occurrences = 1;
                       gens.push_back(t);
                     });
    if (!r.ok()) return r;
    r = ForZoneItems(zone, bank.instrumentModulators, zone.firstModulator, zone.modulatorCount, 940, "Modulator",
                     [&](Sf2Modulator& x) {
                       if (x.status != kSf2ItemKept) return;
                       if (!zonesOfRouting[RoutingKey(x)].insert(z).second) routingsTwice.insert(RoutingKey(x));
                       const auto [at, fresh] = modAt.try_emplace(ModulatorKey(x), mods.size());
                       if (!fresh) {
                         ++mods[at->second].occurrences;
                         return;
                       }
                       Sf2ModulatorTally t = NewSf2ModulatorTally(ctx);
                       t.modulator = x;
                       t.occurrences = 1;
                       mods.push_back(t);
                     });
    if (!r.ok()) return r;
  }
  // New items continue after the last number in the list. All of this instrument's global
  // generators are appended in a row, and so are its modulators, so a first number and a count
  // describe each run.
  std::int32_t nextGen = bank.instrumentGenerators.empty() ? 0 : bank.instrumentGenerators.back().number + 1;
  std::int32_t nextMod = bank.instrumentModulators.empty() ? 0 : bank.instrumentModulators.back().number + 1;
  // Walks only the runs of the instrument's own zones, so the copy just appended for the global
  // zone keeps its kept status. Items with another value stay kept too and override the global
  // one.
  auto markMoved = [&](auto& items, auto first, auto count, const auto& winner, auto same) {
    for (const std::size_t z : zones) {
      const Sf2Zone& zone = bank.instrumentZones[z];
      const std::ptrdiff_t at = FindSf2RecordIndex(items, first(zone));
      if (at < 0 || count(zone) <= 0) continue;
      for (std::size_t i = static_cast<std::size_t>(at);
           i < items.size() && i < static_cast<std::size_t>(at) + static_cast<std::size_t>(count(zone)); ++i)
        if (items[i].status == kSf2ItemKept && same(items[i], winner)) items[i].status = kSf2ItemMoved;
    }
  };
  // The tallies of each operator, in their order.
  std::vector<std::vector<const Sf2GeneratorTally*>> tallyOf(kSf2OperatorCount);
  for (const Sf2GeneratorTally& t : gens)
    if (t.generator.op >= 0 && t.generator.op < kSf2OperatorCount)
      tallyOf[static_cast<std::size_t>(t.generator.op)].push_back(&t);
  for (int op = 0; op < kSf2OperatorCount; ++op) {
    const Sf2GeneratorTally* winner = nullptr;
    for (const Sf2GeneratorTally* tally : tallyOf[static_cast<std::size_t>(op)]) {
      const Sf2GeneratorTally& t = *tally;
      // A value must occur at least three times to be moved, so an instrument with one or two
      // zones gets no global zone. The strict comparison lets the value seen first win a tie.
      if (t.occurrences > 2 && (winner == nullptr || t.occurrences > winner->occurrences)) winner = &t;
    }
    const auto held = static_cast<std::int32_t>(zonesOfOp[static_cast<std::size_t>(op)].size());
    // With three zones at 60 and a fourth whose default was dropped, held is 3 and zoneCount is 4,
    // so nothing moves and the fourth zone keeps its default.
    if (winner == nullptr || held != zoneCount || opsTwice.contains(op) || StaysLocal(op)) continue;
    Sf2Generator copy = winner->generator;
    copy.number = nextGen++;
    copy.status = kSf2ItemKept;
    bank.instrumentGenerators.push_back(copy);
    if (g.firstGenerator == -1) g.firstGenerator = copy.number;
    ++added.generatorsAdded;
    markMoved(
        bank.instrumentGenerators, [](const Sf2Zone& z) { return z.firstGenerator; },
        [](const Sf2Zone& z) { return z.generatorCount; }, copy,
        [&](const Sf2Generator& a, const Sf2Generator& b) {
          return a.op == b.op && a.amount == b.amount && a.amount2 == b.amount2;
        });
  }
  // Each routing is settled at its first tally: the inner loop clears pending on every tally of
  // that routing, so the later ones are skipped. Starting at i is enough, since an earlier tally
  // of the same routing would already have cleared this one.
  for (std::size_t i = 0; i < mods.size(); ++i) {
    if (mods[i].pending == 0) continue;
    const Sf2ModulatorTally* winner = nullptr;
    for (std::size_t k = i; k < mods.size(); ++k) {
      if (!SameRouting(mods[k].modulator, mods[i].modulator)) continue;
      mods[k].pending = 0;
      if (mods[k].occurrences > 2 && (winner == nullptr || mods[k].occurrences > winner->occurrences))
        winner = &mods[k];
    }
    const auto held = static_cast<std::int32_t>(zonesOfRouting[RoutingKey(mods[i].modulator)].size());
    if (winner == nullptr || held != zoneCount || routingsTwice.contains(RoutingKey(mods[i].modulator))) continue;
    Sf2Modulator copy = winner->modulator;
    copy.number = nextMod++;
    copy.status = kSf2ItemKept;
    const Sf2Modulator original = winner->modulator;
    bank.instrumentModulators.push_back(copy);
    if (g.firstModulator == -1) g.firstModulator = copy.number;
    ++added.modulatorsAdded;
    markMoved(
        bank.instrumentModulators, [](const Sf2Zone& z) { return z.firstModulator; },
        [](const Sf2Zone& z) { return z.modulatorCount; }, original,
        [&](const Sf2Modulator& a, const Sf2Modulator& b) { return SameModulator(ctx, a, b); });
  }
  g.generatorCount = added.generatorsAdded;
  g.modulatorCount = added.modulatorsAdded;
  // Without a single moved item the caller discards the zone, so no empty global zone reaches the
  // bank.
  added.made = added.generatorsAdded > 0 || added.modulatorsAdded > 0 ? 1 : 0;
  if (global != nullptr) *global = g;
  FreeSf2GeneratorTallyList(ctx, gens);
  FreeSf2ModulatorTallyList(ctx, mods);
  return r;
}

// Copies the kept items zone by zone into new lists, where an item's number equals its index. The
// items of the global zones follow those of all ordinary zones, so item numbers do not rise along
// the zone list once the global zones are inserted.
ResultRecord CompactSf2InstrumentItems(CallContext&, Sf2Bank& bank, Sf2ZoneList& globals,
                                       std::int32_t* generatorCount, std::int32_t* modulatorCount) {
  Sf2GeneratorList gens;
  Sf2ModulatorList mods;
  // Rewrites one zone against the new lists. If a zone has generators 10 to 13, of which 11 is
  // moved and 12 is a default, and the new list already has 7 entries, 10 and 13 become 7 and 8,
  // and the zone gets first 7 and count 2.
  auto compact = [&](Sf2Zone& zone) -> ResultRecord {
    const std::int32_t firstGen = static_cast<std::int32_t>(gens.size());
    std::int32_t copied = 0;
    if (zone.generatorCount > 0) {
      const std::ptrdiff_t at = FindSf2RecordIndex(bank.instrumentGenerators, zone.firstGenerator);
      if (at < 0)
        return MakeResult(942, 'F', Format("Inconsistency error. Generator %d not found in SF2 instrument generator list.",
                                           zone.firstGenerator));
      for (std::size_t i = static_cast<std::size_t>(at);
           i < bank.instrumentGenerators.size() && i < static_cast<std::size_t>(at + zone.generatorCount); ++i) {
        if (bank.instrumentGenerators[i].status != kSf2ItemKept) continue;
        Sf2Generator g = bank.instrumentGenerators[i];
        g.number = static_cast<std::int32_t>(gens.size());
        gens.push_back(g);
        ++copied;
      }
    }
    // A zone left with nothing gets -1, the same mark for no items that ForZoneItems accepts.
    zone.firstGenerator = copied > 0 ? firstGen : -1;
    zone.generatorCount = copied;
    const std::int32_t firstMod = static_cast<std::int32_t>(mods.size());
    copied = 0;
    if (zone.modulatorCount > 0) {
      const std::ptrdiff_t at = FindSf2RecordIndex(bank.instrumentModulators, zone.firstModulator);
      if (at < 0)
        return MakeResult(943, 'F', Format("Inconsistency error. Modulator %d not found in SF2 instrument Modulator list.",
                                           zone.firstModulator));
      for (std::size_t i = static_cast<std::size_t>(at);
           i < bank.instrumentModulators.size() && i < static_cast<std::size_t>(at + zone.modulatorCount); ++i) {
        if (bank.instrumentModulators[i].status != kSf2ItemKept) continue;
        Sf2Modulator m = bank.instrumentModulators[i];
        m.number = static_cast<std::int32_t>(mods.size());
        mods.push_back(m);
        ++copied;
      }
    }
    zone.firstModulator = copied > 0 ? firstMod : -1;
    zone.modulatorCount = copied;
    return InitResultRecord();
  };
  ResultRecord r = InitResultRecord();
  for (Sf2Zone& z : bank.instrumentZones)
    if (!(r = compact(z)).ok()) return r;
  for (Sf2Zone& z : globals)
    if (!(r = compact(z)).ok()) return r;
  // The bank's lists are replaced only after the last zone, because compact reads the old ones
  // through the zones' old numbers.
  bank.instrumentGenerators = std::move(gens);
  bank.instrumentModulators = std::move(mods);
  *generatorCount = static_cast<std::int32_t>(bank.instrumentGenerators.size());
  *modulatorCount = static_cast<std::int32_t>(bank.instrumentModulators.size());
  return r;
}

// Rebuilds the zone list with each global zone directly before its instrument's first zone, then
// shifts the instruments to match. With zones 0 to 4, where A has 0 and 1, B has 2 to 4 and both
// have a global zone, A ends at first zone 0 with 3 zones and B at first zone 3 with 4.
ResultRecord InsertSf2GlobalZones(CallContext&, Sf2Bank& bank, const Sf2ZoneList& globals, std::int32_t* zoneCount) {
  std::unordered_map<std::int32_t, const Sf2Zone*> globalOf; // by instrument
  for (const Sf2Zone& g : globals) globalOf[g.number] = &g;
  std::unordered_map<std::int32_t, Sf2Instrument*> startsAt; // first zone number -> instrument
  for (Sf2Instrument& ins : bank.instruments)
    if (ins.hasGlobalZone == 1 && ins.status == kSf2Valid) {
      if (globalOf.find(ins.number) == globalOf.end())
        return MakeResult(945, 'F', Format("Inconsistency error. Zone %d not found in additional SF2 global instrument "
                                           "zone list.",
                                           ins.number));
      // Keyed by the old zone number, so the walk over the zone list below can tell where a global
      // zone belongs.
      startsAt[ins.firstZone] = &ins;
    }
  std::unordered_map<std::int32_t, std::int32_t> moved; // old number -> new number
  Sf2ZoneList zones;
  zones.reserve(bank.instrumentZones.size() + globals.size());
  std::size_t found = 0;
  for (const Sf2Zone& z : bank.instrumentZones) {
    auto s = startsAt.find(z.number);
    if (s != startsAt.end()) {
      Sf2Zone g = *globalOf[s->second->number];
      g.number = static_cast<std::int32_t>(zones.size());
      zones.push_back(g);
      ++found;
    }
    // Recorded after a global zone may have been added, so the new number is that of the ordinary
    // zone itself and not of the global zone before it.
    moved[z.number] = static_cast<std::int32_t>(zones.size());
    Sf2Zone copy = z;
    copy.number = static_cast<std::int32_t>(zones.size());
    zones.push_back(copy);
  }
  // Fewer insertions than expected mean that an instrument's first zone is not in the list; the
  // search only serves to name it in the message.
  if (found != startsAt.size())
    for (const auto& s : startsAt)
      if (moved.find(s.first) == moved.end())
        return MakeResult(944, 'F', Format("Inconsistency error. Zone %d not found in SF2 instrument zone list.", s.first));
  // Instruments without a global zone are updated too, since zones inserted for others ahead of
  // them shift their numbers.
  for (Sf2Instrument& ins : bank.instruments) {
    auto m = moved.find(ins.firstZone);
    if (m == moved.end()) continue;
    const bool global = startsAt.find(ins.firstZone) != startsAt.end() && startsAt[ins.firstZone] == &ins;
    // The global zone sits one place before the moved first zone, so its instrument starts one
    // earlier and has one zone more.
    ins.firstZone = m->second - (global ? 1 : 0);
    if (global) ins.zoneCount += 1;
  }
  bank.instrumentZones = std::move(zones);
  *zoneCount = static_cast<std::int32_t>(bank.instrumentZones.size());
  return InitResultRecord();
}

// Works on the whole bank and returns in `counts` the final list sizes, with the global zones
// included in the zone count. On an error it returns at once, with the marks and appended items of
// earlier instruments still in the bank.
ResultRecord BuildSf2GlobalInstrumentZones(CallContext& ctx, Sf2Bank& bank, Sf2InstrumentItemCounts& counts,
                                           const ProgressPart& progress) {
  const int progressAmount = progress.progressShare, progressFlag = progress.progressOn;
  const int level = progress.progressLevel, step = progress.progressStep;
  int valid = 0;
  for (const Sf2Instrument& ins : bank.instruments)
    if (ins.status == kSf2Valid) ++valid;
  // Marking and extracting get three quarters of the progress, rounded, and compacting gets the
  // rest: an amount of 10 splits into 8 and 2.
  const int share = static_cast<int>(progressAmount * 0.75 + 0.5);
  if (progressFlag != 0) BeginProgressStep(ctx, level, step + 1, valid, share);
  counts = {};
  Sf2ZoneList globals;
  ResultRecord r = InitResultRecord();
  int done = 0;
  for (Sf2Instrument& ins : bank.instruments) {
    if (ins.status != kSf2Valid) continue;
    if (ins.zoneCount > 0) {
      const Sf2Zone* first = FindSf2RecordByNumber(bank.instrumentZones, ins.firstZone);
      if (first == nullptr || first->status != kSf2Valid)
        return MakeResult(936, 'F',
                          Format("Inconsistency error. Zone %d not found in SF2 instrument zone list.", ins.firstZone));
      std::int32_t dg = 0, dm = 0;
      if (!(r = DropSf2DefaultZoneItems(ctx, bank, ins.firstZone, ins.zoneCount, &dg, &dm)).ok()) return r;
      Sf2Zone global;
      Sf2GlobalZoneExtraction added;
      if (!(r = ExtractSf2GlobalZone(ctx, bank, ins.firstZone, ins.zoneCount, ins.number, &global, added)).ok())
        return r;
      if (added.made == 1) {
        globals.push_back(global);
        ins.hasGlobalZone = 1;
      }
    }
    // Advances for instruments without zones as well, because the step was opened with the count
    // of all valid instruments.
    if (progressFlag != 0) AdvanceProgress(ctx, 0, level, step + 1, ++done);
  }
  if (progressFlag != 0) BeginProgressStep(ctx, level, step + 1, 1, progressAmount - share);
  // Must come before the insertion, which copies the global zones into the bank: compacting gives
  // those zones their final item numbers, and copies made earlier would still refer to the old
  // lists.
  if (!(r = CompactSf2InstrumentItems(ctx, bank, globals, &counts.generatorCount, &counts.modulatorCount)).ok())
    return r;
  if (progressFlag != 0) AdvanceProgress(ctx, 0, level, step + 1, 1);
  return InsertSf2GlobalZones(ctx, bank, globals, &counts.zoneCount);
}

} // namespace qorv
