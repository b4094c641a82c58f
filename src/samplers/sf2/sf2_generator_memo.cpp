#include "samplers/sf2/sf2_generator_memo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "platform/work_spread.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_units.h"

namespace qorv {
namespace {

// Entries are compared field by field, the value bit for bit, as a copy
// keeps them. (Not as whole words: the entry has padding, and a table just
// written field by field stalls a read of whole words.)
bool SameEntry(const Sf2Generator& a, const Sf2Generator& b) {
  return a.number == b.number && a.status == b.status && a.op == b.op && a.amount == b.amount &&
         a.amount2 == b.amount2 && std::bit_cast<std::uint64_t>(a.value) == std::bit_cast<std::uint64_t>(b.value);
}

constexpr std::size_t kMarkedEntries = 64;

// The clamp bounds of every operator at both rule levels, read once: the
// parts and the entries read from them clamp an entry at a time.
using ClampBoundsTable = std::array<std::array<Sf2ClampBounds, kSf2OperatorCount>, 2>;
const ClampBoundsTable kClampBounds = [] {
  ClampBoundsTable bounds{};
  for (const int level : {0, 1})
    for (int op = 0; op < kSf2OperatorCount; ++op)
      bounds[static_cast<std::size_t>(level)][static_cast<std::size_t>(op)] = Sf2ClampBoundsOf(op, level);
  return bounds;
}();

// ClampSf2Generators of one entry at rule level 0 or 1, worked out in place
// (a call per entry, and a read of the entry just written by it, cost more
// than the clamp).
inline void ClampEntry(Sf2Generator& g, int level) {
  if (g.op < 0 || g.op >= kSf2OperatorCount) {
    g.status = kSf2GeneratorUnknown;
    g.amount = 0;
    g.amount2 = 0;
    return;
  }
  const Sf2ClampBounds& b = kClampBounds[level == 0 ? 0 : 1][static_cast<std::size_t>(g.op)];
  g.amount = b.Amount(g.amount);
  g.amount2 = b.Amount2(g.amount2);
  g.status = b.status;
}

// The base a kept table differs from: the defaults of a rule level (0, 1),
// or (kClampedRules) the instrument level's clamped at that level, as a
// zone's own part is kept for adding a preset's part to.
constexpr int kClampedRules = 2;
// The three bases found once: every entry read from a kept table asks for one.
const Sf2GeneratorList& KeptBase(CallContext& ctx, int rules) {
  static const std::array<const Sf2GeneratorList*, 3> kBases = [&ctx] {
    static const Sf2GeneratorList kClamped = [&ctx] {
      Sf2GeneratorList table = Sf2DefaultGeneratorTable(ctx, 1);
      ClampSf2Generators(table, 1);
      return table;
    }();
    return std::array<const Sf2GeneratorList*, 3>{&Sf2DefaultGeneratorTable(ctx, 0),
                                                   &Sf2DefaultGeneratorTable(ctx, 1), &kClamped};
  }();
  return *kBases[rules == kClampedRules ? 2 : rules == 0 ? 0 : 1];
}

// The entries of a table where it differs from its base, kept at the end of
// `entries` (the memo's, or a part list's).
template <class Entries>
Sf2GeneratorMemo::KeptTable KeepTableIn(CallContext& ctx, Entries& entries, const Sf2GeneratorList& table,
                                        int rules) {
  Sf2GeneratorMemo::KeptTable kept;
  kept.first = static_cast<std::uint32_t>(entries.size());
  kept.size = static_cast<std::uint32_t>(table.size());
  kept.rules = rules;
  const Sf2GeneratorList& base = KeptBase(ctx, kept.rules);
  kept.base = base.data();
  if (table.size() > kMarkedEntries || base.size() < table.size()) {
    entries.insert(entries.end(), table.begin(), table.end());
  } else {
    for (std::size_t at = 0; at < table.size(); ++at)
      if (!SameEntry(table[at], base[at])) {
        entries.push_back(table[at]);
        kept.present |= std::uint64_t{1} << at;
      }
  }
  kept.count = static_cast<std::uint32_t>(entries.size()) - kept.first;
  return kept;
}

Sf2GeneratorMemo::KeptTable KeepTable(CallContext& ctx, Sf2GeneratorMemo& memo, const Sf2GeneratorList& table,
                                      char level) {
  return KeepTableIn(ctx, memo.entries, table, Sf2RuleLevel(level));
}

template <class Entries>
void UnpackTableFrom(CallContext& ctx, const Entries& entries, const Sf2GeneratorMemo::KeptTable& kept,
                     Sf2GeneratorList& out) {
  const auto own = entries.begin() + kept.first;
  if (kept.count == kept.size && kept.present == 0) {
    out.assign(own, own + kept.size);
    return;
  }
  const Sf2GeneratorList& base = KeptBase(ctx, kept.rules);
  out.assign(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(kept.size));
  std::size_t i = kept.first;
  for (std::uint64_t left = kept.present; left != 0; left &= left - 1)
    out[static_cast<std::size_t>(std::countr_zero(left))] = entries[i++];
}

void UnpackTable(CallContext& ctx, const Sf2GeneratorMemo& memo, const Sf2GeneratorMemo::KeptTable& kept,
                 Sf2GeneratorList& out) {
  UnpackTableFrom(ctx, memo.entries, kept, out);
}

// The set bits of a word, worked out in place: std::popcount is a library
// call where the target lacks the instruction, and every entry read asks.
constexpr std::size_t SetBits(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<std::size_t>((v * 0x0101010101010101u) >> 56);
}
static_assert(SetBits(0) == 0 && SetBits(0xF0F0) == 8 && SetBits(~std::uint64_t{0}) == 64);

template <class Entries>
const Sf2Generator& KeptEntryIn(CallContext& ctx, const Entries& entries, const Sf2GeneratorMemo::KeptTable& kept,
                                std::size_t at) {
  if (kept.count == kept.size && kept.present == 0) return entries[kept.first + at];
  const std::uint64_t bit = std::uint64_t{1} << at;
  if ((kept.present & bit) != 0) return entries[kept.first + SetBits(kept.present & (bit - 1))];
  return kept.base != nullptr ? kept.base[at] : KeptBase(ctx, kept.rules)[at];
}

Sf2Generator KeptEntry(CallContext& ctx, const Sf2GeneratorMemo& memo, const Sf2GeneratorMemo::KeptTable& kept,
                       std::size_t at) {
  return KeptEntryIn(ctx, memo.entries, kept, at);
}

const Sf2GeneratorMemo::KeptTable* MemoTable(CallContext& ctx, Sf2GeneratorMemo& memo,
                                             int zone, char level, int preset, int instrument, int apply,
                                             int presetZone, ResultRecord& r);

// The table of a zone as MakeSf2ZoneGenerators makes it, its pieces that
// the zones of an instrument share taken from the memo (made there on
// first use).
ResultRecord MemoZoneGenerators(CallContext& ctx, Sf2GeneratorMemo& memo,
                                Sf2GeneratorList& table, const Sf2ZoneQuestion& asked) {
  const Sf2Bank& bank = memo.Bank();
  const int zone = asked.zone, preset = asked.preset, instrument = asked.instrument, apply = asked.apply;
  const char level = asked.level;
  ResultRecord r = InitResultRecord();
  if (preset != -1 && apply == 1 && level == 'I' && instrument != -1) {
    // The instrument's part is the same under every preset: made once, its
    // global zone in.
    const Sf2GeneratorMemo::KeptTable* own = MemoTable(ctx, memo, zone, level, -1, instrument, apply, -1, r);
    if (own == nullptr) return r;
    UnpackTable(ctx, memo, *own, table);
  } else {
    if (!(r = GetSf2ZoneGenerators(ctx, table, bank, zone, level, 'I', 1)).ok()) return r;
    if (level == 'I' && instrument != -1 && apply == 1 &&
        !(r = FillSf2ZoneFromInstrumentGlobal(ctx, bank, table, zone, instrument, memo.globalScratch)).ok())
      return r;
  }
  if (preset != -1 && apply == 1 && level == 'I') {
    const std::array<int, 3> key{preset, instrument, asked.presetZone};
    const std::pair<bool, Sf2GeneratorList>* presetLevel = nullptr;
    if (const auto known = memo.presetLevels.find(key); known != memo.presetLevels.end()) presetLevel = &known->second;
    if (presetLevel == nullptr) {
      std::pair<bool, Sf2GeneratorList> own;
      if (!(r = MakeSf2PresetLevelTable(ctx, bank, preset, instrument, asked.presetZone, own.second, own.first)).ok())
        return r;
      presetLevel = &memo.presetLevels.emplace(key, std::move(own)).first->second;
    }
    if (presetLevel->first) (void)MergeSf2Generators(ctx, table, presetLevel->second, 'A', 1, 1);
  } else if (preset != -1 && apply == 1) {
    if (!(r = FillSf2ZoneFromPresetGlobal(ctx, bank, table, zone, preset)).ok()) return r;
  }
  return InitResultRecord();
}


// FindSf2RecordIndex for the memo's questions: where the list lies in
// number order (checked once), by the number alone.
template <class T>
std::ptrdiff_t PositionOf(const std::vector<T>& list, std::int8_t& inOrder, int number) {
  if (inOrder < 0) {
    inOrder = 1;
    for (std::size_t at = 0; at < list.size(); ++at)
      if (list[at].number != static_cast<std::int64_t>(at)) {
        inOrder = 0;
        break;
      }
  }
  if (inOrder == 1) return number >= 0 && static_cast<std::size_t>(number) < list.size() ? number : -1;
  return FindSf2RecordIndex(list, number);
}

// The number of the record at `at`, without a read of it where the list
// lies in number order.
template <class T> int NumberAt(const std::vector<T>& list, std::int8_t& inOrder, std::size_t at) {
  if (inOrder < 0) (void)PositionOf(list, inOrder, -1);
  return inOrder == 1 ? static_cast<int>(at) : list[at].number;
}

using PresetReach = Sf2GeneratorMemo::PresetReach;
using ZoneLink = Sf2GeneratorMemo::ZoneLink;

// The preset's place in the flat reach lists, made on first use; nullptr
// where they cannot answer for it.
const PresetReach* PresetReachOf(Sf2GeneratorMemo& memo, int preset) {
  const Sf2Bank& bank = memo.Bank();
  const std::ptrdiff_t at = PositionOf(bank.presets, memo.inNumberOrder[2], preset);
  if (at < 0) return nullptr;
  if (memo.presetReach.size() != bank.presets.size()) memo.presetReach.assign(bank.presets.size(), PresetReach{});
  PresetReach& reach = memo.presetReach[static_cast<std::size_t>(at)];
  if (reach.state == PresetReach::kNotMade) {
    std::span<const Sf2Zone> zones;
    reach.state = PresetReach::kSlow;
    if (Sf2OwnerZones(bank, 'P', preset, zones) != 0) return nullptr;
    if (memo.zoneLinks.size() != bank.presetZones.size()) memo.zoneLinks.assign(bank.presetZones.size(), ZoneLink{});
    reach.first = zones.empty() ? 0u : static_cast<std::uint32_t>(zones.data() - bank.presetZones.data());
    reach.count = static_cast<std::uint32_t>(zones.size());
    for (const Sf2Zone& z : zones) {
      ZoneLink& link = memo.zoneLinks[static_cast<std::size_t>(&z - bank.presetZones.data())];
      if (link.state != ZoneLink::kNotMade) continue; // a zone of two presets
      link.state = ZoneLink::kSkipped;
      if (z.status != kSf2Valid || z.isGlobal == 1) continue;
      ResultRecord r = InitResultRecord();
      const Sf2Instrument* linked = FindSf2ZoneInstrument(bank, z.number, r);
      link.state = linked != nullptr ? ZoneLink::kLinks : ZoneLink::kBroken;
      if (linked != nullptr) link.instrument = linked->number;
    }
    reach.state = PresetReach::kMade;
  }
  return reach.state == PresetReach::kMade ? &reach : nullptr;
}

// FindSf2LinkingPresetZone from the flat lists: the number of the preset zone reached
// (-2: none); false where a link on the way is broken (the slow way then
// reports it).
bool FlatReach(Sf2GeneratorMemo& memo, const PresetReach& reach, int instrument,
               int presetZone, int& reached) {
  const Sf2Bank& bank = memo.Bank();
  std::size_t first = reach.first, end = reach.first + reach.count;
  if (presetZone >= 0) {
    const std::ptrdiff_t at = PositionOf(bank.presetZones, memo.inNumberOrder[1], presetZone);
    reached = -2;
    if (at < 0 || static_cast<std::size_t>(at) < first || static_cast<std::size_t>(at) >= end) return true;
    first = static_cast<std::size_t>(at);
    end = first + 1;
  }
  for (std::size_t at = first; at < end; ++at) {
    const ZoneLink& link = memo.zoneLinks[at];
    if (link.state == ZoneLink::kSkipped) continue;
    if (link.state != ZoneLink::kLinks) return false;
    if (link.instrument == instrument) {
      reached = NumberAt(bank.presetZones, memo.inNumberOrder[1], at);
      return true;
    }
  }
  reached = -2;
  return true;
}

// The preset zone through which a question about `instrument` under
// `preset` reaches it: its number, -2 for none; false with r the failure.
bool ReachedPresetZone(CallContext& ctx, Sf2GeneratorMemo& memo, int preset, int instrument,
                       int presetZone, int& reached, ResultRecord& r) {
  const Sf2Bank& bank = memo.Bank();
  std::array<int, 4>& last = memo.lastReach;
  if (last[0] == preset && last[1] == instrument && last[2] == presetZone) {
    reached = last[3];
    return true;
  }
  if (const PresetReach* reach = PresetReachOf(memo, preset))
    if (FlatReach(memo, *reach, instrument, presetZone, reached)) {
      last = {preset, instrument, presetZone, reached};
      return true;
    }
  const std::array<int, 3> asked{preset, instrument, presetZone};
  const int* known = memo.reachedPresetZones.find(asked);
  if (known == nullptr) {
    std::span<const Sf2Zone> zones;
    const Sf2Zone* pz = nullptr;
    r = GetSf2OwnerZones(ctx, bank, 'P', preset, zones);
    if (r.ok() && !zones.empty()) r = FindSf2LinkingPresetZone(ctx, bank, zones, instrument, presetZone, &pz);
    if (!r.ok()) return false;
    known = &memo.reachedPresetZones.emplace(asked, pz != nullptr ? pz->number : -2);
  }
  reached = *known;
  return true;
}

// FindSf2LinkingPresetZone for a given preset zone, from the flat reach lists where
// they know its link (the links of a zone are its own, in whichever preset).
ResultRecord FindPresetZoneIn(CallContext& ctx, Sf2GeneratorMemo& memo,
                              std::span<const Sf2Zone> zones, int instrument, int presetZone, const Sf2Zone** out) {
  const Sf2Bank& bank = memo.Bank();
  if (presetZone >= 0 && !zones.empty() && memo.zoneLinks.size() == bank.presetZones.size()) {
    *out = nullptr;
    const std::ptrdiff_t at = PositionOf(bank.presetZones, memo.inNumberOrder[1], presetZone);
    const Sf2Zone* begin = zones.data();
    if (at < 0 || bank.presetZones.data() + at < begin || bank.presetZones.data() + at >= begin + zones.size())
      return InitResultRecord();
    const ZoneLink& link = memo.zoneLinks[static_cast<std::size_t>(at)];
    if (link.state == ZoneLink::kSkipped) return InitResultRecord();
    if (link.state == ZoneLink::kLinks) {
      if (link.instrument == instrument) *out = &bank.presetZones[static_cast<std::size_t>(at)];
      return InitResultRecord();
    }
  }
  return FindSf2LinkingPresetZone(ctx, bank, zones, instrument, presetZone, out);
}

// The memo's table for a zone, made on first use; nullptr with r the failure.
// Where the preset or the preset zone cannot weigh in, the key leaves them
// out, so that the questions that differ only there share one table.
const Sf2GeneratorMemo::KeptTable* MemoTable(CallContext& ctx, Sf2GeneratorMemo& memo,
                                             int zone, char level, int preset, int instrument, int apply,
                                             int presetZone, ResultRecord& r) {
  if (apply != 1) preset = instrument = presetZone = -1;
  int keyZone = -3;
  if (preset == -1 || level != 'I' || instrument == -1) {
    presetZone = -1;
  } else {
    // The zone asked for and the first one linking to the instrument give
    // one table when they are one zone.
    if (!ReachedPresetZone(ctx, memo, preset, instrument, presetZone, keyZone, r)) return nullptr;
    if (keyZone != -2) presetZone = keyZone;
  }
  if (keyZone == -3) keyZone = presetZone;
  const Sf2GeneratorMemo::Key key{zone, level, preset, instrument, apply, keyZone};
  if (const Sf2GeneratorMemo::KeptTable* known = memo.tables.find(key)) return known;
  if (memo.makingDepth == memo.making.size()) memo.making.emplace_back();
  Sf2GeneratorList& table = memo.making[memo.makingDepth++];
  r = MemoZoneGenerators(ctx, memo, table,
                         {.zone = zone, .level = level, .preset = preset, .instrument = instrument, .apply = apply,
                          .presetZone = presetZone});
  --memo.makingDepth;
  if (!r.ok()) return nullptr;
  return &memo.tables.emplace(key, KeepTable(ctx, memo, table, level));
}

using ZoneParts = Sf2GeneratorMemo::ZoneParts;

// The parts list that holds the part at `position`: the shared memo's where
// it made that part (it is read only then), else the memo's own.
ZoneParts& SharedOrOwn(Sf2GeneratorMemo& memo, ZoneParts Sf2GeneratorMemo::*list, std::ptrdiff_t position) {
  if (const Sf2GeneratorMemo* shared = memo.SharedParts(); shared != nullptr && position >= 0) {
    const ZoneParts& parts = shared->*list;
    if (static_cast<std::size_t>(position) < parts.slots.size() &&
        parts.slots[static_cast<std::size_t>(position)].state != ZoneParts::kNotMade)
      return const_cast<ZoneParts&>(parts); // a made slot is never written again
  }
  return memo.*list;
}

// The slot of the part at `position` of `count` (the list's room made on
// first use), or nullptr for a position the list does not have.
// `generators`: of the zones the parts are made of, for the room of their
// entries, made once instead of grown (and copied) part by part.
ZoneParts::Slot* PartSlot(ZoneParts& parts, std::ptrdiff_t position, std::size_t count, std::size_t generators) {
  if (position < 0 || static_cast<std::size_t>(position) >= count) return nullptr;
  if (parts.slots.size() != count) {
    parts.slots.assign(count, ZoneParts::Slot{});
    // About two entries kept per generator (a global zone's are kept with
    // each zone).
    parts.entries.reserve(2 * generators + 2 * count);
  }
  return &parts.slots[static_cast<std::size_t>(position)];
}

using PackedEntry = Sf2GeneratorMemo::PackedEntry;
using PartRef = Sf2GeneratorMemo::PartRef;

constexpr std::int64_t kAmountOffset = 32768;
constexpr std::int32_t kPackedStatusMost = 127; // the 7 bits of its field

// An entry packed, or false where it does not pack: its operator is its
// place, its value 0, and amount, amount2 and status fit their bits.
bool PackEntry(const Sf2Generator& e, std::size_t at, PackedEntry& out) {
  const std::int64_t amount = std::int64_t{e.amount} + kAmountOffset;
  if (e.op != static_cast<int>(at) || std::bit_cast<std::uint64_t>(e.value) != 0 || amount < 0 ||
      amount >= (std::int64_t{1} << 17) || e.amount2 < 0 || e.amount2 > 255 || e.status < 0 ||
      e.status > kPackedStatusMost)
    return false;
  out.number = e.number;
  out.fields = static_cast<std::uint32_t>(amount) | static_cast<std::uint32_t>(e.amount2) << 17 |
               static_cast<std::uint32_t>(e.status) << 25;
  return true;
}

// The fields of a packed entry, as PackEntry packs them.
inline std::int32_t PackedAmount(std::uint32_t fields) {
  return static_cast<std::int32_t>(fields & 0x1FFFFu) - static_cast<std::int32_t>(kAmountOffset);
}
inline std::int32_t PackedAmount2(std::uint32_t fields) { return static_cast<std::int32_t>(fields >> 17 & 0xFFu); }
inline std::int32_t PackedStatus(std::uint32_t fields) { return static_cast<std::int32_t>(fields >> 25); }

inline void UnpackEntry(const PackedEntry& p, std::size_t op, Sf2Generator& t) {
  t.number = p.number;
  t.status = PackedStatus(p.fields);
  t.op = static_cast<std::int32_t>(op);
  t.amount = PackedAmount(p.fields);
  t.amount2 = PackedAmount2(p.fields);
  t.value = 0.0;
}

// The part's entry at `op`, its packed one or the base's.
inline void PartEntryInto(const PartRef& part, const Sf2Generator* base, std::size_t op, Sf2Generator& t) {
  const std::uint64_t bit = std::uint64_t{1} << op;
  if ((part.present & bit) != 0)
    UnpackEntry(part.parts->entries[part.first + SetBits(part.present & (bit - 1))], op, t);
  else
    t = base[op];
}

// The bases of the parts: the defaults of the preset level (0), of the
// instrument level (1), and the instrument level's clamped at that level.
const Sf2Generator* PartBase(CallContext& ctx, int rules) { return KeptBase(ctx, rules).data(); }

// An instrument zone's part, as it is read under a preset that adds to it:
// clamped at the instrument level against the clamped defaults. Clamping
// makes equal entries equal, so only its own entries can differ from those.
void WriteClampedOwnPart(const PartRef& own, Sf2Generator* table) {
  std::size_t i = own.first;
  for (std::uint64_t left = own.present; left != 0; left &= left - 1) {
    const auto op = static_cast<std::size_t>(std::countr_zero(left));
    UnpackEntry(own.parts->entries[i++], op, table[op]);
    ClampEntry(table[op], 1);
  }
}

// A part's own entries over a table holding its base.
void WriteOwnPart(const PartRef& own, Sf2Generator* table) {
  std::size_t i = own.first;
  for (std::uint64_t left = own.present; left != 0; left &= left - 1) {
    const auto op = static_cast<std::size_t>(std::countr_zero(left));
    UnpackEntry(own.parts->entries[i++], op, table[op]);
  }
}

// The operators whose default entry at a rule level a clamp of the whole
// table changes: a part worked out at the operators its zones set clamps
// these too.
std::uint64_t DefaultsClampChanges(CallContext& ctx, int rules) {
  static const std::array<std::uint64_t, 2> kMasks = [&ctx] {
    std::array<std::uint64_t, 2> masks{};
    for (const int level : {0, 1}) {
      const Sf2GeneratorList& base = Sf2DefaultGeneratorTable(ctx, level);
      for (std::size_t op = 0; op < base.size() && op < 64; ++op) {
        Sf2Generator e = base[op];
        ClampSf2Generators(std::span<Sf2Generator>(&e, 1), level);
        if (!SameEntry(e, base[op])) masks[static_cast<std::size_t>(level)] |= std::uint64_t{1} << op;
      }
    }
    return masks;
  }();
  return kMasks[rules == 0 ? 0 : 1];
}

// The operators where a table differs from the defaults of its rule level.
std::uint64_t OffDefaults(CallContext& ctx, const Sf2GeneratorList& table, int rules) {
  const Sf2GeneratorList& base = Sf2DefaultGeneratorTable(ctx, rules);
  std::uint64_t changed = 0;
  for (std::size_t op = 0; op < table.size() && op < base.size() && op < 64; ++op)
    if (!SameEntry(table[op], base[op])) changed |= std::uint64_t{1} << op;
  return changed;
}

// The entries of a whole table in table order where it differs from its
// base, which it can only at the `changed` operators, packed at the end of
// `entries` for the slot; false (and nothing kept) where one does not pack.
bool PackChangedIn(CallContext& ctx, std::vector<PackedEntry>& entries, const Sf2GeneratorList& table,
                   std::uint64_t changed, int rules, ZoneParts::Slot& slot) {
  const Sf2GeneratorList& base = KeptBase(ctx, rules);
  const std::size_t first = entries.size();
  std::uint64_t present = 0;
  if (table.size() != static_cast<std::size_t>(kSf2OperatorCount) || base.size() != table.size() ||
      first >= (std::size_t{1} << 30) - 64)
    return false;
  for (std::uint64_t left = changed; left != 0; left &= left - 1) {
    const auto at = static_cast<std::size_t>(std::countr_zero(left));
    if (SameEntry(table[at], base[at])) continue;
    PackedEntry packed;
    if (!PackEntry(table[at], at, packed)) {
      entries.resize(first);
      return false;
    }
    entries.push_back(packed);
    present |= std::uint64_t{1} << at;
  }
  slot.first = static_cast<std::uint32_t>(first);
  slot.present = present;
  return true;
}

// The memo's table of a level's defaults, to work a part out in.
Sf2GeneratorList& CleanTable(CallContext& ctx, Sf2GeneratorMemo& memo, int rules) {
  Sf2GeneratorList& table = memo.cleanTables[rules == 0 ? 0 : 1];
  if (table.size() != static_cast<std::size_t>(kSf2OperatorCount)) table = Sf2DefaultGeneratorTable(ctx, rules);
  return table;
}

// The defaults back where a part was worked out.
void CleanUp(CallContext& ctx, Sf2GeneratorList& table, std::uint64_t changed, int rules) {
  const Sf2GeneratorList& base = Sf2DefaultGeneratorTable(ctx, rules);
  for (std::uint64_t left = changed; left != 0; left &= left - 1) {
    const auto at = static_cast<std::size_t>(std::countr_zero(left));
    table[at] = base[at];
  }
}

// A part worked out in a table holding its level's defaults but at the
// `changed` operators, finished in one pass over them. Where there is a
// `source` (the owner's global zone's table, which differs from the
// defaults at `sourceChanged` alone), it fills in the table as
// MergeSf2Generators (mode 'R', clamped at `rules`) fills in one table of a
// zone from another: an entry standing for its default takes the source's
// valid one, and the entries are clamped (only the operators where either
// differs from the defaults, or the clamp changes a default, can change).
// Then the entries off the defaults are packed as PackChangedIn packs them,
// and the defaults put back as CleanUp puts them. False (nothing kept)
// where an entry does not pack.
bool FinishPart(CallContext& ctx, Sf2GeneratorList& table, std::uint64_t changed, const Sf2GeneratorList* source,
                std::uint64_t sourceChanged, int rules, std::vector<PackedEntry>& entries, ZoneParts::Slot& slot) {
  const Sf2GeneratorList& base = KeptBase(ctx, rules);
  if (source != nullptr) changed |= sourceChanged | DefaultsClampChanges(ctx, rules);
  const std::size_t first = entries.size();
  bool packs = table.size() == static_cast<std::size_t>(kSf2OperatorCount) && base.size() == table.size() &&
               (source == nullptr || source->size() == table.size()) && first < (std::size_t{1} << 30) - 64;
  if (!packs) {
    CleanUp(ctx, table, changed, rules);
    return false;
  }
  std::uint64_t present = 0;
  for (std::uint64_t left = changed; left != 0; left &= left - 1) {
    const auto op = static_cast<std::size_t>(std::countr_zero(left));
    // Worked out in values, not in the entry: an entry written field by
    // field and read back whole stalls.
    Sf2Generator& t = table[op];
    const int entryOp = t.op;
    int number = t.number, status = t.status, amount = t.amount, amount2 = t.amount2;
    if (source != nullptr) {
      const Sf2Generator& g = (*source)[op];
      if (status == kSf2Valid && number == -1 && g.status == kSf2Valid) {
        number = g.number;
        status = g.status;
        amount = g.amount;
        amount2 = g.amount2;
      }
      if (entryOp < 0 || entryOp >= kSf2OperatorCount) {
        status = kSf2GeneratorUnknown;
        amount = amount2 = 0;
      } else {
        const Sf2ClampBounds& b = kClampBounds[rules == 0 ? 0 : 1][static_cast<std::size_t>(entryOp)];
        amount = b.Amount(amount);
        amount2 = b.Amount2(amount2);
        status = b.status;
      }
    }
    const Sf2Generator& d = base[op];
    if (packs && !(number == d.number && status == d.status && entryOp == d.op && amount == d.amount &&
                   amount2 == d.amount2 && std::bit_cast<std::uint64_t>(t.value) == std::bit_cast<std::uint64_t>(d.value))) {
      Sf2Generator e;
      e.number = number;
      e.status = status;
      e.op = entryOp;
      e.amount = amount;
      e.amount2 = amount2;
      e.value = t.value;
      PackedEntry packed;
      packs = PackEntry(e, op, packed);
      if (packs) {
        entries.push_back(packed);
        present |= std::uint64_t{1} << op;
      }
    }
    t = d;
  }
  if (!packs) {
    entries.resize(first);
    return false;
  }
  slot.first = static_cast<std::uint32_t>(first);
  slot.present = present;
  return true;
}

// An instrument zone's own part as MakeSf2ZoneGenerators makes it under no
// preset (its generators with the instrument's global zone filling in),
// kept in the slot as KeepPart keeps it, worked out at the operators the
// zone and the global zone set. The global zone's table is made once for
// the zones of an instrument in a row.
void MakeInstrumentPart(CallContext& ctx, Sf2GeneratorMemo& memo, int zone, int instrument,
                        std::vector<PackedEntry>& entries, ZoneParts::Slot& slot) {
  const Sf2Bank& bank = memo.Bank();
  Sf2GeneratorList& table = CleanTable(ctx, memo, 1);
  std::uint64_t changed = 0;
  bool made = MakeSf2ZoneGeneratorsOnDefaults(ctx, table, bank, zone, 'I', changed).ok();
  std::span<const Sf2Zone> zones;
  made = made && GetSf2OwnerZones(ctx, bank, 'I', instrument, zones).ok();
  const Sf2Zone* g = made ? Sf2GlobalZoneOf(zones) : nullptr;
  if (g != nullptr && g->number != zone) {
    if (memo.partGlobalZone != g->number) {
      memo.partGlobalZone = -1;
      made = GetSf2ZoneGenerators(ctx, memo.partGlobal, bank, g->number, 'I', 'I', 1).ok();
      if (made) {
        memo.partGlobalZone = g->number;
        memo.partGlobalChanged = OffDefaults(ctx, memo.partGlobal, 1);
      }
    }
  }
  slot.owner = instrument;
  if (made) {
    const bool fill = g != nullptr && g->number != zone;
    made = FinishPart(ctx, table, changed, fill ? &memo.partGlobal : nullptr, memo.partGlobalChanged, 1, entries, slot);
  } else {
    CleanUp(ctx, table, changed, 1);
  }
  slot.state = made ? ZoneParts::kKept : ZoneParts::kUnusable;
}

// What a preset zone (or, with `instrument` -1, the preset's global zone)
// adds, as MakeSf2PresetLevelTable makes it, kept in the slot as KeepPart keeps it,
// worked out at the operators the zones set. The preset's global zone's
// table is made once for the zones of a preset in a row.
void MakePresetPart(CallContext& ctx, Sf2GeneratorMemo& memo, int preset, int instrument,
                    int presetZone, std::vector<PackedEntry>& entries, ZoneParts::Slot& slot) {
  const Sf2Bank& bank = memo.Bank();
  slot.owner = preset;
  slot.state = ZoneParts::kUnusable;
  std::span<const Sf2Zone> zones;
  if (!GetSf2OwnerZones(ctx, bank, 'P', preset, zones).ok()) return;
  slot.state = ZoneParts::kAddsNothing;
  if (zones.empty()) return;
  const Sf2Zone* pg = Sf2GlobalZoneOf(zones);
  if (pg != nullptr && memo.partPresetGlobalZone != pg->number) {
    memo.partPresetGlobalZone = -1;
    slot.state = ZoneParts::kUnusable;
    if (!GetSf2ZoneGenerators(ctx, memo.partPresetGlobal, bank, pg->number, 'P', 'I', 1).ok()) return;
    slot.state = ZoneParts::kAddsNothing;
    memo.partPresetGlobalZone = pg->number;
    memo.partPresetGlobalChanged = OffDefaults(ctx, memo.partPresetGlobal, 0);
  }
  const Sf2Zone* pz = nullptr;
  if (instrument != -1 && !FindPresetZoneIn(ctx, memo, zones, instrument, presetZone, &pz).ok()) {
    slot.state = ZoneParts::kUnusable;
    return;
  }
  if (pz == nullptr) {
    if (pg == nullptr) return;
    slot.state = PackChangedIn(ctx, entries, memo.partPresetGlobal, memo.partPresetGlobalChanged, 0, slot)
                     ? ZoneParts::kKept
                     : ZoneParts::kUnusable;
    return;
  }
  Sf2GeneratorList& table = CleanTable(ctx, memo, 0);
  std::uint64_t changed = 0;
  const bool made = MakeSf2ZoneGeneratorsOnDefaults(ctx, table, bank, pz->number, 'P', changed).ok();
  if (!made) CleanUp(ctx, table, changed, 0);
  slot.state = made && FinishPart(ctx, table, changed, pg != nullptr ? &memo.partPresetGlobal : nullptr,
                                  memo.partPresetGlobalChanged, 0, entries, slot)
                   ? ZoneParts::kKept
                   : ZoneParts::kUnusable;
}

// An instrument zone's own part under `instrument`; false where the flat
// parts cannot answer.
bool InstrumentPart(CallContext& ctx, Sf2GeneratorMemo& memo, int zone, int instrument,
                    PartRef& own) {
  const Sf2Bank& bank = memo.Bank();
  const std::ptrdiff_t at = PositionOf(bank.instrumentZones, memo.inNumberOrder[0], zone);
  ZoneParts& parts = SharedOrOwn(memo, &Sf2GeneratorMemo::instrumentParts, at);
  ZoneParts::Slot* slot = PartSlot(parts, at, bank.instrumentZones.size(), bank.instrumentGenerators.size());
  if (slot == nullptr) return false;
  if (slot->state == ZoneParts::kNotMade) MakeInstrumentPart(ctx, memo, zone, instrument, parts.entries, *slot);
  if (slot->owner != instrument || slot->state != ZoneParts::kKept) return false;
  own = {&parts, slot->present, slot->first};
  return true;
}

// What the preset level adds under `preset` reached through preset zone
// `reached` (-2: none; `presetZone` as asked): false where the flat parts
// cannot answer, else `added` without a table when it adds nothing.
bool PresetPart(CallContext& ctx, Sf2GeneratorMemo& memo, int preset, int instrument,
                int presetZone, int reached, PartRef& added) {
  const Sf2Bank& bank = memo.Bank();
  // Through a zone, its part is its own; without one, the preset's global
  // zone alone adds, the same for every instrument.
  const std::ptrdiff_t at =
      reached >= 0 ? PositionOf(bank.presetZones, memo.inNumberOrder[1], reached)
                   : PositionOf(bank.presets, memo.inNumberOrder[2], preset);
  ZoneParts& parts = SharedOrOwn(memo, reached >= 0 ? &Sf2GeneratorMemo::presetZoneParts
                                                    : &Sf2GeneratorMemo::presetGlobalParts, at);
  ZoneParts::Slot* slot =
      PartSlot(parts, at, reached >= 0 ? bank.presetZones.size() : bank.presets.size(),
               reached >= 0 ? bank.presetGenerators.size() : 0);
  if (slot == nullptr) return false;
  if (slot->state == ZoneParts::kNotMade)
    MakePresetPart(ctx, memo, preset, instrument, reached >= 0 ? reached : presetZone, parts.entries, *slot);
  if (slot->owner != preset || slot->state == ZoneParts::kUnusable) return false;
  added = slot->state == ZoneParts::kKept ? PartRef{&parts, slot->present, slot->first} : PartRef{};
  return true;
}

// What the preset level adds to a question about `instrument` under
// `preset` (not -1) asked through `presetZone`: false where the flat parts
// cannot answer.
bool AddedPart(CallContext& ctx, Sf2GeneratorMemo& memo, int preset, int instrument,
               int presetZone, PartRef& added) {
  const auto h = (static_cast<std::uint32_t>(preset) * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(instrument) * 0x85EBCA77u) ^
                 (static_cast<std::uint32_t>(presetZone) * 0xC2B2AE3Du);
  Sf2GeneratorMemo::LastAdded& last = memo.lastAdded[(h >> 16) % Sf2GeneratorMemo::kLastAddedPlaces];
  const std::array<int, 3> asked{preset, instrument, presetZone};
  // Word by word: the array's own comparison calls memcmp, on every question.
  if (last.asked[0] == preset && last.asked[1] == instrument && last.asked[2] == presetZone) {
    added = last.added;
    return true;
  }
  int reached = -2;
  ResultRecord r = InitResultRecord();
  if (!ReachedPresetZone(ctx, memo, preset, instrument, presetZone, reached, r) ||
      !PresetPart(ctx, memo, preset, instrument, presetZone, reached, added))
    return false;
  last = {asked, added};
  return true;
}

// The parts of the table an instrument zone's question asks for: its own
// and what the preset level adds. False where the flat parts cannot answer;
// the question is then asked the slow way, which reports any failure.
bool ResolvedParts(CallContext& ctx, Sf2GeneratorMemo& memo, const Sf2ZoneQuestion& asked,
                   PartRef& own, PartRef& added) {
  if (asked.level != 'I' || asked.apply != 1 || asked.instrument == -1) return false;
  added = PartRef{};
  if (asked.preset != -1 && !AddedPart(ctx, memo, asked.preset, asked.instrument, asked.presetZone, added))
    return false;
  return InstrumentPart(ctx, memo, asked.zone, asked.instrument, own);
}

// The operators whose preset-level default changes an entry it is added to
// (the ranges, which intersect, and any default amount but 0).
std::uint64_t DefaultsAdding(CallContext& ctx) {
  static const std::uint64_t kMask = [&ctx] {
    const Sf2GeneratorList& base = Sf2DefaultGeneratorTable(ctx, 0);
    std::uint64_t mask = 0;
    for (std::size_t op = 0; op < base.size() && op < 64; ++op) {
      const Sf2Generator& s = base[op];
      const bool range = s.op == kSf2OpKeyRange || s.op == kSf2OpVelRange;
      if (s.status == kSf2Valid && Sf2PresetMergeOf(s.op) != Sf2PresetMerge::kKept && (range || s.amount != 0))
        mask |= std::uint64_t{1} << op;
    }
    return mask;
  }();
  return kMask;
}

// The operators at which adding the preset level's part can give other
// than the zone's own part clamped: its entries but at operators it may not
// set, and its defaults that change an entry (but a range default wider
// than the clamp, which the clamp cuts an entry to anyway).
std::uint64_t AddingOps(CallContext& ctx, const PartRef& added) {
  static const std::uint64_t kChanging = [&ctx] {
    const Sf2GeneratorList& base = Sf2DefaultGeneratorTable(ctx, 0);
    std::uint64_t mask = DefaultsAdding(ctx);
    for (const int op : {kSf2OpKeyRange, kSf2OpVelRange}) {
      const auto at = static_cast<std::size_t>(op);
      const Sf2ClampBounds& b = kClampBounds[1][at];
      if (at < base.size() && base[at].op == op && b.lo <= b.hi && base[at].amount <= b.lo &&
          base[at].amount2 >= b.hi2)
        mask &= ~(std::uint64_t{1} << at);
    }
    return mask;
  }();
  const std::uint64_t all = (std::uint64_t{1} << kSf2OperatorCount) - 1;
  return ((added.present & ~kSf2KeptFromPresets) | kChanging) & all;
}

// One entry of an instrument zone's table, into `t`: its own part's, with
// the preset level's added and clamped at the instrument level when that
// adds. (Worked out in place: a copy read whole after its fields were
// written one by one stalls.)
// The bases and defaults it reads, found once for a run of entries.
struct ResolveBases {
  const Sf2Generator* own = nullptr; // the instrument level's defaults
  const Sf2Generator* added = nullptr; // the preset level's
  std::uint64_t defaultsAdding = 0;
  // The instrument level's defaults clamped at that level: the entry of an
  // operator that neither part sets and the preset level's default leaves.
  std::array<Sf2Generator, kSf2OperatorCount> clampedOwn{};
  explicit ResolveBases(CallContext& ctx)
      : own(PartBase(ctx, 1)), added(PartBase(ctx, 0)), defaultsAdding(DefaultsAdding(ctx)) {
    for (std::size_t op = 0; op < clampedOwn.size(); ++op) {
      clampedOwn[op] = own[op];
      ClampEntry(clampedOwn[op], 1);
    }
  }
};
// The same for the whole run: they never change (three guarded look-ups a
// question cost more than some of its entries).
const ResolveBases& Bases(CallContext& ctx) {
  static const ResolveBases kBases(ctx);
  return kBases;
}
// (Inlined into each caller's loop: a call per entry cost a tenth of its work.)
[[gnu::always_inline]] inline void ResolveEntryOn(const ResolveBases& bases, const PartRef& own, const PartRef& added,
                                                  std::size_t op, Sf2Generator& t) {
  const std::uint64_t bit = std::uint64_t{1} << op;
  if (added.parts != nullptr && ((own.present | added.present | bases.defaultsAdding) & bit) == 0) {
    t = bases.clampedOwn[op];
    return;
  }
  PartEntryInto(own, bases.own, op, t);
  if (added.parts == nullptr) return;
  if ((added.present & bit) == 0) {
    // The preset level's default, which changes only the entries of a few
    // operators.
    if ((bases.defaultsAdding & bit) != 0) MergeSf2PresetEntry(t, bases.added[op]);
  } else if (t.status == kSf2Valid) {
    const std::uint32_t fields = added.parts->entries[added.first + SetBits(added.present & (bit - 1))].fields;
    if (PackedStatus(fields) == kSf2Valid)
      MergeSf2PresetAmounts(Sf2PresetMergeOf(t.op), t.amount, t.amount2, PackedAmount(fields), PackedAmount2(fields));
  }
  ClampEntry(t, 1);
}
void ResolveEntry(CallContext& ctx, const PartRef& own, const PartRef& added, std::size_t op, Sf2Generator& t) {
  ResolveEntryOn(Bases(ctx), own, added, op, t);
}

// The whole table so. Adding a part clamps every entry, so an entry the
// preset's part leaves as it is reads as the own part clamped; only the
// entries it can change are added and clamped one by one.
void ResolvedTable(CallContext& ctx, const PartRef& own, const PartRef& added, Sf2GeneratorList& table) {
  const Sf2GeneratorList& base = KeptBase(ctx, added.parts == nullptr ? 1 : kClampedRules);
  table.assign(base.begin(), base.begin() + kSf2OperatorCount);
  if (added.parts == nullptr) {
    WriteOwnPart(own, table.data());
    return;
  }
  WriteClampedOwnPart(own, table.data());
  for (std::uint64_t left = AddingOps(ctx, added); left != 0; left &= left - 1) {
    const auto op = static_cast<std::size_t>(std::countr_zero(left));
    ResolveEntry(ctx, own, added, op, table[op]);
  }
}

} // namespace

Sf2GeneratorMemo::Sf2GeneratorMemo(const Sf2Bank& bank, const Sf2GeneratorMemo* shared) : bank_(bank), shared_(shared) {
  // About two tables a zone (its own part and the one under its preset):
  // room made once instead of rehashing the growing tables.
  tables.reserve(2 * (bank.instrumentZones.size() + bank.presetZones.size()));
}
void Sf2GeneratorMemo::DropPresetParts() {
  modulatorLists.clear();
  globalModulators.clear();
  presetLevelModulators.clear();
  bareZoneModulators.clear();
  presetLevels.clear();
  keyRanges.clear();
  constexpr std::size_t kSpareKeyMaps = 16; // more than a preset's instruments mostly
  for (auto& [key, map] : instrumentKeyMaps)
    if (spareKeyMaps.size() < kSpareKeyMaps) spareKeyMaps.push_back(std::move(map));
  instrumentKeyMaps.clear();
}
namespace {

// One part to make: an instrument zone's own under its instrument, what a
// preset zone adds to its instrument's zones, or what a preset's global zone
// adds where no zone of it links to the instrument.
struct PartJob {
  ZoneParts Sf2GeneratorMemo::*list = nullptr;
  std::size_t position = 0;
  int zone = -1, owner = -1, instrument = -1;
};

// One job per slot: a zone in the zones of two owners (a damaged bank) is
// made under the first.
std::vector<PartJob> PartJobs(CallContext& ctx, const Sf2Bank& bank) {
  std::vector<PartJob> jobs;
  std::vector<char> queued(bank.instrumentZones.size(), 0);
  for (const Sf2Instrument& inst : bank.instruments) {
    std::span<const Sf2Zone> zones;
    if (Sf2OwnerZones(bank, 'I', inst.number, zones) != 0) continue;
    for (const Sf2Zone& z : zones) {
      const auto at = static_cast<std::size_t>(&z - bank.instrumentZones.data());
      if (queued[at] != 0) continue;
      queued[at] = 1;
      jobs.push_back({&Sf2GeneratorMemo::instrumentParts, at, z.number, inst.number, -1});
    }
  }
  queued.assign(bank.presetZones.size(), 0);
  for (std::size_t at = 0; at < bank.presets.size(); ++at) {
    const Sf2Preset& preset = bank.presets[at];
    jobs.push_back({&Sf2GeneratorMemo::presetGlobalParts, at, -1, preset.number, -1});
    std::span<const Sf2Zone> zones;
    if (Sf2OwnerZones(bank, 'P', preset.number, zones) != 0) continue;
    for (const Sf2Zone& z : zones) {
      // Only a valid local zone linking to an instrument is ever reached.
      Sf2Instrument linked;
      const auto position = static_cast<std::size_t>(&z - bank.presetZones.data());
      if (z.status != kSf2Valid || z.isGlobal == 1 || queued[position] != 0 ||
          !GetSf2ZoneInstrument(ctx, linked, bank, z.number).ok())
        continue;
      queued[position] = 1;
      jobs.push_back({&Sf2GeneratorMemo::presetZoneParts, position, z.number, preset.number, linked.number});
    }
  }
  return jobs;
}

// Makes one part into its slot, its entries at the end of `entries`; false
// for a slot made already (a zone of two owners keeps the first).
// `scratch` is the worker's own memo, for the global zone's table that the
// zones of an instrument share.
bool MakePart(CallContext& ctx, Sf2GeneratorMemo& memo, const PartJob& job,
              std::vector<PackedEntry>& entries, Sf2GeneratorMemo& scratch) {
  ZoneParts::Slot& slot = (memo.*job.list).slots[job.position];
  if (slot.state != ZoneParts::kNotMade) return false;
  if (job.list == &Sf2GeneratorMemo::instrumentParts)
    MakeInstrumentPart(ctx, scratch, job.zone, job.owner, entries, slot);
  else
    MakePresetPart(ctx, scratch, job.owner, job.instrument, job.zone, entries, slot);
  return true;
}

// Room in the memo's lists for the entries the workers made, made at once
// instead of grown as they are joined.
void ReserveJoinedEntries(Sf2GeneratorMemo& memo, const std::vector<PartJob>& jobs,
                          const std::vector<std::vector<std::size_t>>& madeJobs) {
  const std::array<ZoneParts Sf2GeneratorMemo::*, 3> lists{
      &Sf2GeneratorMemo::instrumentParts, &Sf2GeneratorMemo::presetZoneParts, &Sf2GeneratorMemo::presetGlobalParts};
  std::array<std::size_t, 3> counts{};
  for (const std::vector<std::size_t>& own : madeJobs)
    for (const std::size_t j : own) {
      const ZoneParts::Slot& slot = (memo.*jobs[j].list).slots[jobs[j].position];
      if (slot.state != ZoneParts::kKept) continue;
      const auto at = static_cast<std::size_t>(std::find(lists.begin(), lists.end(), jobs[j].list) - lists.begin());
      counts[at] += SetBits(slot.present);
    }
  for (std::size_t at = 0; at < lists.size(); ++at)
    (memo.*lists[at]).entries.reserve((memo.*lists[at]).entries.size() + counts[at]);
}

} // namespace

void Sf2GeneratorMemo::MakeAllParts(CallContext& ctx, int workers) {
  const std::vector<PartJob> jobs = PartJobs(ctx, bank_);
  for (auto [list, count] : {std::pair{&Sf2GeneratorMemo::instrumentParts, bank_.instrumentZones.size()},
                             std::pair{&Sf2GeneratorMemo::presetZoneParts, bank_.presetZones.size()},
                             std::pair{&Sf2GeneratorMemo::presetGlobalParts, bank_.presets.size()}})
    if ((this->*list).slots.size() != count) (this->*list).slots.assign(count, ZoneParts::Slot{});
  // Each worker makes runs of the jobs, writing only their slots and an
  // entries list of its own; the lists are then joined into the memo's and
  // the slots pointed at their place there.
  workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));
  std::vector<std::vector<PackedEntry>> made(static_cast<std::size_t>(workers));
  std::vector<std::vector<std::size_t>> madeJobs(static_cast<std::size_t>(workers));
  constexpr std::size_t kJobsPerRun = 32; // the jobs of a preset zone cost more than an instrument zone's
  plat::WorkQueue queue(jobs.size(), kJobsPerRun);
  plat::RunOnWorkers(workers, [&](int w) {
    CallContext here = ctx; // a worker's own
    Sf2GeneratorMemo scratch(bank_);
    std::size_t begin = 0, end = 0;
    while (queue.Next(begin, end))
      for (std::size_t j = begin; j < end; ++j)
        if (MakePart(here, *this, jobs[j], made[static_cast<std::size_t>(w)], scratch))
          madeJobs[static_cast<std::size_t>(w)].push_back(j);
  });
  ReserveJoinedEntries(*this, jobs, madeJobs);
  for (int w = 0; w < workers; ++w)
    for (const std::size_t j : madeJobs[static_cast<std::size_t>(w)]) {
      ZoneParts& parts = this->*jobs[j].list;
      ZoneParts::Slot& slot = parts.slots[jobs[j].position];
      if (slot.state != ZoneParts::kKept) continue;
      // The part's entries, from the worker's list into the memo's.
      const std::vector<PackedEntry>& own = made[static_cast<std::size_t>(w)];
      const std::size_t first = parts.entries.size(), count = SetBits(slot.present);
      if (first >= (std::size_t{1} << 30) - 64) {
        slot.state = ZoneParts::kUnusable; // past what a slot can point at: asked the slow way
        continue;
      }
      parts.entries.insert(parts.entries.end(), own.begin() + slot.first, own.begin() + slot.first + count);
      slot.first = static_cast<std::uint32_t>(first);
    }
}

