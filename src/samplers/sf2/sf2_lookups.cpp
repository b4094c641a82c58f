/*
 * Follows the numbered links of a bank in memory: from a preset or instrument to its zones, from a
 * zone to its generators, and from there to the linked sample or instrument. Level 'P' picks the
 * preset lists and any other level the instrument lists. A zone's own generators are laid over a
 * table of defaults that is built once per level and then shared, so it must not be changed
 * through callers. Pointers and spans handed out point into the bank's lists and last only as long
 * as those lists stay unchanged. The last functions compare two records by content and by number.
 */
#include "samplers/sf2/sf2_lookups.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "base/format.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_units.h"

namespace qorv {

const Sf2ZoneList& Sf2ZonesOf(const Sf2Bank& bank, char level) {
  return level == 'P' ? bank.presetZones : bank.instrumentZones;
}
const Sf2GeneratorList& Sf2GeneratorsOf(const Sf2Bank& bank, char level) {
  return level == 'P' ? bank.presetGenerators : bank.instrumentGenerators;
}
const Sf2ModulatorList& Sf2ModulatorsOf(const Sf2Bank& bank, char level) {
  return level == 'P' ? bank.presetModulators : bank.instrumentModulators;
}

ResultRecord FindSf2Sample(CallContext& ctx, const Sf2SampleList& samples, int number, Sf2Sample& out) {
  ResultRecord r = InitResultRecord();
  if (const Sf2Sample* found = Sf2SampleNumbered(ctx, samples, number, r)) out = *found;
  return r;
}

// Writes r only on failure, so the caller has to start it as a success, as FindSf2Sample does.
const Sf2Sample* Sf2SampleNumbered(CallContext&, const Sf2SampleList& samples, int number, ResultRecord& r) {
  const Sf2Sample* found = FindSf2RecordByNumber(samples, number);
  if (found == nullptr) r = MakeResult(894, 'E', Format("Sample %d not found in sample list.", number));
  return found;
}

const Sf2Generator* FindSf2GeneratorEntry(CallContext&, const Sf2GeneratorList& table, int op) {
  // A generator table holds operator n at position n.
  if (op >= 0 && static_cast<std::size_t>(op) < table.size() && table[static_cast<std::size_t>(op)].op == op)
    return &table[static_cast<std::size_t>(op)];
  // Lists in another order, such as a zone's own entries, are scanned instead. The first match
  // wins here, while the zone look-ups below take the last.
  for (const Sf2Generator& g : table)
    if (g.op == op) return &g;
  return nullptr;
}

ResultRecord FindSf2Generator(CallContext& ctx, const Sf2GeneratorList& table, int op, Sf2Generator& out) {
  const Sf2Generator* found = FindSf2GeneratorEntry(ctx, table, op);
  if (found == nullptr)
    return MakeResult(886, 'E',
                      Format("Inconsistency error. Generator type %d has not been found in generator list.", op));
  out = *found;
  return InitResultRecord();
}

namespace {

// A table of bare entries, numbered by operator: what a failed look-up leaves.
void BareTable(Sf2GeneratorList& table) {
  table.assign(kSf2OperatorCount, Sf2Generator{});
  // The number at its own position is what lets FindSf2GeneratorEntry hit an operator directly,
  // without a scan.
  for (int op = 0; op < kSf2OperatorCount; ++op) table[static_cast<std::size_t>(op)].op = op;
}

} // namespace

const Sf2GeneratorList& Sf2DefaultGeneratorTable(CallContext& ctx, int rules) {
  auto build = [&ctx](int level) {
    Sf2GeneratorList table;
    BareTable(table);
    for (Sf2Generator& e : table) (void)ApplySf2GeneratorRules(ctx, e, nullptr, RuleDefault, level); // never fails
    return table;
  };
  // Both tables are made during the first call, whichever level it asks for and with that call's
  // ctx. Initialisation of local statics runs once even when several threads arrive together.
  static const Sf2GeneratorList kPreset = build(0);
  static const Sf2GeneratorList kInstrument = build(1);
  return rules == 0 ? kPreset : kInstrument;
}

namespace {

// A valid zone's own generators, or the failure of finding them.
ResultRecord ZoneGenerators(const Sf2Bank& bank, int zone, char level, std::span<const Sf2Generator>& out) {
  const bool preset = level == 'P';
  // Cleared first, so a failure and a zone without generators both leave an empty span.
  out = {};
  const Sf2Zone* z = FindSf2RecordByNumber(Sf2ZonesOf(bank, level), zone);
  if (z == nullptr)
    return MakeResult(820, 'E', Format(preset ? "Inconsistency error. Preset zone %d not found."
                                              : "Inconsistency error. Instrument zone %d not found.",
                                       zone));
  if (z->status != kSf2Valid) return MakeResult(821, 'E', "It is not possible to show details of an invalid zone.");
  // Returns before the search below, so the first generator number of an empty zone need not exist
  // in the list.
  if (z->generatorCount == 0) return InitResultRecord();
  const Sf2GeneratorList& gens = Sf2GeneratorsOf(bank, level);
  // firstGenerator is a record number, not a position. The zone's entries are the ones that follow
  // from the position found here.
  const std::ptrdiff_t first = FindSf2RecordIndex(gens, z->firstGenerator);
  if (first < 0)
    return MakeResult(822, 'E', Format(preset ? "Inconsistency error. Preset generator %d not found."
                                              : "Inconsistency error. Instrument generator %d not found.",
                                       z->firstGenerator));
  // A count that runs past the list is cut at its end, and a negative one counts as 0. With first
  // 10, count 5 and 12 generators in the list, end is 12 and the zone gets two entries.
  const std::size_t end = std::min(gens.size(), static_cast<std::size_t>(first) +
                                                    static_cast<std::size_t>(std::max(z->generatorCount, 0)));
  out = std::span<const Sf2Generator>(gens.data() + first, end - static_cast<std::size_t>(first));
  return InitResultRecord();
}

// The entry a zone's table holds for a link operator, without the table:
// the later of two with the operator, number -1 when there is none.
ResultRecord ZoneLinkGenerator(Sf2Generator& out, const Sf2Bank& bank, int zone, char level, int op) {
  out = Sf2Generator{};
  std::span<const Sf2Generator> own;
  ResultRecord r = ZoneGenerators(bank, zone, level, own);
  if (!r.ok()) return r;
  // Walked from the end: the link is a zone's last entry but in a damaged bank.
  for (auto g = own.rbegin(); g != own.rend(); ++g)
    if (g->status != kSf2GeneratorUnknown && g->op == op) {
      out = *g;
      break;
    }
  return r;
}

} // namespace

// Copies the defaults, overwrites them with the zone's own entries, then clamps (clamp 1) and
// converts to units (form 'E') the whole table.
ResultRecord GetSf2ZoneGenerators(CallContext& ctx, Sf2GeneratorList& table, const Sf2Bank& bank, int zone,
                                  char level, char form, int clamp) {
  std::span<const Sf2Generator> own;
  ResultRecord r = ZoneGenerators(bank, zone, level, own);
  if (!r.ok()) {
    // Even after a failure the table has an entry for each operator at its position, so code that
    // indexes it by operator stays within bounds.
    BareTable(table);
    return r;
  }
  const int rules = Sf2RuleLevel(level);
  table = Sf2DefaultGeneratorTable(ctx, rules);
  for (const Sf2Generator& g : own) {
    // The range test has to come before the indexing, since op is the position written to.
    if (g.status == kSf2GeneratorUnknown || g.op < 0 || g.op >= kSf2OperatorCount) continue;
    Sf2Generator& e = table[static_cast<std::size_t>(g.op)];
    // A later entry replaces an earlier one with the same operator, so the last one in the zone
    // counts. The single-entry look-ups walk backwards to give the same answer.
    e = g;
    // An entry standing for the default reads as the default.
    if (e.number == -1) (void)ApplySf2GeneratorRules(ctx, e, nullptr, RuleDefault, rules); // never fails
  }
  if (clamp == 1 || form == 'E')
    for (Sf2Generator& e : table) {
      // Clamping comes before the conversion, so that the units are made from an amount already in
      // range. The loop covers entries the zone does not set, so a default that is out of range is
      // clamped too.
      if (clamp == 1 && e.status == kSf2GeneratorOutOfRange) ClampSf2Generator(e, rules);
      if (form == 'E') (void)ConvertSf2GeneratorToUnits(ctx, e, level); // never fails
    }
  return InitResultRecord();
}

namespace {

// The operators whose default entry is out of range (status 2), which the
// clamp of a zone's table brings into range.
std::uint64_t DefaultsOutOfRange(CallContext& ctx, int rules) {
  // Built once for both levels, bit n standing for operator n. The limit of 64 in the loop keeps
  // the shift within the width of the mask.
  static const std::array<std::uint64_t, 2> kMasks = [&ctx] {
    std::array<std::uint64_t, 2> masks{};
    for (const int level : {0, 1}) {
      const Sf2GeneratorList& base = Sf2DefaultGeneratorTable(ctx, level);
      for (std::size_t op = 0; op < base.size() && op < 64; ++op)
        if (base[op].status == kSf2GeneratorOutOfRange)
          masks[static_cast<std::size_t>(level)] |= std::uint64_t{1} << op;
    }
    return masks;
  }();
  return kMasks[rules == 0 ? 0 : 1];
}

} // namespace

// Gives the clamped table of GetSf2ZoneGenerators without copying the defaults. The caller must
// pass a table that already holds the unclamped defaults of this level, one entry per operator.
// `changed` marks each entry that may now differ from them, so putting back just those makes the
// table ready for another zone. On failure the table is untouched and `changed` is 0.
ResultRecord MakeSf2ZoneGeneratorsOnDefaults(CallContext& ctx, Sf2GeneratorList& table, const Sf2Bank& bank,
                                             int zone, char level, std::uint64_t& changed) {
  // `changed` has one bit per operator, so more than 64 operators would not fit.
  static_assert(kSf2OperatorCount <= 64);
  changed = 0;
  std::span<const Sf2Generator> own;
  ResultRecord r = ZoneGenerators(bank, zone, level, own);
  if (!r.ok()) return r;
  const int rules = Sf2RuleLevel(level);
  for (const Sf2Generator& g : own) {
    if (g.status == kSf2GeneratorUnknown || g.op < 0 || g.op >= kSf2OperatorCount) continue;
    Sf2Generator& e = table[static_cast<std::size_t>(g.op)];
    e = g;
    if (e.number == -1) (void)ApplySf2GeneratorRules(ctx, e, nullptr, RuleDefault, rules); // never fails
    changed |= std::uint64_t{1} << g.op;
  }
  // These defaults are altered by the clamp even when the zone does not set them, so they have to
  // be visited and reported as changed as well.
  changed |= DefaultsOutOfRange(ctx, rules);
  // Each round takes the lowest set bit and then clears it. With bits 2 and 4 set (20), the first
  // round handles operator 2, 20 & 19 leaves 16, and the second handles operator 4.
  for (std::uint64_t left = changed; left != 0; left &= left - 1) {
    Sf2Generator& e = table[static_cast<std::size_t>(std::countr_zero(left))];
    if (e.status == kSf2GeneratorOutOfRange) ClampSf2Generator(e, rules);
  }
  return r;
}

// Reads a few operators without making the whole table, with the results GetSf2ZoneGenerators
// would give in a form other than 'E'. entries[k] answers ops[k]; when the spans differ in length,
// the surplus is ignored. A failure partway leaves the entries before it already written.
ResultRecord GetSf2ZoneGeneratorEntries(CallContext& ctx, const Sf2Bank& bank, int zone, char level, int clamp,
                                        std::span<const int> ops, std::span<Sf2Generator> entries) {
  std::span<const Sf2Generator> own;
  ResultRecord r = ZoneGenerators(bank, zone, level, own);
  if (!r.ok()) return r;
  const int rules = Sf2RuleLevel(level);
  const Sf2GeneratorList& base = Sf2DefaultGeneratorTable(ctx, rules);
  for (std::size_t k = 0; k < ops.size() && k < entries.size(); ++k) {
    const int op = ops[k];
    Sf2Generator& e = entries[k];
    // Where the table would not hold the operator at its place, it is made.
    if (op < 0 || op >= kSf2OperatorCount || static_cast<std::size_t>(op) >= base.size() ||
        base[static_cast<std::size_t>(op)].op != op) {
      // The full table decides here, and an operator that none of its entries carries ends with
      // failure 886.
      Sf2GeneratorList table;
      if (!(r = GetSf2ZoneGenerators(ctx, table, bank, zone, level, 'I', clamp)).ok()) return r;
      if (!(r = FindSf2Generator(ctx, table, op, e)).ok()) return r;
      continue;
    }
    // The default stands unless the zone has an entry of its own for the operator.
    e = base[static_cast<std::size_t>(op)];
    // The later of two with the operator, as the table keeps it.
    for (auto g = own.rbegin(); g != own.rend(); ++g)
      if (g->status != kSf2GeneratorUnknown && g->op == op) {
        e = *g;
        if (e.number == -1) (void)ApplySf2GeneratorRules(ctx, e, nullptr, RuleDefault, rules); // never fails
        break;
      }
    // Applies to the default as well as to the zone's own entry, as in the full table.
    if (clamp == 1 && e.status == kSf2GeneratorOutOfRange) ClampSf2Generator(e, rules);
  }
  return r;
}

// Returns a pointer into the bank, or nullptr with the reason in r: the failure of reading the
// zone, 849 when it has no sample link, or 850 when the link names no sample. r is set on each
// path, so its earlier value does not matter.
const Sf2Sample* FindSf2ZoneSample(const Sf2Bank& bank, int zone, ResultRecord& r) {
  Sf2Generator id;
  if (!(r = ZoneLinkGenerator(id, bank, zone, 'I', kSf2OpSampleId)).ok()) return nullptr;
  // An entry that carries number -1 itself, standing for the default, also counts as no link.
  if (id.number == -1) {
    r = MakeResult(849, 'E', Format("Inconsistency error. No sample link found for instrument zone %d.", zone));
    return nullptr;
  }
  const Sf2Sample* s = FindSf2RecordByNumber(bank.samples, id.amount);
  if (s == nullptr)
    r = MakeResult(850, 'E', Format("Inconsistency error. No sample found for instrument zone %d.", zone));
  return s;
}

// The preset-level counterpart of FindSf2ZoneSample, with 824 for a missing link and 825 for a
// link to an instrument the bank does not hold.
const Sf2Instrument* FindSf2ZoneInstrument(const Sf2Bank& bank, int zone, ResultRecord& r) {
  Sf2Generator link;
  if (!(r = ZoneLinkGenerator(link, bank, zone, 'P', kSf2OpInstrument)).ok()) return nullptr;
  if (link.number == -1) {
    r = MakeResult(824, 'E', Format("Inconsistency error. No instrument link found for preset zone %d.", zone));
    return nullptr;
  }
  // The link's amount is matched against the instruments' numbers, not used as a position in the
  // list.
  const Sf2Instrument* i = FindSf2RecordByNumber(bank.instruments, link.amount);
  if (i == nullptr)
    r = MakeResult(825, 'E', Format("Inconsistency error. No instrument found for preset zone %d.", zone));
  return i;
}

// `out` keeps its old contents when the look-up fails, so r has to be checked before it is read.
ResultRecord GetSf2ZoneSample(CallContext&, Sf2Sample& out, const Sf2Bank& bank, int zone) {
  ResultRecord r = InitResultRecord();
  if (const Sf2Sample* s = FindSf2ZoneSample(bank, zone, r)) out = *s;
  return r;
}

ResultRecord GetSf2ZoneInstrument(CallContext&, Sf2Instrument& out, const Sf2Bank& bank, int zone) {
  ResultRecord r = InitResultRecord();
  if (const Sf2Instrument* i = FindSf2ZoneInstrument(bank, zone, r)) out = *i;
  return r;
}

// Answers 0 with the owner's zones, which may be none, 1 when no owner has this number, and 2 when
// its first zone is not in the list. `zones` is empty for 1 and 2.
int Sf2OwnerZones(const Sf2Bank& bank, char level, int owner, std::span<const Sf2Zone>& zones) {
  zones = {};
  int first = 0;
  int count = 0;
  if (level == 'P') {
    const Sf2Preset* p = FindSf2RecordByNumber(bank.presets, owner);
    if (p == nullptr) return 1;
    first = p->firstZone;
    count = p->zoneCount;
  } else {
    const Sf2Instrument* i = FindSf2RecordByNumber(bank.instruments, owner);
    if (i == nullptr) return 1;
    first = i->firstZone;
    count = i->zoneCount;
  }
  // An owner without zones succeeds here, before its first zone number is looked up.
  if (count <= 0) return 0;
  const Sf2ZoneList& list = Sf2ZonesOf(bank, level);
  const std::ptrdiff_t at = FindSf2RecordIndex(list, first);
  if (at < 0) return 2;
  // A zone count reaching past the list is cut at its end, so the span can be shorter than the
  // owner's count.
  const std::size_t end = std::min(list.size(), static_cast<std::size_t>(at) + static_cast<std::size_t>(count));
  zones = std::span<const Sf2Zone>(list.data() + at, end - static_cast<std::size_t>(at));
  return 0;
}

// Turns the answers 1 and 2 of Sf2OwnerZones into failures under the codes the caller passes, so
// that different callers can report the same fault under their own numbers.
ResultRecord FindSf2OwnerZones(const Sf2Bank& bank, char level, int owner, std::int32_t ownerCode,
                               std::int32_t bagCode, std::span<const Sf2Zone>& zones) {
  const bool preset = level == 'P';
  const int found = Sf2OwnerZones(bank, level, owner, zones);
  if (found == 1)
    return MakeResult(ownerCode, 'E', Format(preset ? "Inconsistency error. Preset %d not found."
                                                    : "Inconsistency error. Instrument %d not found.",
                                             owner));
  if (found == 2) {
    // The owner is looked up again only for the message. It cannot be null here, because answer 2
    // is given only after the owner was found.
    const int first = preset ? FindSf2RecordByNumber(bank.presets, owner)->firstZone
                             : FindSf2RecordByNumber(bank.instruments, owner)->firstZone;
    return MakeResult(bagCode, 'E', Format(preset ? "Inconsistency error. Preset bag %d not found."
                                                  : "Inconsistency error. Instrument bag %d not found.",
                                           first));
  }
  return InitResultRecord();
}

ResultRecord CollectSf2Zones(CallContext&, Sf2ZoneList& out, int* count, int owner, const Sf2Bank& bank,
                             char level) {
  const bool preset = level == 'P';
  out.clear();
  if (count != nullptr) *count = 0;
  // When the header counts no zones at this level, the result is an empty list and a success, even
  // for an owner number that does not exist.
  if ((preset ? bank.header.presetZoneCount : bank.header.instrumentZoneCount) == 0) return InitResultRecord();
  std::span<const Sf2Zone> zones;
  ResultRecord r = FindSf2OwnerZones(bank, level, owner, 887, 888, zones);
  if (!r.ok()) return r;
  // The zones are copied, so the list stays usable when the bank changes or goes away.
  out.assign(zones.begin(), zones.end());
  if (count != nullptr) *count = static_cast<int>(out.size());
  return InitResultRecord();
}

// Result 2 is a pair of linked sides with matching data and 3 such a pair whose data differ.
// Result 1 is the same sample given twice, 4 the same sample by identity but with another status,
// rate, root key, correction or ROM flag, and 0 anything else.
ResultRecord CheckSf2StereoPair(CallContext&, const Sf2Sample& a, const Sf2Sample& b, int* result) {
  auto loop = [](const Sf2Sample& s) { return static_cast<std::int64_t>(s.loopEnd) - s.loopStart; };
  // Lengths are compared rather than positions, because the two sides occupy different stretches
  // of the sample data: 0 to 1000 and 1046 to 2046 match with 1000 each.
  const bool equal = a.status == b.status && a.end - a.start == b.end - b.start && loop(a) == loop(b) &&
                     a.rate == b.rate &&
                     a.rootKey == b.rootKey && a.correction == b.correction && a.romFlag == b.romFlag;
  const bool sides = (a.sampleType == 2 && b.sampleType == 3) || (a.sampleType == 3 && b.sampleType == 2);
  int out = 0;
  // Both links must point at each other; a link in one direction only does not make a pair.
  if (sides && a.link == b.number && b.link == a.number) {
    out = equal ? 2 : 3;
  } else if (a.number == b.number && a.sampleType == b.sampleType && a.link == b.link && a.name == b.name &&
             a.start == b.start && a.end == b.end && a.loopStart == b.loopStart && a.loopEnd == b.loopEnd) {
    out = equal ? 1 : 4;
  }
  if (result != nullptr) *result = out;
  return InitResultRecord();
}

// Adds one for equal contents and one for equal numbers: 2 when both agree, 0 when neither does,
// and 1 when just one of them does. A null result pointer is accepted.
ResultRecord CompareSf2Generators(CallContext&, const Sf2Generator& a, const Sf2Generator& b, int* result) {
  const int same = a.status == b.status && a.op == b.op && a.amount == b.amount && a.amount2 == b.amount2;
  if (result != nullptr) *result = same + (a.number == b.number ? 1 : 0);
  return InitResultRecord();
}

namespace {
// Only the status and the two raw values decide; a difference in another field of the source does
// not count.
bool SameSource(const Sf2ModSource& a, const Sf2ModSource& b) {
  return a.status == b.status && a.rawLow == b.rawLow && a.rawHigh == b.rawHigh;
}
} // namespace

// Scores as CompareSf2Generators does. The contents are equal only if both sources and the
// transform match too.
ResultRecord CompareSf2Modulators(CallContext&, const Sf2Modulator& a, const Sf2Modulator& b, int* result) {
  const int same = a.status == b.status && a.destination == b.destination && a.amount == b.amount &&
                   SameSource(a.source, b.source) && SameSource(a.amountSource, b.amountSource) &&
                   SameSource(a.transform, b.transform);
  if (result != nullptr) *result = same + (a.number == b.number ? 1 : 0);
  return InitResultRecord();
}

} // namespace qorv
