/*
 * Works out the generators and modulators in force for one zone by layering tables. The zone's own
 * entries come first, its instrument's global zone then fills what they leave open, and the preset
 * level is added last; that level is itself the linking preset zone, filled up from the preset's
 * global zone. Merge mode 'R' does the filling and overwrites only entries numbered -1, while 'A'
 * does the adding. The layers are read in form 'I'; form 'E' is the one that converts modulators
 * to units.
 */
#include "samplers/sf2/sf2_effective.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "base/format.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_mod_source.h"
#include "samplers/sf2/sf2_units.h"

namespace qorv {
namespace {
// Within one zone and against the defaults.
bool SameInZone(const Sf2Modulator& a, const Sf2Modulator& b) {
  // The amount and the transform are left out: entries that differ only there are the same
  // modulator within a zone, and the later valid one wins.
  return a.source.rawLow == b.source.rawLow && a.source.rawHigh == b.source.rawHigh &&
         a.destination == b.destination && a.amountSource.rawLow == b.amountSource.rawLow &&
         a.amountSource.rawHigh == b.amountSource.rawHigh;
}

// Across zones, the transform counts too.
bool SameAcrossZones(const Sf2Modulator& a, const Sf2Modulator& b) {
  return SameInZone(a, b) && a.transform.index == b.transform.index;
}

// A modulator's amount clamped as a relative amount of its destination; a
// destination that is no generator (a link) gives 0.
void ClampModulator(CallContext& ctx, Sf2Modulator& m, int level) {
  // The rules work on generators, so the amount travels through a scratch one whose operator is
  // the modulator's destination.
  Sf2Generator scratch;
  scratch.op = m.destination;
  scratch.amount = m.amount;
  (void)ApplySf2GeneratorRules(ctx, scratch, nullptr, RuleRelativeClamp, level); // never fails
  m.amount = scratch.amount;
}

} // namespace

ResultRecord FindSf2LinkingPresetZone(CallContext&, const Sf2Bank& bank, std::span<const Sf2Zone> zones,
                                      int instrument, int presetZone, const Sf2Zone** out) {
  *out = nullptr;
  if (presetZone >= 0) {
    // The caller knows the zone: look at it alone.
    const std::ptrdiff_t at = FindSf2RecordIndex(bank.presetZones, presetZone);
    // The zones must be a slice of bank.presetZones, so that the pointers can be compared. A zone
    // of another preset lies outside the slice and leaves *out null with an ok result.
    const Sf2Zone* begin = zones.data();
    if (at < 0 || bank.presetZones.data() + at < begin || bank.presetZones.data() + at >= begin + zones.size())
      return InitResultRecord();
    zones = zones.subspan(static_cast<std::size_t>(bank.presetZones.data() + at - begin), 1);
  }
  for (const Sf2Zone& z : zones) {
    // A global zone links no instrument, so it is passed over before the lookup, where a null
    // answer ends the search.
    if (z.status != kSf2Valid || z.isGlobal == 1) continue;
    if (presetZone >= 0 && z.number != presetZone) continue;
    ResultRecord r = InitResultRecord();
    const Sf2Instrument* linked = FindSf2ZoneInstrument(bank, z.number, r);
    if (linked == nullptr) return r;
    if (linked->number == instrument) {
      *out = &z;
      return r;
    }
  }
  return InitResultRecord();
}

ResultRecord ConvertSf2ModulatorToUnits(CallContext& ctx, Sf2Modulator& m) {
  Sf2Generator scratch;
  scratch.op = m.destination;
  scratch.amount = m.amount;
  scratch.value = m.value;
  (void)ConvertSf2GeneratorToUnits(ctx, scratch, 'P'); // never fails
  // Only amount and value come back; the number, source and status of the modulator stay as they
  // are.
  m.amount = scratch.amount;
  m.value = scratch.value;
  return InitResultRecord();
}

ResultRecord MergeSf2Generators(CallContext&, Sf2GeneratorList& target, const Sf2GeneratorList& source,
                                char mode, int clamp, int clampLevel) {
  // The source's first valid entry per operator, found in one pass: a merge
  // runs for every zone a voice is made of. Merging changes neither an
  // entry's status nor its operator, so the index holds throughout.
  std::array<const Sf2Generator*, kSf2OperatorCount> byOp{};
  // Walking backwards lets the earliest valid entry be written last and so win over later ones
  // with the same operator.
  for (auto c = source.rbegin(); c != source.rend(); ++c)
    if (c->status == kSf2Valid && c->op >= 0 && c->op < kSf2OperatorCount) byOp[static_cast<std::size_t>(c->op)] = &*c;
  for (Sf2Generator& t : target) {
    if (t.status != kSf2Valid) continue;
    const Sf2Generator* s = nullptr;
    if (t.op >= 0 && t.op < kSf2OperatorCount) {
      s = byOp[static_cast<std::size_t>(t.op)];
    } else {
      for (const Sf2Generator& c : source)
        if (c.status == kSf2Valid && c.op == t.op) {
          s = &c;
          break;
        }
    }
    // The target decides which operators exist: one found only in the source is dropped.
    if (s == nullptr) continue;
    if (mode == 'R') {
      // Only an entry numbered -1 is filled. It takes over the source's number, so once it carries
      // a real one a later 'R' merge leaves it alone.
      if (t.number == -1) {
        t.number = s->number;
        t.status = s->status;
        t.amount = s->amount;
        t.amount2 = s->amount2;
      }
    } else if (mode == 'A') {
      MergeSf2PresetEntry(t, *s);
    }
  }
  if (clamp == 1) ClampSf2Generators(target, clampLevel);
  return InitResultRecord();
}

ResultRecord MakeSf2PresetLevelTable(CallContext& ctx, const Sf2Bank& bank, int preset, int instrument, int presetZone,
                              Sf2GeneratorList& out, bool& adds) {
  adds = false;
  std::span<const Sf2Zone> zones;
  ResultRecord r = GetSf2OwnerZones(ctx, bank, 'P', preset, zones);
  // A preset without zones is no error: out stays as it came and adds is false.
  if (!r.ok() || zones.empty()) return r;
  const Sf2Zone* pg = Sf2GlobalZoneOf(zones);
  Sf2GeneratorList pgTable;
  if (pg != nullptr && !(r = GetSf2ZoneGenerators(ctx, pgTable, bank, pg->number, 'P', 'I', 1)).ok()) return r;
  const Sf2Zone* pz = nullptr;
  if (instrument != -1) {
    if (!(r = FindSf2LinkingPresetZone(ctx, bank, zones, instrument, presetZone, &pz)).ok()) return r;
    if (pz != nullptr && !(r = GetSf2ZoneGenerators(ctx, out, bank, pz->number, 'P', 'I', 1)).ok()) return r;
  }
  // The linking zone goes before the global zone, which only fills its entries numbered -1.
  if (pg != nullptr && pz != nullptr)
    (void)MergeSf2Generators(ctx, out, pgTable, 'R', 1, 0);
  else if (pg != nullptr)
    out = std::move(pgTable);
  adds = pg != nullptr || pz != nullptr;
  return r;
}

ResultRecord FillSf2ZoneFromInstrumentGlobal(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorList& table, int zone,
                                             int instrument, Sf2GeneratorList& global) {
  std::span<const Sf2Zone> zones;
  if (ResultRecord r = GetSf2OwnerZones(ctx, bank, 'I', instrument, zones); !r.ok()) return r;
  const Sf2Zone* g = Sf2GlobalZoneOf(zones);
  // The global zone is not merged into itself. In that case, and without a global zone, the global
  // list is left as the caller passed it.
  if (g != nullptr && g->number != zone) {
    if (ResultRecord r = GetSf2ZoneGenerators(ctx, global, bank, g->number, 'I', 'I', 1); !r.ok()) return r;
    (void)MergeSf2Generators(ctx, table, global, 'R', 1);
  }
  return InitResultRecord();
}

ResultRecord FillSf2ZoneFromPresetGlobal(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorList& table, int zone,
                                         int preset) {
  std::span<const Sf2Zone> zones;
  if (ResultRecord r = GetSf2OwnerZones(ctx, bank, 'P', preset, zones); !r.ok()) return r;
  const Sf2Zone* pg = Sf2GlobalZoneOf(zones);
  if (pg != nullptr) {
    Sf2GeneratorList pgTable;
    if (ResultRecord r = GetSf2ZoneGenerators(ctx, pgTable, bank, pg->number, 'P', 'I', 1); !r.ok()) return r;
    if (pg->number != zone) (void)MergeSf2Generators(ctx, table, pgTable, 'R', 1, 0);
  }
  return InitResultRecord();
}

ResultRecord MakeSf2ZoneGenerators(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorList& table,
                                   const Sf2ZoneQuestion& asked) {
  ResultRecord r = GetSf2ZoneGenerators(ctx, table, bank, asked.zone, asked.level, 'I', 1);
  if (!r.ok()) return r;
  if (asked.level == 'I' && asked.instrument != -1 && asked.apply == 1) {
    Sf2GeneratorList global;
    if (!(r = FillSf2ZoneFromInstrumentGlobal(ctx, bank, table, asked.zone, asked.instrument, global)).ok()) return r;
  }
  // The preset level goes on after the instrument's global zone, since 'R' copies the source's
  // amount over an entry still numbered -1 and would wipe out what had been added.
  if (asked.preset != -1 && asked.apply == 1 && asked.level == 'I') {
    Sf2GeneratorList presetLevel;
    bool adds = false;
    if (!(r = MakeSf2PresetLevelTable(ctx, bank, asked.preset, asked.instrument, asked.presetZone, presetLevel, adds))
             .ok())
      return r;
    if (adds) (void)MergeSf2Generators(ctx, table, presetLevel, 'A', 1, 1);
  } else if (asked.preset != -1 && asked.apply == 1) {
    // At preset level nothing is added: the preset's own global zone fills the gaps.
    if (!(r = FillSf2ZoneFromPresetGlobal(ctx, bank, table, asked.zone, asked.preset)).ok()) return r;
  }
  return InitResultRecord();
}

// Made once: every zone's list is compared with them.
const Sf2ModulatorList& Sf2DefaultModulators(CallContext& ctx) {
  struct Default {
    std::uint16_t source;
    int destination;
    int amount;
    std::uint16_t amountSource;
  };
  static constexpr Default kDefaults[] = {
      {0x0502, 48, 960, 0},    {0x0102, 8, -2400, 0x0D02}, {0x000D, 6, 50, 0},    {0x0081, 6, 50, 0},
      {0x0587, 48, 960, 0},    {0x028A, 17, 1000, 0},      {0x058B, 48, 960, 0},  {0x00DB, 16, 200, 0},
      {0x00DD, 15, 200, 0},    {0x020E, 52, 12700, 0x0010}};
  // ctx is used only while the first call builds the list; later calls get the same list back
  // whatever ctx they hand in.
  static const Sf2ModulatorList kList = [&ctx] {
    Sf2ModulatorList list;
    for (const Default& d : kDefaults) {
      Sf2Modulator m = NewSf2Modulator(ctx);
      // The number -1 marks a default, which an 'R' merge may replace.
      m.number = -1;
      m.status = kSf2Valid;
      ParseSf2ModSource(ctx, m.source, static_cast<std::uint8_t>(d.source & 0xFF),
                        static_cast<std::uint8_t>(d.source >> 8), 0);
      if (d.amountSource != 0) {
        ParseSf2ModSource(ctx, m.amountSource, static_cast<std::uint8_t>(d.amountSource & 0xFF),
                          static_cast<std::uint8_t>(d.amountSource >> 8), 1);
      } else {
        m.amountSource = Sf2ModSource{};
      }
      m.destination = static_cast<std::uint16_t>(d.destination);
      m.amount = d.amount;
      m.transform = Sf2ModSource{};
      m.transform.index = 0;
      m.transform.curve = m.transform.polarity = m.transform.direction = m.transform.midiCc = -1;
      list.push_back(m);
    }
    return list;
  }();
  return kList;
}

ResultRecord BuildSf2DefaultModulators(CallContext& ctx, Sf2ModulatorList& list) {
  list = Sf2DefaultModulators(ctx);
  return InitResultRecord();
}

ResultRecord GetSf2ZoneModulators(CallContext& ctx, Sf2ModulatorList& list, const Sf2Bank& bank, int* count,
                                  int zone, char level, char form, int repair) {
  const bool preset = level == 'P';
  // Cleared before the first check, so an error return leaves an empty list and a count of 0.
  list.clear();
  if (count != nullptr) *count = 0;
  const Sf2Zone* z = FindSf2RecordByNumber(Sf2ZonesOf(bank, level), zone);
  if (z == nullptr)
    return MakeResult(829, 'E', Format(preset ? "Inconsistency error. Preset zone %d not found."
                                              : "Inconsistency error. Instrument zone %d not found.",
                                       zone));
  if (z->status != kSf2Valid) return MakeResult(830, 'E', "It is not possible to show details of an invalid zone.");
  const Sf2ModulatorList& mods = Sf2ModulatorsOf(bank, level);
  // Room for the zone's own and the defaults at once: every zone of a
  // translation makes such a list.
  list.reserve(std::min(static_cast<std::size_t>(std::max(z->modulatorCount, 0)), mods.size()) +
               (level == 'I' ? Sf2DefaultModulators(ctx).size() : 0));
  // A count of 0 skips the lookup, so firstModulator may then hold any number.
  if (z->modulatorCount != 0) {
    const std::ptrdiff_t first = FindSf2RecordIndex(mods, z->firstModulator);
    if (first < 0)
      return MakeResult(831, 'E', Format(preset ? "Inconsistency error. Preset modulator %d not found."
                                                : "Inconsistency error. Instrument modulator %d not found.",
                                         z->firstModulator));
    const std::size_t end = std::min(mods.size(), static_cast<std::size_t>(first) +
                                                      static_cast<std::size_t>(std::max(z->modulatorCount, 0)));
    for (std::size_t i = static_cast<std::size_t>(first); i < end; ++i) {
      const Sf2Modulator& m = mods[i];
      // A repeated valid modulator overwrites the earlier one in its place; an invalid one is
      // appended beside it.
      auto same = std::find_if(list.begin(), list.end(), [&](const Sf2Modulator& o) { return SameInZone(o, m); });
      if (same != list.end() && m.status == kSf2Valid) {
        *same = m;
      } else {
        list.push_back(m);
      }
    }
  }
  const Sf2ModulatorList& defaults = Sf2DefaultModulators(ctx);
  // Preset zones get no defaults, because their amounts are added later: a default of 960 would
  // otherwise count twice, as 1920.
  if (level == 'I') {
    const std::size_t own = list.size();
    for (const Sf2Modulator& d : defaults) {
      // Any own entry keeps its default out, even an invalid one, which the repair below can turn
      // into that default.
      const bool present = std::any_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(own),
                                       [&](const Sf2Modulator& o) { return SameInZone(o, d); });
      if (!present) list.push_back(d);
    }
  }
  // The repair changes only entries that are not valid: most lists have none.
  const bool anyInvalid =
      std::any_of(list.begin(), list.end(), [](const Sf2Modulator& m) { return m.status != kSf2Valid; });
  if (!list.empty() && repair == 1 && anyInvalid) {
    // Invalid entries that match a default are replaced by it first but keep their number, so an
    // 'R' merge still treats them as the zone's own. What is out of range after that is clamped
    // and made valid. Run the other way round, an entry that matches a default would keep its
    // clamped amount instead of the default's. Entries invalid for other reasons stay so.
    for (const Sf2Modulator& d : defaults) {
      auto same = std::find_if(list.begin(), list.end(), [&](const Sf2Modulator& o) { return SameInZone(o, d); });
      if (same != list.end() && same->status != kSf2Valid) {
        const int number = same->number;
        *same = d;
        same->number = number;
      }
    }
    for (Sf2Modulator& m : list)
      if (m.status == kSf2ModulatorOutOfRange) {
        ClampModulator(ctx, m, Sf2RuleLevel(level));
        m.status = kSf2Valid;
      }
  }
  // Unit conversion comes last, since the repair above works on raw amounts; entries still invalid
  // are not converted.
  if (!list.empty() && form == 'E')
    for (Sf2Modulator& m : list)
      if (m.status == kSf2Valid) (void)ConvertSf2ModulatorToUnits(ctx, m);
  if (count != nullptr) *count = static_cast<int>(list.size());
  return InitResultRecord();
}