ResultRecord CollectSf2ZoneGenerators(CallContext& ctx, Sf2BankPass pass,
                                      Sf2GeneratorList& table, const Sf2ZoneQuestion& asked, char form) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const memo = pass.memo;
  const int zone = asked.zone, preset = asked.preset, instrument = asked.instrument, apply = asked.apply;
  const int presetZone = asked.presetZone;
  const char level = asked.level;
  ResultRecord r = InitResultRecord();
  PartRef own, added;
  if (memo == nullptr) {
    r = MakeSf2ZoneGenerators(ctx, bank, table, asked);
  } else if (ResolvedParts(ctx, *memo, asked, own, added)) {
    ResolvedTable(ctx, own, added, table);
  } else if (const Sf2GeneratorMemo::KeptTable* kept =
                 MemoTable(ctx, *memo, zone, level, preset, instrument, apply, presetZone, r)) {
    UnpackTable(ctx, *memo, *kept, table);
  } else {
    // A failure leaves the table as it leaves it without a memo.
    r = MakeSf2ZoneGenerators(ctx, bank, table, asked);
  }
  if (!r.ok()) return r;
  if (form == 'E')
    for (Sf2Generator& e : table) (void)ConvertSf2GeneratorToUnits(ctx, e, level);
  return r;
}

