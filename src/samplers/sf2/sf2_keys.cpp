#include "samplers/sf2/sf2_keys.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/format.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_lookups.h"

namespace qorv {
namespace {

// The key range generator of a zone's effective table: amount the low key,
// amount2 the high one.
ResultRecord EffectiveRange(CallContext& ctx, Sf2BankPass pass, int zone, char level, int preset, int instrument,
                            int apply, int presetZone, Sf2Generator& range) {
  const Sf2ZoneQuestion asked{.zone = zone, .level = level, .preset = preset, .instrument = instrument,
                              .apply = apply, .presetZone = presetZone};
  return CollectSf2ZoneGenerator(ctx, pass, range, kSf2OpKeyRange, asked, 'I');
}

bool Local(const Sf2Zone& z) { return z.status == kSf2Valid && z.isGlobal != 1; }

ResultRecord OwnerSpan(CallContext& ctx, const Sf2Bank& bank, char level, int owner, std::span<const Sf2Zone>& zones) {
  if (Sf2OwnerZones(bank, level, owner, zones) == 0) return InitResultRecord();
  Sf2ZoneList copy;
  return CollectSf2Zones(ctx, copy, nullptr, owner, bank, level);
}

// A zone's key range entry under the preset level's `added` (nullptr: none),
// as Sf2PresetPartReader::KeyRanges makes it of the two: the preset level's
// range narrows the zone's, then the entry is clamped.
const Sf2ClampBounds kKeyRangeClamp = Sf2ClampBoundsOf(kSf2OpKeyRange, 1);
struct KeySpan {
  int low = 0, high = 0, status = kSf2Valid;
};
// Into `out` field by field: a returned struct of three words went through
// the stack, each caller's read of it waiting on the two writes.
inline void SpanUnder(const Sf2Generator& own, const Sf2Generator* added, KeySpan& out) {
  if (added == nullptr) {
    out.low = own.amount;
    out.high = own.amount2;
    out.status = own.status;
    return;
  }
  int low = own.amount, high = own.amount2;
  if (own.status == kSf2Valid && added->status == kSf2Valid)
    MergeSf2PresetAmounts(Sf2PresetMergeOf(kSf2OpKeyRange), low, high, added->amount, added->amount2);
  const Sf2ClampBounds& b = kKeyRangeClamp;
  out.low = b.Amount(low);
  out.high = b.Amount2(high);
  out.status = b.status;
}

// The keys the entries span together under `added`: 127 to 0 for none.
void SpanOfAll(std::span<const Sf2Generator> entries, const Sf2Generator* added, int& low, int& high) {
  low = 127, high = 0;
  for (const Sf2Generator& e : entries) {
    KeySpan range;
    SpanUnder(e, added, range);
    low = std::min(low, range.low);
    high = std::max(high, range.high);
  }
}

// Widens [low, high] by the instrument zones under one preset zone.
ResultRecord AddPresetZoneRange(CallContext& ctx, Sf2BankPass pass, int preset, const Sf2Zone& presetZone,
                                bool onlyValidRanges, int& low, int& high) {
  const Sf2Bank& bank = pass.bank;
  ResultRecord r = InitResultRecord();
  const Sf2Instrument* linked = FindSf2ZoneInstrument(bank, presetZone.number, r);
  if (linked == nullptr) return r;
  const int instrument = linked->number;
  std::span<const Sf2Zone> zones;
  if (!(r = OwnerSpan(ctx, bank, 'I', instrument, zones)).ok()) return r;
  // The preset's part is the same for every zone of the walk.
  Sf2PresetPartReader reader;
  reader.Open(ctx, pass, preset, instrument, presetZone.number);
  std::span<const Sf2Generator> own;
  const Sf2Generator* added = nullptr;
  if (reader.KeyRangeParts(ctx, zones, own, added)) {
    for (const Sf2Generator& e : own) {
      KeySpan range;
      SpanUnder(e, added, range);
      if (onlyValidRanges && range.status != kSf2Valid) continue;
      low = std::min(low, range.low);
      high = std::max(high, range.high);
    }
    return r;
  }
  for (const Sf2Zone& z : zones) {
    if (!Local(z)) continue;
    Sf2Generator range;
    if (!(r = reader.Entry(ctx, z.number, kSf2OpKeyRange, range)).ok()) return r;
    if (onlyValidRanges && range.status != kSf2Valid) continue;
    low = std::min(low, range.amount);
    high = std::max(high, range.amount2);
  }
  return r;
}

// reader: opened for the preset, instrument and preset zone asked, for an
// instrument zone's range (nullptr: none).
ResultRecord MakeZoneKeyRange(CallContext& ctx, int* lowOut, int* highOut, Sf2BankPass pass,
                              const Sf2ZoneQuestion& asked, const Sf2PresetPartReader* reader);

// The memo's place for the key range of the preset zone at position `at`.
Sf2GeneratorMemo::PresetZoneKeyRange& PresetZoneKeyRangeAt(Sf2GeneratorMemo& memo, std::size_t at) {
  const Sf2Bank& bank = memo.Bank();
  auto& ranges = memo.presetZoneKeyRanges;
  if (ranges.size() != bank.presetZones.size()) ranges.assign(bank.presetZones.size(), {});
  return ranges[at];
}

// GetSf2ZoneKeyRange of a preset zone (level 'P'), kept by its position.
ResultRecord KeptPresetZoneKeyRange(CallContext& ctx, int* lowOut, int* highOut, Sf2GeneratorMemo& memo, int zone,
                                    int preset) {
  const Sf2Bank& bank = memo.Bank();
  const std::ptrdiff_t at = FindSf2RecordIndex(bank.presetZones, zone);
  const Sf2ZoneQuestion asked{.zone = zone, .level = 'P', .preset = preset};
  if (at < 0) return MakeZoneKeyRange(ctx, lowOut, highOut, memo.Pass(), asked, nullptr);
  Sf2GeneratorMemo::PresetZoneKeyRange& kept = PresetZoneKeyRangeAt(memo, static_cast<std::size_t>(at));
  if (!kept.made || kept.preset != preset) {
    int low = -1, high = -1;
    ResultRecord r = MakeZoneKeyRange(ctx, &low, &high, memo.Pass(), asked, nullptr);
    if (!r.ok()) return r; // a failure sets neither key, and is not kept
    kept = {.made = true, .preset = preset, .low = low, .high = high};
  }
  if (lowOut != nullptr) *lowOut = kept.low;
  if (highOut != nullptr) *highOut = kept.high;
  return InitResultRecord();
}

// GetSf2ZoneKeyRange, with the reader of MakeZoneKeyRange.
ResultRecord KeptZoneKeyRange(CallContext& ctx, int* lowOut, int* highOut, Sf2BankPass pass,
                              const Sf2ZoneQuestion& asked, const Sf2PresetPartReader* reader) {
  Sf2GeneratorMemo* const memo = pass.memo;
  const int zone = asked.zone, preset = asked.preset, instrument = asked.instrument, presetZone = asked.presetZone;
  const char level = asked.level;
  if (memo == nullptr) return MakeZoneKeyRange(ctx, lowOut, highOut, pass, asked, reader);
  if (level == 'P') return KeptPresetZoneKeyRange(ctx, lowOut, highOut, *memo, zone, preset);
  const Sf2GeneratorMemo::Key key{zone, level, preset, instrument, presetZone, 0};
  auto& ranges = memo->keyRanges;
  if (const std::pair<int, int>* known = ranges.find(key)) {
    if (lowOut != nullptr) *lowOut = known->first;
    if (highOut != nullptr) *highOut = known->second;
    return InitResultRecord();
  }
  int low = -1, high = -1;
  ResultRecord r = MakeZoneKeyRange(ctx, &low, &high, pass, asked, reader);
  if (!r.ok()) return r; // a failure sets neither key, and is not kept
  ranges.emplace(key, std::pair{low, high});
  if (lowOut != nullptr) *lowOut = low;
  if (highOut != nullptr) *highOut = high;
  return r;
}

// The ranges GetSf2InstrumentZoneKeyRanges gives `zones` (the instrument's
// own, in order), read at once from the reader's key range entries of its
// local zones: false where those cannot answer, or `zones` are not the
// bank's zones of the instrument one for one.
bool OwnZoneKeyRanges(CallContext& ctx, const Sf2Bank& bank, std::span<const Sf2Zone> own,
                      const Sf2PresetPartReader& reader, std::vector<std::pair<int, int>>& ranges);

// The ranges of `own` from the entries KeyRangeParts reads for them.
void RangesOfParts(std::span<const Sf2Zone> own, std::span<const Sf2Generator> entries, const Sf2Generator* added,
                   std::vector<std::pair<int, int>>& ranges);

bool KnownZoneKeyRanges(CallContext& ctx, const Sf2Bank& bank, std::span<const Sf2Zone> zones, int instrument,
                        const Sf2PresetPartReader& reader, std::vector<std::pair<int, int>>& ranges) {
  std::span<const Sf2Zone> own;
  if (Sf2OwnerZones(bank, 'I', instrument, own) != 0 || own.size() != zones.size()) return false;
  if (own.data() == zones.data()) return OwnZoneKeyRanges(ctx, bank, own, reader, ranges); // the bank's own
  for (std::size_t at = 0; at < own.size(); ++at)
    if (own[at].number != zones[at].number || own[at].status != zones[at].status ||
        own[at].isGlobal != zones[at].isGlobal)
      return false;
  return OwnZoneKeyRanges(ctx, bank, own, reader, ranges);
}

// The same by position in `own`, the bank's zones of the reader's
// instrument (each the zone its number finds).
bool OwnZoneKeyRanges(CallContext& ctx, const Sf2Bank& bank, std::span<const Sf2Zone> own,
                      const Sf2PresetPartReader& reader, std::vector<std::pair<int, int>>& ranges) {
  ranges.assign(own.size(), std::pair{-1, -1});
  for (const Sf2Zone& z : own)
    if (FindSf2RecordByNumber(bank.instrumentZones, z.number) != &z) return false;
  std::span<const Sf2Generator> entries;
  const Sf2Generator* added = nullptr;
  if (!reader.KeyRangeParts(ctx, own, entries, added)) return false;
  RangesOfParts(own, entries, added, ranges);
  return true;
}

void RangesOfParts(std::span<const Sf2Zone> own, std::span<const Sf2Generator> entries, const Sf2Generator* added,
                   std::vector<std::pair<int, int>>& ranges) {
  ranges.assign(own.size(), std::pair{-1, -1});
  // As MakeZoneKeyRange makes them: a local zone's own range, a global
  // zone's spanning those of the local ones.
  int allLow = 127, allHigh = 0;
  SpanOfAll(entries, added, allLow, allHigh);
  std::size_t local = 0;
  for (std::size_t at = 0; at < own.size(); ++at) {
    const Sf2Zone& z = own[at];
    if (z.status != kSf2Valid) continue;
    int low = allLow, high = allHigh;
    if (z.isGlobal != 1) {
      KeySpan range;
      SpanUnder(entries[local], added, range);
      low = std::min(127, range.low);
      high = std::max(0, range.high);
      ++local;
    }
    if (low <= high) ranges[at] = std::pair{low, high};
  }
}

} // namespace

ResultRecord GetSf2ZoneKeyRange(CallContext& ctx, int* lowOut, int* highOut, Sf2BankPass pass, int zone, char level,
                                int preset, int instrument, int presetZone) {
  const Sf2ZoneQuestion asked{
      .zone = zone, .level = level, .preset = preset, .instrument = instrument, .presetZone = presetZone};
  return KeptZoneKeyRange(ctx, lowOut, highOut, pass, asked, nullptr);
}

ResultRecord GetSf2InstrumentZoneKeyRanges(CallContext& ctx, Sf2BankPass pass, std::span<const Sf2Zone> zones,
                                           int preset, int instrument, std::vector<std::pair<int, int>>& ranges) {
  const Sf2Bank& bank = pass.bank;
  ranges.assign(zones.size(), std::pair{-1, -1});
  // The preset's part is the same for every zone.
  Sf2PresetPartReader reader;
  reader.Open(ctx, pass, preset, instrument, -1);
  if (KnownZoneKeyRanges(ctx, bank, zones, instrument, reader, ranges)) return InitResultRecord();
  for (std::size_t at = 0; at < zones.size(); ++at) {
    if (zones[at].status != kSf2Valid) continue;
    std::pair<int, int>& range = ranges[at];
    const Sf2ZoneQuestion asked{.zone = zones[at].number, .preset = preset, .instrument = instrument};
    ResultRecord r = KeptZoneKeyRange(ctx, &range.first, &range.second, pass, asked, &reader);
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

bool ReadSf2WalkKeyRanges(CallContext& ctx, Sf2BankPass pass, int preset, const Sf2Zone& presetZone, int instrument,
                          std::span<const Sf2Zone> own, Sf2WalkKeyRanges& out) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const memo = pass.memo;
  std::span<const Sf2Zone> zones;
  if (!Local(presetZone) || FindSf2RecordByNumber(bank.presetZones, presetZone.number) != &presetZone ||
      Sf2OwnerZones(bank, 'I', instrument, zones) != 0 || zones.data() != own.data() || zones.size() != own.size())
    return false;
  for (const Sf2Zone& z : own)
    if (FindSf2RecordByNumber(bank.instrumentZones, z.number) != &z) return false;
  // The preset zone asked for, and the first linking to the instrument (the
  // ranges under the preset): mostly one, giving one part.
  Sf2PresetPartReader through, first;
  through.Open(ctx, pass, preset, instrument, presetZone.number);
  first.Open(ctx, pass, preset, instrument, -1);
  std::span<const Sf2Generator> entries, again;
  const Sf2Generator *added = nullptr, *firstAdded = nullptr;
  if (!through.KeyRangeParts(ctx, own, entries, added) || !first.KeyRangeParts(ctx, own, again, firstAdded))
    return false;
  RangesOfParts(own, entries, nullptr, out.mine);
  RangesOfParts(own, entries, firstAdded, out.under);
  // As MakeZoneKeyRange widens a preset zone's by AddPresetZoneRange.
  int low = 127, high = 0;
  SpanOfAll(entries, added, low, high);
  if (low > high) low = high = -1;
  out.low = low;
  out.high = high;
  out.presetRangeRead = through.PresetKeyRange(ctx, out.presetRange);
  // Kept as GetSf2ZoneKeyRange keeps it: the presets' zone orders ask again.
  if (memo != nullptr)
    PresetZoneKeyRangeAt(*memo, static_cast<std::size_t>(&presetZone - bank.presetZones.data())) = {
        .made = true, .preset = preset, .low = low, .high = high};
  return true;
}

namespace {

ResultRecord MakeZoneKeyRange(CallContext& ctx, int* lowOut, int* highOut, Sf2BankPass pass,
                              const Sf2ZoneQuestion& asked, const Sf2PresetPartReader* reader) {
  const Sf2Bank& bank = pass.bank;
  const int zone = asked.zone, preset = asked.preset, instrument = asked.instrument, presetZone = asked.presetZone;
  const char level = asked.level;
  int low = 127;
  int high = 0;
  ResultRecord r = InitResultRecord();
  if (level == 'I' && instrument != -1) {
    const Sf2Zone* z = FindSf2RecordByNumber(bank.instrumentZones, zone);
    if (z == nullptr)
      return MakeResult(890, 'E', Format("Inconsistency error. Instrument zone %d not found in SF2 bank.", zone));
    std::span<const Sf2Zone> set(z, 1);
    if (z->isGlobal == 1 && !(r = OwnerSpan(ctx, bank, 'I', instrument, set)).ok()) return r;
    for (const Sf2Zone& m : set) {
      if (!Local(m)) continue;
      Sf2Generator range;
      r = reader != nullptr ? reader->Entry(ctx, m.number, kSf2OpKeyRange, range)
                            : EffectiveRange(ctx, pass, m.number, 'I', preset, instrument, 1, presetZone, range);
      if (!r.ok()) return r;
      low = std::min(low, range.amount);
      high = std::max(high, range.amount2);
    }
  } else if (level == 'I') {
    Sf2Generator range;
    if (!(r = EffectiveRange(ctx, pass, zone, 'I', preset, -1, 0, presetZone, range)).ok()) return r;
    low = range.amount;
    high = range.amount2;
  } else if (preset != -1) {
    const Sf2Zone* z = FindSf2RecordByNumber(bank.presetZones, zone);
    if (z == nullptr)
      return MakeResult(889, 'E', Format("Inconsistency error. Preset zone %d not found in SF2 bank.", zone));
    std::span<const Sf2Zone> set(z, 1);
    if (z->isGlobal == 1 && !(r = OwnerSpan(ctx, bank, 'P', preset, set)).ok()) return r;
    for (const Sf2Zone& m : set) {
      if (!Local(m)) continue;
      if (!(r = AddPresetZoneRange(ctx, pass, preset, m, false, low, high)).ok()) return r;
    }
  } else {
    Sf2Generator range;
    if (!(r = EffectiveRange(ctx, pass, zone, 'P', -1, -1, 0, -1, range)).ok()) return r;
    low = range.amount;
    high = range.amount2;
  }
  if (low > high) low = high = -1;
  if (lowOut != nullptr) *lowOut = low;
  if (highOut != nullptr) *highOut = high;
  return r;
}

} // namespace

ResultRecord GetSf2InstrumentKeyRange(CallContext& ctx, Sf2BankPass pass, int instrument, int preset, int* lowOut,
                                      int* highOut) {
  const Sf2Bank& bank = pass.bank;
  const Sf2Instrument* inst = FindSf2RecordByNumber(bank.instruments, instrument);
  if (inst == nullptr) return MakeResult(836, 'E', Format("Inconsistency error. Instrument %d not found.", instrument));
  if (inst->status != kSf2Valid)
    return MakeResult(837, 'E', "It's not possible to get instrument details for invalid instruments.");
  int low = 127;
  int high = 0;
  if (inst->zoneCount > 0) {
    std::span<const Sf2Zone> zones;
    if (Sf2OwnerZones(bank, 'I', instrument, zones) != 0)
      return MakeResult(838, 'E', Format("Inconsistency error. Instrument zone %d not found.", inst->firstZone));
    for (const Sf2Zone& z : zones) {
      if (!Local(z)) continue;
      int lo = 0;
      int hi = 0;
      ResultRecord r = GetSf2ZoneKeyRange(ctx, &lo, &hi, pass, z.number, 'I', preset, instrument, -1);
      if (!r.ok()) return r;
      low = std::min(low, lo);
      high = std::max(high, hi);
    }
  }
  if (low > high) low = high = -1;
  if (lowOut != nullptr) *lowOut = low;
  if (highOut != nullptr) *highOut = high;
  return InitResultRecord();
}

ResultRecord GetSf2PresetKeyRange(CallContext& ctx, Sf2BankPass pass, int preset, int* lowOut, int* highOut) {
  const Sf2Bank& bank = pass.bank;
  const Sf2Preset* p = FindSf2RecordByNumber(bank.presets, preset);
  if (p == nullptr) return MakeResult(804, 'E', Format("Inconsistency error. Preset %d not found.", preset));
  if (p->status != kSf2Valid)
    return MakeResult(805, 'E', "It's not possible to get preset details for invalid presets.");
  int low = 127;
  int high = 0;
  if (p->zoneCount > 0) {
    std::span<const Sf2Zone> zones;
    if (Sf2OwnerZones(bank, 'P', preset, zones) != 0)
      return MakeResult(806, 'E', Format("Inconsistency error. Preset zone %d not found.", p->firstZone));
    for (const Sf2Zone& z : zones) {
      if (!Local(z)) continue;
      ResultRecord r = AddPresetZoneRange(ctx, pass, preset, z, true, low, high);
      if (!r.ok()) return r;
    }
  }
  if (low > high) low = high = -1;
  if (lowOut != nullptr) *lowOut = low;
  if (highOut != nullptr) *highOut = high;
  return InitResultRecord();
}

ResultRecord CollectSf2ZonesByKey(CallContext& ctx, Sf2ZoneList& out, int* count, int owner, Sf2BankPass pass,
                                  char level) {
  const Sf2Bank& bank = pass.bank;
  Sf2GeneratorMemo* const given = pass.memo;
  const bool preset = level == 'P';
  out.clear();
  if (count != nullptr) *count = 0;
  if ((preset ? bank.header.presetZoneCount : bank.header.instrumentZoneCount) == 0) return InitResultRecord();
  std::span<const Sf2Zone> zones;
  ResultRecord r = FindSf2OwnerZones(bank, level, owner, 817, 819, zones);
  if (!r.ok()) return r;
  struct Keyed {
    int key;
    const Sf2Zone* zone;
  };
  // Room for every zone at once: a preset's zone orders are made for each
  // preset, and growing the list a zone at a time costs a few allocations.
  std::vector<Keyed> middle;
  middle.reserve(zones.size());
  std::vector<const Sf2Zone*> invalid;
  const Sf2Zone* global = nullptr;
  // An instrument's zone ranges read at once, where its zones' key range
  // entries answer them (kept as the ranges asked for one by one are).
  std::vector<std::pair<int, int>> known;
  Sf2GeneratorMemo* memo = preset ? nullptr : given;
  if (memo != nullptr) {
    Sf2PresetPartReader reader;
    reader.Open(ctx, {bank, memo}, -1, owner, -1);
    if (!OwnZoneKeyRanges(ctx, bank, zones, reader, known)) known.clear();
  }
  for (const Sf2Zone& z : zones) {
    if (z.status != kSf2Valid) {
      invalid.push_back(&z);
      continue;
    }
    if (global == nullptr && z.isGlobal == 1) {
      global = &z;
      continue;
    }
    int low = -1;
    if (!known.empty()) {
      const std::pair<int, int>& range = known[static_cast<std::size_t>(&z - zones.data())];
      const Sf2GeneratorMemo::Key key{z.number, 'I', -1, owner, -1, 0};
      if (memo->keyRanges.find(key) == nullptr) memo->keyRanges.emplace(key, range);
      low = range.first;
    } else {
      ResultRecord r = GetSf2ZoneKeyRange(ctx, &low, nullptr, pass, z.number, level, preset ? owner : -1,
                                          preset ? -1 : owner, -1);
      if (!r.ok()) return r;
    }
    middle.push_back({low, &z});
  }
  const auto lower = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
  // A few zones, mostly in key order already: an insertion sort keeps their
  // order as the stable sort does, without the sort's buffer.
  constexpr std::size_t kInsertionSortMost = 64;
  if (middle.size() <= kInsertionSortMost) {
    for (std::size_t at = 1; at < middle.size(); ++at) {
      const Keyed moved = middle[at];
      std::size_t to = at;
      for (; to > 0 && lower(moved, middle[to - 1]); --to) middle[to] = middle[to - 1];
      middle[to] = moved;
    }
  } else {
    std::stable_sort(middle.begin(), middle.end(), lower);
  }
  out.reserve(zones.size());
  if (global != nullptr) out.push_back(*global);
  for (const Keyed& k : middle) out.push_back(*k.zone);
  for (const Sf2Zone* z : invalid) out.push_back(*z);
  if (count != nullptr) *count = static_cast<int>(out.size());
  return InitResultRecord();
}

ResultRecord GetSf2ZoneList(CallContext& ctx, Sf2ZoneList& out, int* count, int owner, Sf2BankPass pass, char level,
                            int order) {
  const Sf2Bank& bank = pass.bank;
  if (order == -1) return CollectSf2Zones(ctx, out, count, owner, bank, level);
  return CollectSf2ZonesByKey(ctx, out, count, owner, pass, level);
}

namespace {

// A key holds a few values (a stereo pair, layers): room for four at the
// first costs no more memory than room for one, and saves the regrowths.
void AddValue(std::vector<std::int32_t>& values, int value) {
  if (values.capacity() == 0) values.reserve(4);
  values.push_back(value);
}

} // namespace

ResultRecord AddSf2KeyMapValue(CallContext&, Sf2KeyMapList& map, int value, int key) {
  if (key >= 0 && static_cast<std::size_t>(key) < map.size() && map[static_cast<std::size_t>(key)].key == key) {
    AddValue(map[static_cast<std::size_t>(key)].values, value);
    return InitResultRecord();
  }
  for (Sf2KeyMapEntry& e : map)
    if (e.key == key) {
      AddValue(e.values, value);
      break;
    }
  return InitResultRecord();
}

namespace {

// zoneMap, for a preset: its map by preset zone, made in the same walk.
ResultRecord MakeSf2KeyMap(CallContext& ctx, Sf2KeyMapList& map, Sf2BankPass pass, int owner,
                           char level, char content, Sf2KeyMapList* zoneMap = nullptr);

} // namespace

const Sf2KeyMapList* ViewSf2KeyMap(CallContext& ctx, Sf2BankPass pass,
                                   Sf2KeyMapList& scratch, int owner, char level, char content, ResultRecord& r) {
  Sf2GeneratorMemo* const given = pass.memo;
  Sf2GeneratorMemo* memo = level == 'P' ? nullptr : given;
  const std::pair<int, char> key{owner, content == 'B' ? 'B' : 'S'};
  if (memo != nullptr)
    if (const auto it = memo->instrumentKeyMaps.find(key); it != memo->instrumentKeyMaps.end()) {
      r = InitResultRecord();
      return &it->second;
    }
  if (memo != nullptr && scratch.empty() && !memo->spareKeyMaps.empty()) {
    scratch = std::move(memo->spareKeyMaps.back());
    memo->spareKeyMaps.pop_back();
  }
  r = MakeSf2KeyMap(ctx, scratch, pass, owner, level, content);
  if (!r.ok()) return nullptr;
  if (memo == nullptr) return &scratch;
  return &memo->instrumentKeyMaps.emplace(key, std::move(scratch)).first->second;
}

ResultRecord BuildSf2PresetKeyMaps(CallContext& ctx, Sf2BankPass pass, int preset, Sf2KeyMapList& instruments,
                                   Sf2KeyMapList& zones) {
  return MakeSf2KeyMap(ctx, instruments, pass, preset, 'P', 'I', &zones);
}

ResultRecord BuildSf2KeyMap(CallContext& ctx, Sf2KeyMapList& map, Sf2BankPass pass, int owner, char level,
                            char content) {
  ResultRecord r = InitResultRecord();
  const Sf2KeyMapList* kept = ViewSf2KeyMap(ctx, pass, map, owner, level, content, r);
  if (kept != nullptr && kept != &map) map = *kept;
  return r;
}

namespace {

// 128 empty keys of `owner`. A map made before keeps the room of its keys'
// values: a translation makes such maps for every preset.
void ResetKeyMap(CallContext& ctx, Sf2KeyMapList& map, int owner) {
  map.resize(128, NewSf2KeyMapEntry(ctx));
  for (int key = 0; key < 128; ++key) {
    Sf2KeyMapEntry& e = map[static_cast<std::size_t>(key)];
    e = Sf2KeyMapEntry{.owner = owner, .key = key, .values = std::move(e.values)};
    e.values.clear();
  }
}

ResultRecord MakeSf2KeyMap(CallContext& ctx, Sf2KeyMapList& map, Sf2BankPass pass, int owner,
                           char level, char content, Sf2KeyMapList* zoneMap) {
  const Sf2Bank& bank = pass.bank;
  ResetKeyMap(ctx, map, owner);
  if (zoneMap != nullptr) ResetKeyMap(ctx, *zoneMap, owner);
  Sf2ZoneList zones;
  ResultRecord r = GetSf2ZoneList(ctx, zones, nullptr, owner, pass, level, 0);
  if (!r.ok()) return r;
  for (const Sf2Zone& z : zones) {
    if (!Local(z)) continue;
    int low = -1;
    int high = -1;
    if (level == 'P') {
      if (!(r = GetSf2ZoneKeyRange(ctx, &low, &high, pass, z.number, 'P', owner, -1, -1)).ok()) return r;
      const Sf2Instrument* inst = FindSf2ZoneInstrument(bank, z.number, r);
      if (inst == nullptr) return r;
      const int instrument = inst->number;
      Sf2KeyMapList scratch;
      const Sf2KeyMapList* instrumentMap = ViewSf2KeyMap(ctx, pass, scratch, instrument, 'I', 'B', r);
      if (instrumentMap == nullptr) return r;
      if (low < 0) continue;
      const int value = content == 'B' ? z.number : instrument;
      // Both maps hold their keys at their own positions, as made above.
      for (const Sf2KeyMapEntry& e : *instrumentMap) {
        if (e.key < low || e.key > high || e.values.empty()) continue;
        AddValue(map[static_cast<std::size_t>(e.key)].values, value);
        if (zoneMap != nullptr) AddValue((*zoneMap)[static_cast<std::size_t>(e.key)].values, z.number);
      }
    } else {
      if (!(r = GetSf2ZoneKeyRange(ctx, &low, &high, pass, z.number, 'I', -1, owner, -1)).ok()) return r;
      int value = z.number;
      if (content != 'B') {
        const Sf2Sample* sample = FindSf2ZoneSample(bank, z.number, r);
        if (sample == nullptr) return r;
        value = sample->number;
      }
      if (low < 0) continue;
      for (int key = low; key <= high && key < 128; ++key) AddValue(map[static_cast<std::size_t>(key)].values, value);
    }
  }
  return r;
}

} // namespace

} // namespace qorv