ResultRecord MergeSf2Modulators(CallContext& ctx, Sf2ModulatorList& target, const Sf2ModulatorList& source,
                                char mode, int clamp, int append, int* any) {
  // An append of 1 compares each valid source entry with the target, while any other value pushes
  // the valid ones on without comparing. With append 1, *any is therefore 1 even for an empty
  // source; with 0 it becomes 1 only if something was added.
  int found = append;
  for (const Sf2Modulator& s : source) {
    if (s.status != kSf2Valid) continue;
    found = 1;
    if (append != 1) {
      target.push_back(s);
      continue;
    }
    auto same = std::find_if(target.begin(), target.end(),
                             [&](const Sf2Modulator& t) { return t.status == kSf2Valid && SameAcrossZones(t, s); });
    if (same == target.end()) {
      target.push_back(s);
    } else if (mode == 'R') {
      // A numbered entry belongs to a zone already merged in and is kept; a default is replaced
      // whole, number included.
      if (same->number == -1) *same = s;
    } else if (mode == 'A') {
      same->amount += s.amount;
    }
  }
  // Runs over the whole target, so that sums made above are brought back into range.
  if (clamp == 1)
    for (Sf2Modulator& t : target) ClampModulator(ctx, t, 1);
  if (any != nullptr) *any = found;
  return InitResultRecord();
}