namespace {

// The memo's view table for `scratch`; nullptr past the few a pass uses.
Sf2GeneratorMemo::ViewTable* ViewTableFor(Sf2GeneratorMemo& memo, const Sf2GeneratorList& scratch) {
  constexpr std::size_t kViewTables = 16;
  for (Sf2GeneratorMemo::ViewTable& view : memo.viewTables)
    if (view.scratch == &scratch) return &view;
  if (memo.viewTables.size() == kViewTables) return nullptr;
  memo.viewTables.emplace_back().scratch = &scratch;
  return &memo.viewTables.back();
}

// ResolvedTable into `table`, writing only where the table it held (over
// `held`, its base, outside `changed`; nullptr: unknown) and the new one can
// differ from their base; `held` and `changed` then those of the new one.
void ResolvedView(CallContext& ctx, const PartRef& own, const PartRef& added, Sf2GeneratorList& table,
                  const Sf2Generator*& held, std::uint64_t& changed) {
  const Sf2Generator* base = PartBase(ctx, added.parts != nullptr ? kClampedRules : 1);
  if (held != base || table.size() != static_cast<std::size_t>(kSf2OperatorCount)) {
    table.assign(base, base + kSf2OperatorCount);
  } else {
    for (std::uint64_t left = changed; left != 0; left &= left - 1) {
      const auto op = static_cast<std::size_t>(std::countr_zero(left));
      table[op] = base[op];
    }
  }
  held = base;
  changed = own.present;
  if (added.parts == nullptr) {
    WriteOwnPart(own, table.data());
  } else {
    WriteClampedOwnPart(own, table.data());
    const std::uint64_t adding = AddingOps(ctx, added);
    for (std::uint64_t left = adding; left != 0; left &= left - 1) {
      const auto op = static_cast<std::size_t>(std::countr_zero(left));
      ResolveEntry(ctx, own, added, op, table[op]);
    }
    changed |= adding;
  }
}

} // namespace

const Sf2GeneratorList* ViewSf2ZoneGenerators(CallContext& ctx, Sf2BankPass pass,
                                              Sf2GeneratorList& scratch, const Sf2ZoneQuestion& asked,
                                              ResultRecord& r) {
  Sf2GeneratorMemo* const memo = pass.memo;
  if (memo != nullptr) {
    PartRef own, added;
    if (ResolvedParts(ctx, *memo, asked, own, added))
      if (Sf2GeneratorMemo::ViewTable* view = ViewTableFor(*memo, scratch)) {
        ResolvedView(ctx, own, added, view->table, view->base, view->changed);
        r = InitResultRecord();
        return &view->table;
      }
  }
  r = CollectSf2ZoneGenerators(ctx, pass, scratch, asked, 'I');
  return r.ok() ? &scratch : nullptr;
}

const Sf2Sample* FindSf2ZoneSample(Sf2BankPass pass, int zone, ResultRecord& r) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const memo = pass.memo;
  if (memo == nullptr || zone < 0 || static_cast<std::size_t>(zone) >= bank.instrumentZones.size())
    return FindSf2ZoneSample(bank, zone, r);
  std::vector<std::int32_t>& known = memo->zoneSamples;
  if (known.empty()) known.assign(bank.instrumentZones.size(), Sf2GeneratorMemo::kZoneSampleUnknown);
  std::int32_t& place = known[static_cast<std::size_t>(zone)];
  if (place >= 0) {
    // A record already clean is left as it is: most callers hand one.
    if (r.code != 0 || r.severity != ' ' || !r.text.empty()) r = InitResultRecord();
    return &bank.samples[static_cast<std::size_t>(place)];
  }
  // A failure is found again, for its record.
  if (place == -1) return FindSf2ZoneSample(bank, zone, r);
  const Sf2Sample* s = FindSf2ZoneSample(bank, zone, r);
  place = s != nullptr ? static_cast<std::int32_t>(s - bank.samples.data()) : -1;
  return s;
}