ResultRecord MakeSf2PresetLevelModulators(CallContext& ctx, const Sf2Bank& bank, int preset, int instrument,
                                          int presetZone, Sf2ModulatorList& presetLevel) {
  std::span<const Sf2Zone> zones;
  ResultRecord r = GetSf2OwnerZones(ctx, bank, 'P', preset, zones);
  if (!r.ok() || zones.empty()) return r;
  const Sf2Zone* pg = Sf2GlobalZoneOf(zones);
  Sf2ModulatorList pgList;
  if (pg != nullptr && !(r = GetSf2ZoneModulators(ctx, pgList, bank, nullptr, pg->number, 'P', 'I', 1)).ok())
    return r;
  const Sf2Zone* pz = nullptr;
  Sf2ModulatorList pzList;
  if (instrument != -1) {
    if (!(r = FindSf2LinkingPresetZone(ctx, bank, zones, instrument, presetZone, &pz)).ok()) return r;
    if (pz != nullptr && !(r = GetSf2ZoneModulators(ctx, pzList, bank, nullptr, pz->number, 'P', 'I', 1)).ok())
      return r;
  }
  if (pg != nullptr && pz != nullptr) {
    // With an empty zone list there is nothing to compare with, so the global zone's valid entries
    // are pushed straight on.
    if (!pgList.empty()) (void)MergeSf2Modulators(ctx, pzList, pgList, 'R', 1, pzList.empty() ? 0 : 1, nullptr);
    presetLevel = std::move(pzList);
  } else if (pg != nullptr) {
    presetLevel = std::move(pgList);
  } else if (pz != nullptr) {
    presetLevel = std::move(pzList);
  }
  return r;
}