ResultRecord CollectSf2ZoneGenerator(CallContext& ctx, Sf2BankPass pass, Sf2Generator& entry,
                                     int op, const Sf2ZoneQuestion& asked, char form) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const memo = pass.memo;
  const int zone = asked.zone, preset = asked.preset, instrument = asked.instrument, apply = asked.apply;
  const int presetZone = asked.presetZone;
  const char level = asked.level;
  if (memo == nullptr || op < 0 || op >= kSf2OperatorCount) {
    Sf2GeneratorList table;
    ResultRecord r = CollectSf2ZoneGenerators(ctx, pass, table, asked, form);
    if (r.ok() && op >= 0 && static_cast<std::size_t>(op) < table.size()) entry = table[static_cast<std::size_t>(op)];
    return r;
  }
  ResultRecord r = InitResultRecord();
  PartRef own, added;
  if (ResolvedParts(ctx, *memo, asked, own, added)) {
    ResolveEntry(ctx, own, added, static_cast<std::size_t>(op), entry);
    if (form == 'E') (void)ConvertSf2GeneratorToUnits(ctx, entry, level);
    return r;
  }
  const Sf2GeneratorMemo::KeptTable* kept =
      MemoTable(ctx, *memo, zone, level, preset, instrument, apply, presetZone, r);
  if (kept == nullptr) {
    // A failure is the one without a memo.
    Sf2GeneratorList failed;
    r = MakeSf2ZoneGenerators(ctx, bank, failed, asked);
    if (!r.ok()) return r;
    entry = failed[static_cast<std::size_t>(op)];
  } else {
    entry = KeptEntry(ctx, *memo, *kept, static_cast<std::size_t>(op));
  }
  // Each entry converts on its own.
  if (form == 'E') (void)ConvertSf2GeneratorToUnits(ctx, entry, level);
  return r;
}

bool Sf2ReachesThroughOneZone(CallContext& ctx, Sf2BankPass pass, int preset, int instrument, int a, int b) {
  Sf2GeneratorMemo* const memo = pass.memo;
  if (memo == nullptr || preset == -1 || instrument == -1) return false;
  if (a == b) return true;
  int reachedA = -2, reachedB = -2;
  ResultRecord r = InitResultRecord();
  return ReachedPresetZone(ctx, *memo, preset, instrument, a, reachedA, r) &&
         ReachedPresetZone(ctx, *memo, preset, instrument, b, reachedB, r) && reachedA == reachedB;
}

ResultRecord Sf2ZoneTableReader::Open(CallContext& ctx, Sf2BankPass pass, const Sf2ZoneQuestion& asked) {
  Sf2GeneratorMemo* const memo = pass.memo;
  fromParts_ = false;
  if (memo != nullptr && ResolvedParts(ctx, *memo, asked, own_, added_)) {
    fromParts_ = true;
    return InitResultRecord();
  }
  return CollectSf2ZoneGenerators(ctx, pass, table_, asked, 'I');
}

Sf2Generator Sf2ZoneTableReader::Entry(CallContext& ctx, int op) const {
  Sf2Generator entry;
  if (op < 0 || op >= kSf2OperatorCount) return entry;
  if (!fromParts_) {
    if (static_cast<std::size_t>(op) < table_.size()) entry = table_[static_cast<std::size_t>(op)];
    return entry;
  }
  ResolveEntry(ctx, own_, added_, static_cast<std::size_t>(op), entry);
  return entry;
}

void Sf2ZoneTableReader::Entries(CallContext& ctx, std::span<const int> ops, std::span<Sf2Generator> out) const {
  if (!fromParts_) {
    for (std::size_t at = 0; at < ops.size() && at < out.size(); ++at) out[at] = Entry(ctx, ops[at]);
    return;
  }
  const ResolveBases& bases = Bases(ctx);
  // An entry resolved is written whole: only an operator out of the table's
  // range is left empty.
  const std::size_t count = std::min(ops.size(), out.size());
  for (std::size_t at = 0; at < count; ++at) {
    const int op = ops[at];
    if (op >= 0 && op < kSf2OperatorCount)
      ResolveEntryOn(bases, own_, added_, static_cast<std::size_t>(op), out[at]);
    else
      out[at] = Sf2Generator{};
  }
}

void Sf2PresetPartReader::Open(CallContext& ctx, Sf2BankPass pass, int preset, int instrument, int presetZone) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const memo = pass.memo;
  bank_ = &bank;
  handed_ = memo;
  preset_ = preset;
  instrument_ = instrument;
  presetZone_ = presetZone;
  added_ = PartRef{};
  reached_ = -2;
  memo_ = memo;
  if (memo_ == nullptr || instrument == -1) {
    memo_ = nullptr;
    return;
  }
  PartRef added;
  if (preset != -1) {
    int reached = -2;
    ResultRecord r = InitResultRecord();
    if (!ReachedPresetZone(ctx, *memo_, preset, instrument, presetZone, reached, r) ||
        !PresetPart(ctx, *memo_, preset, instrument, presetZone, reached, added)) {
      memo_ = nullptr; // each question then fails or is answered as without the reader
      return;
    }
    reached_ = reached;
  }
  added_ = added;
}

ResultRecord Sf2PresetPartReader::Entry(CallContext& ctx, int zone, int op, Sf2Generator& entry) const {
  PartRef own;
  if (memo_ != nullptr && op >= 0 && op < kSf2OperatorCount &&
      InstrumentPart(ctx, *memo_, zone, instrument_, own)) {
    ResolveEntry(ctx, own, added_, static_cast<std::size_t>(op), entry);
    return InitResultRecord();
  }
  const Sf2ZoneQuestion asked{.zone = zone, .level = 'I', .preset = preset_, .instrument = instrument_, .apply = 1,
                              .presetZone = presetZone_};
  return CollectSf2ZoneGenerator(ctx, {*bank_, handed_}, entry, op, asked, 'I');
}

bool Sf2PresetPartReader::KeyRanges(CallContext& ctx, std::span<const Sf2Zone> zones,
                                    std::vector<Sf2Generator>& ranges) const {
  ranges.clear();
  std::span<const Sf2Generator> own;
  const Sf2Generator* added = nullptr;
  if (!KeyRangeParts(ctx, zones, own, added)) return false;
  // What ResolveEntry makes of each, the preset level's entry read once.
  ranges.assign(own.begin(), own.end());
  if (added != nullptr) {
    for (Sf2Generator& t : ranges) MergeSf2PresetEntry(t, *added);
    ClampSf2Generators(ranges, 1);
  }
  return true;
}

bool Sf2PresetPartReader::PresetKeyRange(CallContext& ctx, Sf2Generator& range) const {
  // The part through a preset zone is the table of that zone at the preset
  // level, the preset's global zone filling in: the table asked for.
  if (memo_ == nullptr || presetZone_ < 0 || reached_ != presetZone_ || added_.parts == nullptr) return false;
  PartEntryInto(added_, PartBase(ctx, 0), kSf2OpKeyRange, range);
  return true;
}