// Whether the zone's whole list is the one kept for the zones without
// modulators of their own (bareZoneModulators).
ResultRecord FillSf2ZoneModulatorsFromGlobal(CallContext& ctx, const Sf2Bank& bank, Sf2ModulatorList& list, int zone,
                                            int instrument) {
  std::span<const Sf2Zone> zones;
  if (ResultRecord r = GetSf2OwnerZones(ctx, bank, 'I', instrument, zones); !r.ok()) return r;
  const Sf2Zone* g = Sf2GlobalZoneOf(zones);
  // Fills the list from the instrument's global zone, and changes nothing when there is none or
  // when the zone asked about is that global zone.
  if (g != nullptr && g->number != zone) {
    Sf2ModulatorList global;
    if (ResultRecord r = GetSf2ZoneModulators(ctx, global, bank, nullptr, g->number, 'I', 'I', 1); !r.ok()) return r;
    if (!global.empty()) (void)MergeSf2Modulators(ctx, list, global, 'R', 1, 1, nullptr);
  }
  return InitResultRecord();
}

ResultRecord MakeSf2ZoneModulators(CallContext& ctx, const Sf2Bank& bank, Sf2ModulatorList& list,
                                   const Sf2ZoneQuestion& asked) {
  // The list is read at instrument level whatever asked.level says.
  ResultRecord r = GetSf2ZoneModulators(ctx, list, bank, nullptr, asked.zone, 'I', 'I', 1);
  if (!r.ok()) return r;
  if (asked.instrument != -1 && asked.apply == 1 &&
      !(r = FillSf2ZoneModulatorsFromGlobal(ctx, bank, list, asked.zone, asked.instrument)).ok())
    return r;
  // Filling first and adding second matters. A default of 960 that the global zone sets to 600 and
  // the preset changes by -100 ends at 500 before the clamp. Added first, it would be 860 and
  // still numbered -1, so the fill would set it to 600 and lose the preset's share.
  if (asked.preset != -1 && asked.apply == 1) {
    Sf2ModulatorList presetLevel;
    if (!(r = MakeSf2PresetLevelModulators(ctx, bank, asked.preset, asked.instrument, asked.presetZone, presetLevel))
             .ok())
      return r;
    if (!presetLevel.empty()) (void)MergeSf2Modulators(ctx, list, presetLevel, 'A', 1, 1, nullptr);
  }
  return InitResultRecord();
}


} // namespace qorv