namespace {

// Whether the zone asked about has no modulators of its own and is not its
// instrument's global zone, under a preset: its list is then the one of
// every such zone (bareZoneModulators).
bool BareZone(CallContext& ctx, const Sf2GeneratorMemo& memo, int zone, int preset, int instrument, int apply) {
  const Sf2Bank& bank = memo.Bank();
  if (apply != 1 || instrument == -1 || preset == -1) return false;
  const Sf2Zone* z = FindSf2RecordByNumber(bank.instrumentZones, zone);
  std::span<const Sf2Zone> zones;
  if (z == nullptr || z->status != kSf2Valid || z->modulatorCount != 0 ||
      !GetSf2OwnerZones(ctx, bank, 'I', instrument, zones).ok())
    return false;
  const Sf2Zone* g = Sf2GlobalZoneOf(zones);
  return g == nullptr || g->number != zone;
}

// The modulators of a zone as MakeSf2ZoneModulators makes them, the parts
// shared by the zones of an instrument kept in the memo.
ResultRecord MemoZoneModulators(CallContext& ctx, Sf2GeneratorMemo& memo,
                                Sf2ModulatorList& list, const Sf2ZoneQuestion& asked) {
  const Sf2Bank& bank = memo.Bank();
  const int zone = asked.zone, preset = asked.preset, instrument = asked.instrument, apply = asked.apply;
  const std::array<int, 3> bareKey{preset, instrument, asked.presetZone};
  const bool bare = BareZone(ctx, memo, zone, preset, instrument, apply);
  if (bare)
    if (const auto known = memo.bareZoneModulators.find(bareKey); known != memo.bareZoneModulators.end()) {
      list = known->second;
      return InitResultRecord();
    }
  ResultRecord r = GetSf2ZoneModulators(ctx, list, bank, nullptr, zone, 'I', 'I', 1);
  if (!r.ok()) return r;
  if (instrument != -1 && apply == 1) {
    std::span<const Sf2Zone> zones;
    if (!(r = GetSf2OwnerZones(ctx, bank, 'I', instrument, zones)).ok()) return r;
    const Sf2Zone* g = Sf2GlobalZoneOf(zones);
    if (g != nullptr && g->number != zone) {
      const Sf2ModulatorList* global = nullptr;
      if (const auto known = memo.globalModulators.find(g->number); known != memo.globalModulators.end())
        global = &known->second;
      if (global == nullptr) {
        Sf2ModulatorList own;
        if (!(r = GetSf2ZoneModulators(ctx, own, bank, nullptr, g->number, 'I', 'I', 1)).ok()) return r;
        global = &memo.globalModulators.emplace(g->number, std::move(own)).first->second;
      }
      if (!global->empty()) (void)MergeSf2Modulators(ctx, list, *global, 'R', 1, 1, nullptr);
    }
  }
  if (preset != -1 && apply == 1) {
    const std::array<int, 3> key{preset, instrument, asked.presetZone};
    const Sf2ModulatorList* presetLevel = nullptr;
    if (const auto known = memo.presetLevelModulators.find(key); known != memo.presetLevelModulators.end())
      presetLevel = &known->second;
    if (presetLevel == nullptr) {
      Sf2ModulatorList own;
      if (!(r = MakeSf2PresetLevelModulators(ctx, bank, preset, instrument, asked.presetZone, own)).ok()) return r;
      presetLevel = &memo.presetLevelModulators.emplace(key, std::move(own)).first->second;
    }
    if (!presetLevel->empty()) (void)MergeSf2Modulators(ctx, list, *presetLevel, 'A', 1, 1, nullptr);
  }
  if (bare) memo.bareZoneModulators.emplace(bareKey, list);
  return InitResultRecord();
}

// Whether the preset's level adds no modulator to any zone it plays and
// fails for none: every zone of it without modulators, each found by its
// number, each linking zone's instrument found. Made once per preset.
bool PresetAddsNoModulators(CallContext& ctx, Sf2GeneratorMemo& memo, int preset) {
  const Sf2Bank& bank = memo.Bank();
  const std::ptrdiff_t at = FindSf2RecordIndex(bank.presets, preset);
  if (at < 0) return false;
  if (memo.presetModulatorLevels.empty()) memo.presetModulatorLevels.assign(bank.presets.size(), 0);
  std::uint8_t& known = memo.presetModulatorLevels[static_cast<std::size_t>(at)];
  if (known == Sf2GeneratorMemo::kPresetNotKnown) {
    known = Sf2GeneratorMemo::kPresetMayAdd;
    std::span<const Sf2Zone> zones;
    if (!GetSf2OwnerZones(ctx, bank, 'P', preset, zones).ok()) return false;
    for (const Sf2Zone& z : zones) {
      if (z.modulatorCount != 0 || FindSf2RecordByNumber(bank.presetZones, z.number) != &z) return false;
      ResultRecord r = InitResultRecord();
      if (z.status == kSf2Valid && z.isGlobal != 1 && FindSf2ZoneInstrument(bank, z.number, r) == nullptr) return false;
    }
    known = Sf2GeneratorMemo::kPresetAddsNone;
  }
  return known == Sf2GeneratorMemo::kPresetAddsNone;
}

// A zone's own list (as GetSf2ZoneModulators gives it, form 'I') kept in the
// memo's lists, or nullptr where it fails (asked again the slow way); with
// room for `more` added to it later.
Sf2ModulatorList* KeepOwnModulators(CallContext& ctx, Sf2GeneratorMemo& memo, int zone,
                                    std::size_t more = 0) {
  const Sf2Bank& bank = memo.Bank();
  Sf2ModulatorList own;
  if (more != 0)
    if (const Sf2Zone* z = FindSf2RecordByNumber(bank.instrumentZones, zone); z != nullptr)
      own.reserve(static_cast<std::size_t>(std::max(z->modulatorCount, 0)) + Sf2DefaultModulators(ctx).size() + more);
  if (!GetSf2ZoneModulators(ctx, own, bank, nullptr, zone, 'I', 'I', 1).ok()) return nullptr;
  return &memo.instrumentLevelLists.emplace_back(std::move(own));
}

// The instrument level of a zone's list (MemoZoneModulators without the
// preset level), made once per zone, or nullptr where the memo does not
// answer it (a failure, or a zone asked under another instrument).
const Sf2ModulatorList* InstrumentLevelModulators(CallContext& ctx, Sf2GeneratorMemo& memo,
                                                  int zone, int instrument, std::uint32_t& number) {
  const Sf2Bank& bank = memo.Bank();
  const Sf2Zone* z = FindSf2RecordByNumber(bank.instrumentZones, zone);
  if (z == nullptr) return nullptr;
  auto& slots = memo.instrumentLevelSlots;
  if (slots.empty()) slots.resize(bank.instrumentZones.size());
  Sf2GeneratorMemo::InstrumentLevelSlot& slot = slots[static_cast<std::size_t>(z - bank.instrumentZones.data())];
  if (slot.owner == instrument) {
    number = slot.listNumber;
    return slot.list;
  }
  if (slot.owner != -1) return nullptr;
  std::span<const Sf2Zone> zones;
  if (!GetSf2OwnerZones(ctx, bank, 'I', instrument, zones).ok()) return nullptr;
  const Sf2Zone* g = Sf2GlobalZoneOf(zones);
  // The global zone's own list, kept in its slot, where it fills in.
  Sf2GeneratorMemo::InstrumentLevelSlot* global = nullptr;
  if (g != nullptr && g->number != zone) {
    if (FindSf2RecordByNumber(bank.instrumentZones, g->number) != g) return nullptr;
    global = &slots[static_cast<std::size_t>(g - bank.instrumentZones.data())];
    if (global->owner != -1 && global->owner != instrument) return nullptr;
    if (global->owner == -1) {
      if ((global->list = KeepOwnModulators(ctx, memo, g->number)) == nullptr) return nullptr;
      global->listNumber = static_cast<std::uint32_t>(memo.instrumentLevelLists.size() + 1);
      global->owner = instrument;
    }
  }
  // A valid zone without modulators of its own (and not the global one)
  // starts from the defaults alone: every such zone has one list.
  const bool bare = z->status == kSf2Valid && z->modulatorCount == 0 && (g == nullptr || global != nullptr);
  if (bare && global == nullptr) {
    slot.list = &Sf2DefaultModulators(ctx);
    slot.listNumber = 1;
  } else if (bare && global->bareOwner == instrument) {
    slot.list = global->bareList;
    slot.listNumber = global->bareListNumber;
  } else {
    Sf2ModulatorList* own = KeepOwnModulators(ctx, memo, zone, global != nullptr ? global->list->size() : 0);
    if (own == nullptr) return nullptr;
    if (global != nullptr && !global->list->empty())
      (void)MergeSf2Modulators(ctx, *own, *global->list, 'R', 1, 1, nullptr);
    slot.list = own;
    slot.listNumber = static_cast<std::uint32_t>(memo.instrumentLevelLists.size() + 1);
    if (bare) {
      global->bareOwner = instrument;
      global->bareList = own;
      global->bareListNumber = slot.listNumber;
    }
  }
  slot.owner = instrument;
  number = slot.listNumber;
  return slot.list;
}

} // namespace

const Sf2ModulatorList* ViewSf2ZoneModulators(CallContext& ctx, Sf2BankPass pass,
                                              Sf2ModulatorList& scratch, const Sf2ZoneQuestion& question,
                                              ResultRecord& r) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* memo = pass.memo;
  const int zone = question.zone, preset = question.preset, instrument = question.instrument;
  const int apply = question.apply, presetZone = question.presetZone;
  // Under a preset that adds nothing, the list is its instrument level's,
  // the same under every preset.
  if (memo != nullptr && apply == 1 && preset != -1 && instrument != -1 &&
      PresetAddsNoModulators(ctx, *memo, preset)) {
    std::uint32_t number = 0;
    if (const Sf2ModulatorList* list = InstrumentLevelModulators(ctx, *memo, zone, instrument, number);
        list != nullptr) {
      r = InitResultRecord();
      return list;
    }
  }
  // As with the tables, the key leaves out what cannot weigh in, and the
  // preset zone is the one reached.
  Sf2GeneratorMemo::Key key{zone, preset, instrument, apply, presetZone, 0};
  if (apply != 1)
    key[1] = key[2] = key[4] = -1;
  else if (preset == -1 || instrument == -1)
    key[4] = -1;
  if (memo != nullptr && apply == 1 && preset != -1 && instrument != -1 &&
      !ReachedPresetZone(ctx, *memo, preset, instrument, presetZone, key[4], r))
    memo = nullptr; // the failure is made again below, as without a memo
  if (memo != nullptr)
    if (const auto it = memo->modulatorLists.find(key); it != memo->modulatorLists.end()) {
      r = InitResultRecord();
      return &it->second;
    }
  // A zone without modulators of its own has the list kept for such zones:
  // read in place, as the kept lists are, instead of copied into one more.
  if (memo != nullptr && BareZone(ctx, *memo, zone, preset, instrument, apply))
    if (const auto known = memo->bareZoneModulators.find({preset, instrument, presetZone});
        known != memo->bareZoneModulators.end()) {
      r = InitResultRecord();
      return &known->second;
    }
  // A failure leaves the list as it leaves it without a memo.
  const Sf2ZoneQuestion asked{.zone = zone, .preset = preset, .instrument = instrument, .apply = apply,
                              .presetZone = presetZone};
  r = memo != nullptr ? MemoZoneModulators(ctx, *memo, scratch, asked)
                      : MakeSf2ZoneModulators(ctx, bank, scratch, asked);
  if (!r.ok()) return nullptr;
  if (memo == nullptr) return &scratch;
  // Kept while its preset is translated (or its voice filled): not worth a
  // copy into less room.
  return &memo->modulatorLists.emplace(key, std::move(scratch)).first->second;
}

ResultRecord CollectSf2ZoneModulators(CallContext& ctx, Sf2BankPass pass,
                                      Sf2ModulatorList& list, int* count, const Sf2ZoneQuestion& asked, char form) {
  ResultRecord r = InitResultRecord();
  const Sf2ModulatorList* kept = ViewSf2ZoneModulators(ctx, pass, list, asked, r);
  if (kept == nullptr) return r;
  if (kept != &list) list = *kept;
  if (form == 'E')
    for (Sf2Modulator& m : list)
      if (m.status == kSf2Valid) (void)ConvertSf2ModulatorToUnits(ctx, m);
  if (count != nullptr) *count = static_cast<int>(list.size());
  return InitResultRecord();
}

namespace {

// The question's parts where `memo` has them; else false, with the whole
// table read off into `table` (r its failure).
bool PartsOrWholeTable(CallContext& ctx, Sf2BankPass pass, const Sf2ZoneQuestion& asked,
                       PartRef& own, PartRef& added, Sf2GeneratorList& table, const Sf2Generator*& base,
                       ResultRecord& r) {
  Sf2GeneratorMemo* const memo = pass.memo;
  r = InitResultRecord();
  if (memo != nullptr && ResolvedParts(ctx, *memo, asked, own, added)) return true;
  base = nullptr;
  r = CollectSf2ZoneGenerators(ctx, pass, table, asked, 'I');
  return false;
}

} // namespace

const Sf2GeneratorList* Sf2ZoneTableView::View(CallContext& ctx, Sf2BankPass pass,
                                               const Sf2ZoneQuestion& asked, ResultRecord& r) {
  PartRef own, added;
  if (!PartsOrWholeTable(ctx, pass, asked, own, added, table_, base_, r)) return r.ok() ? &table_ : nullptr;
  ResolvedView(ctx, own, added, table_, base_, dirty_);
  return &table_;
}

bool Sf2PresetPartReader::KeyRangeParts(CallContext& ctx, std::span<const Sf2Zone> zones,
                                        std::span<const Sf2Generator>& own, const Sf2Generator*& added) const {
  own = {};
  added = nullptr;
  if (memo_ == nullptr) return false;
  const std::ptrdiff_t at = FindSf2RecordIndex(bank_->instruments, instrument_);
  if (at < 0) return false;
  if (memo_->ownKeyRanges.size() != bank_->instruments.size())
    memo_->ownKeyRanges.assign(bank_->instruments.size(), Sf2GeneratorMemo::OwnKeyRanges{});
  Sf2GeneratorMemo::OwnKeyRanges& kept = memo_->ownKeyRanges[static_cast<std::size_t>(at)];
  if (kept.instrument != instrument_ || kept.first != zones.data() || kept.count != zones.size()) {
    kept.instrument = instrument_;
    kept.first = zones.data();
    kept.count = zones.size();
    kept.usable = true;
    kept.entries.clear();
    for (const Sf2Zone& z : zones) {
      if (z.status != kSf2Valid || z.isGlobal == 1) continue;
      PartRef part;
      if (!InstrumentPart(ctx, *memo_, z.number, instrument_, part)) {
        kept.usable = false;
        break;
      }
      PartEntryInto(part, PartBase(ctx, 1), kSf2OpKeyRange, kept.entries.emplace_back());
      if (kept.entries.back().op != kSf2OpKeyRange) { // read as a key range by the callers
        kept.usable = false;
        break;
      }
    }
  }
  if (!kept.usable) return false;
  own = kept.entries;
  if (added_.parts != nullptr) {
    PartEntryInto(added_, PartBase(ctx, 0), kSf2OpKeyRange, addedRange_);
    added = &addedRange_;
  }
  return true;
}

const Sf2ModulatorList* ViewSf2LastingZoneModulators(CallContext& ctx, Sf2BankPass pass,
                                                     Sf2ModulatorList& scratch, const Sf2ZoneQuestion& asked,
                                                     ResultRecord& r, std::uint32_t& lasting) {
  Sf2GeneratorMemo* const memo = pass.memo;
  lasting = 0;
  if (memo != nullptr && asked.apply == 1 && asked.preset != -1 && asked.instrument != -1 &&
      PresetAddsNoModulators(ctx, *memo, asked.preset))
    if (const Sf2ModulatorList* list =
            InstrumentLevelModulators(ctx, *memo, asked.zone, asked.instrument, lasting);
        list != nullptr) {
      r = InitResultRecord();
      return list;
    }
  // Where the instrument level does not answer (as ViewSf2ZoneModulators
  // finds again), the list is made or found there.
  lasting = 0;
  return ViewSf2ZoneModulators(ctx, pass, scratch, asked, r);
}

namespace {

// The instrument level's defaults as amounts: as they are (0) and clamped
// at that level (1), the bases of a view's amounts.
const std::array<Sf2ZoneAmounts, 2>& AmountBases(CallContext& ctx) {
  static const std::array<Sf2ZoneAmounts, 2> kBases = [&ctx] {
    std::array<Sf2ZoneAmounts, 2> bases{};
    for (const int clamped : {0, 1}) {
      const Sf2Generator* table = PartBase(ctx, clamped == 1 ? kClampedRules : 1);
      Sf2ZoneAmounts& a = bases[static_cast<std::size_t>(clamped)];
      a.size = static_cast<std::size_t>(kSf2OperatorCount);
      for (std::size_t at = 0; at < a.size; ++at) {
        a.op[at] = table[at].op;
        a.amount[at] = table[at].amount;
        a.amount2[at] = table[at].amount2;
      }
    }
    return bases;
  }();
  return kBases;
}

// ClampEntry's amounts of an entry at the instrument level, into `a`.
inline void SetClampedAmounts(Sf2ZoneAmounts& a, std::size_t at, std::int32_t op, std::int32_t amount,
                              std::int32_t amount2) {
  a.op[at] = op;
  if (op < 0 || op >= kSf2OperatorCount) {
    a.amount[at] = a.amount2[at] = 0;
    return;
  }
  const Sf2ClampBounds& b = kClampBounds[1][static_cast<std::size_t>(op)];
  a.amount[at] = b.Amount(amount);
  a.amount2[at] = b.Amount2(amount2);
}

// ResolveEntry's amounts at `at` (an operator AddingOps gives), into `a`.
void SetResolvedAmounts(CallContext& ctx, const PartRef& own, const PartRef& added, std::size_t at,
                        Sf2ZoneAmounts& a) {
  const std::uint64_t bit = std::uint64_t{1} << at;
  std::int32_t op, status, amount, amount2;
  if ((own.present & bit) != 0) {
    const std::uint32_t f = own.parts->entries[own.first + SetBits(own.present & (bit - 1))].fields;
    op = static_cast<std::int32_t>(at);
    status = PackedStatus(f);
    amount = PackedAmount(f);
    amount2 = PackedAmount2(f);
  } else {
    const Sf2Generator& e = PartBase(ctx, 1)[at];
    op = e.op;
    status = e.status;
    amount = e.amount;
    amount2 = e.amount2;
  }
  if (status == kSf2Valid) {
    bool adds = false;
    std::int32_t s = 0, s2 = 0;
    if ((added.present & bit) != 0) {
      const std::uint32_t f = added.parts->entries[added.first + SetBits(added.present & (bit - 1))].fields;
      adds = PackedStatus(f) == kSf2Valid;
      s = PackedAmount(f);
      s2 = PackedAmount2(f);
    } else if ((DefaultsAdding(ctx) & bit) != 0) {
      const Sf2Generator& e = PartBase(ctx, 0)[at];
      adds = e.status == kSf2Valid;
      s = e.amount;
      s2 = e.amount2;
    }
    if (adds) MergeSf2PresetAmounts(Sf2PresetMergeOf(op), amount, amount2, s, s2);
  }
  SetClampedAmounts(a, at, op, amount, amount2);
}

} // namespace

const Sf2ZoneAmounts* Sf2ZoneTableView::Amounts(CallContext& ctx, Sf2BankPass pass,
                                                const Sf2ZoneQuestion& asked, ResultRecord& r) {
  static_assert(kSf2OperatorCount <= static_cast<int>(Sf2ZoneAmounts::kMost));
  PartRef own, added;
  if (!PartsOrWholeTable(ctx, pass, asked, own, added, table_, base_, r)) {
    if (!r.ok()) return nullptr;
    amounts_.size = std::min(table_.size(), Sf2ZoneAmounts::kMost);
    for (std::size_t at = 0; at < amounts_.size; ++at) {
      amounts_.op[at] = table_[at].op;
      amounts_.amount[at] = table_[at].amount;
      amounts_.amount2[at] = table_[at].amount2;
    }
    amountsBase_ = -1;
    return &amounts_;
  }
  // As View makes the table: the base with the own part's entries (clamped
  // where the preset's part adds), then the entries that part can change.
  const bool adds = added.parts != nullptr;
  const int wanted = adds ? 1 : 0;
  const Sf2ZoneAmounts& base = AmountBases(ctx)[static_cast<std::size_t>(wanted)];
  if (amountsBase_ != wanted) {
    amounts_ = base;
    amountsBase_ = wanted;
  } else {
    for (std::uint64_t left = amountsDirty_; left != 0; left &= left - 1) {
      const auto at = static_cast<std::size_t>(std::countr_zero(left));
      amounts_.op[at] = base.op[at];
      amounts_.amount[at] = base.amount[at];
      amounts_.amount2[at] = base.amount2[at];
    }
  }
  const PackedEntry* entries = own.parts->entries.data() + own.first;
  for (std::uint64_t left = own.present; left != 0; left &= left - 1) {
    const auto at = static_cast<std::size_t>(std::countr_zero(left));
    const std::uint32_t f = (entries++)->fields;
    if (adds) {
      SetClampedAmounts(amounts_, at, static_cast<std::int32_t>(at), PackedAmount(f), PackedAmount2(f));
    } else {
      amounts_.op[at] = static_cast<std::int32_t>(at);
      amounts_.amount[at] = PackedAmount(f);
      amounts_.amount2[at] = PackedAmount2(f);
    }
  }
  amountsDirty_ = own.present;
  if (!adds) return &amounts_;
  const std::uint64_t adding = AddingOps(ctx, added);
  for (std::uint64_t left = adding; left != 0; left &= left - 1)
    SetResolvedAmounts(ctx, own, added, static_cast<std::size_t>(std::countr_zero(left)), amounts_);
  amountsDirty_ |= adding;
  return &amounts_;
}

} // namespace qorv
