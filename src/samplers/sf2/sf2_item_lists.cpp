/*
 * Builds lists of copied sample and instrument records for a bank, an owner or a single zone, and
 * puts those lists and zone lists into order. The two collectors describe their zone level in a
 * ZoneLinks and share one walk that follows the links of local zones and drops repeats. The
 * sorters first work out one key per record, then reorder stably, so ties keep their sequence and
 * a failed range or count leaves the list as it was. Key ranges and key maps come from the
 * sf2_keys functions, which can reuse results through the memo in the Sf2BankPass.
 */
#include "samplers/sf2/sf2_item_lists.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <unordered_set>

#include "base/format.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_lookups.h"

namespace qorv {
namespace {

// Folds a name for comparison only. The cast to unsigned char is needed because std::toupper is
// undefined for the negative values a plain char can hold.
std::string UpperName(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Reorders `list` stably by keys (one per record, in list order).
template <class T, class Less> void ReorderByKeys(std::vector<T>& list, const std::vector<int>& keys, Less less) {
  // A list in order already (mostly so) stays as it is.
  if (std::is_sorted(keys.begin(), keys.end(), less)) return;
  // Sorting indexes lets less read the keys by original position, so keys must match list one for
  // one, and the records are copied only once the order is known. With keys 60, 36, 60 and a
  // rising order the indexes become 1, 0, 2, the two 60s staying in sequence.
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
  std::vector<T> sorted;
  sorted.reserve(list.size());
  for (std::size_t i : order) sorted.push_back(list[i]);
  list = std::move(sorted);
}

// Tells whether a zone's link is followed. An invalid or global zone is passed over before its
// link is looked up, so it cannot make a walk fail.
bool LocalZone(const Sf2Zone& z) { return z.status == kSf2Valid && z.isGlobal != 1; }

// Where the items that an owner's zones link to are found: the bank's zones
// of that level, the scope that names a single zone, and the codes and words
// of the two failures of a single zone.
struct ZoneLinks {
  // Points into the bank and is not owned, so the bank must outlive the collecting call. The
  // callers fill this struct by position: moving a field changes what their values mean.
  const Sf2ZoneList* zones = nullptr;
  char level = 'I';     // 'I' instrument zones, 'P' preset zones
  char zoneScope = 'Z'; // the scope of one zone
  int missingCode = 0;
  int invalidCode = 0;
  const char* owner = ""; // "Instrument", "Preset"
  const char* items = ""; // "samples", "instruments"
};

// The distinct items that the local zones of one owner (or one zone of it)
// link to, in zone order.
template <class Item, class Link>
ResultRecord CollectLinkedItems(CallContext& ctx, std::vector<Item>& out, int* count, Sf2BankPass pass, int number,
                                char scope, const ZoneLinks& links, Link link) {
  // Cleared before any check, so a failure reports a count of 0, though out may by then hold the
  // items found before the failing zone.
  out.clear();
  if (count != nullptr) *count = 0;
  // For a whole owner this is filled with order 0: the global zone first, the others by rising low
  // key, the invalid ones last. An item therefore takes the place of the first zone in that order
  // that links to it.
  Sf2ZoneList zones;
  ResultRecord r = InitResultRecord();
  if (scope == links.zoneScope) {
    const Sf2Zone* z = FindSf2RecordByNumber(*links.zones, number);
    if (z == nullptr)
      return MakeResult(links.missingCode, 'E',
                        Format("Inconsistency error. %s zone %d not found.", links.owner, number));
    if (z->status != kSf2Valid)
      return MakeResult(links.invalidCode, 'E',
                        Format("%s zone %d is invalid. No linked %s can be found. Errorcode %d.", links.owner, number,
                               links.items, z->status));
    // One zone goes through the same walk as a full set. A valid global zone passes the checks
    // above but is skipped there, which gives an empty list and an ok result.
    zones.push_back(*z);
  } else if (!(r = GetSf2ZoneList(ctx, zones, nullptr, number, pass, links.level, 0)).ok()) {
    return r;
  }
  // A few items are told apart by a walk of those found; the set is made
  // only for many.
  constexpr std::size_t kWalked = 32;
  std::unordered_set<int> seen;
  for (const Sf2Zone& z : zones) {
    if (!LocalZone(z)) continue;
    const Item* item = link(z.number, r);
    if (item == nullptr) return r;
    bool fresh = false;
    if (seen.empty() && out.size() < kWalked) {
      fresh = std::none_of(out.begin(), out.end(), [&](const Item& o) { return o.number == item->number; });
    } else {
      // Reached with an empty set once out holds 32 items: their numbers must go in first, or a
      // repeat of one of them would look fresh. The insert below then keeps the set filled, so the
      // linear walk is not used again.
      if (seen.empty())
        for (const Item& o : out) seen.insert(o.number);
      fresh = seen.insert(item->number).second;
    }
    if (fresh) out.push_back(*item);
  }
  if (count != nullptr) *count = static_cast<int>(out.size());
  return r;
}

} // namespace

// Compares upper-cased names made once per record rather than inside the comparison, so "Kick" and
// "KICK" tie and keep their list order.
ResultRecord SortSf2SamplesByName(CallContext&, const Sf2Bank& bank, Sf2SampleList& list) {
  if (bank.header.sampleCount == 0 || list.empty()) return InitResultRecord();
  std::vector<std::string> names;
  names.reserve(list.size());
  for (const Sf2Sample& s : list) names.push_back(UpperName(s.name));
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
  Sf2SampleList sorted;
  sorted.reserve(list.size());
  for (std::size_t i : order) sorted.push_back(list[i]);
  list = std::move(sorted);
  return InitResultRecord();
}

ResultRecord GetSf2SampleList(CallContext& ctx, Sf2SampleList& out, int* count, Sf2BankPass pass, int number,
                              char scope) {
  const Sf2Bank& bank = pass.bank;
  if (scope != 'B') return CollectSf2InstrumentSamples(ctx, out, count, pass, number, scope);
  // Takes the bank's sample records whole, invalid ones included. The count below is the header's,
  // not the size of this copy.
  out = bank.samples;
  if (count != nullptr) *count = bank.header.sampleCount;
  return SortSf2SamplesByName(ctx, bank, out);
}

ResultRecord CollectSf2InstrumentSamples(CallContext& ctx, Sf2SampleList& out, int* count, Sf2BankPass pass,
                                         int number, char scope) {
  const Sf2Bank& bank = pass.bank;
  const ZoneLinks links{&bank.instrumentZones, 'I', 'Z', 851, 852, "Instrument", "samples"};
  return CollectLinkedItems(
      ctx, out, count, pass, number, scope, links,
      [&](int zone, ResultRecord& found) { return FindSf2ZoneSample(bank, zone, found); });
}

ResultRecord CollectSf2PresetInstruments(CallContext& ctx, Sf2InstrumentList& out, int* count, Sf2BankPass pass,
                                         int number, char scope) {
  const Sf2Bank& bank = pass.bank;
  // The second character is the scope that names one preset zone, not the zone level: 'I' means
  // something different in each of the two places.
  const ZoneLinks links{&bank.presetZones, 'P', 'I', 833, 834, "Preset", "instruments"};
  return CollectLinkedItems(
      ctx, out, count, pass, number, scope, links,
      [&](int zone, ResultRecord& found) { return FindSf2ZoneInstrument(bank, zone, found); });
}

ResultRecord GetSf2InstrumentList(CallContext& ctx, Sf2InstrumentList& out, int* count, Sf2BankPass pass, int number,
                                  char scope, int order) {
  const Sf2Bank& bank = pass.bank;
  if (scope != 'B') return CollectSf2PresetInstruments(ctx, out, count, pass, number, scope);
  out = bank.instruments;
  if (count != nullptr) *count = bank.header.instrumentCount;
  // A bank-wide list has no preset to narrow the keys, hence -1.
  return SortSf2InstrumentList(ctx, pass, out, -1, order);
}

ResultRecord SortSf2InstrumentList(CallContext& ctx, Sf2BankPass pass, Sf2InstrumentList& list, int preset,
                                   int order) {
  // An order other than 0 or 1 is not an error: the list keeps its sequence.
  if (order == 0) return SortSf2InstrumentsByLowKey(ctx, pass, list, preset);
  if (order == 1) return SortSf2InstrumentsByKeyCount(ctx, pass, list, preset);
  return InitResultRecord();
}

ResultRecord SortSf2InstrumentsByLowKey(CallContext& ctx, Sf2BankPass pass, Sf2InstrumentList& list, int preset) {
  const Sf2Bank& bank = pass.bank;
  if (bank.header.instrumentCount == 0 || list.empty()) return InitResultRecord();
  // 127 stays for records whose range is not asked for, so they go behind instruments that start
  // lower: low keys 60 and 36 and an invalid record sort as 36, 60, invalid. A valid instrument
  // without local zones gets -1 and comes first.
  std::vector<int> keys(list.size(), 127);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Sf2Instrument& inst = list[i];
    // GetSf2InstrumentKeyRange fails for an invalid instrument, so without this skip one such
    // record would stop the whole sort.
    if (inst.status != kSf2Valid || inst.number >= bank.header.instrumentCount) continue;
    int low = 127;
    ResultRecord r = GetSf2InstrumentKeyRange(ctx, pass, inst.number, preset, &low, nullptr);
    if (!r.ok()) return r;
    keys[i] = low;
  }
  ReorderByKeys(list, keys, [](int a, int b) { return a < b; });
  return InitResultRecord();
}

// Fills words 0 and 1 with the covered keys inside the preset zone's range and in total, 2 and 3
// with the lowest and highest covered key inside it, 4 and 5 with the same for the whole
// instrument. An instrument covering 36 to 96 without gaps, under a preset zone of 60 to 72, gives
// 13, 61, 60, 72, 36, 96. An invalid instrument keeps -1 in all of them.
ResultRecord CountSf2InstrumentKeys(CallContext& ctx, Sf2ZoneInfoList& out, const Sf2InstrumentList& list,
                                    Sf2BankPass pass, int preset) {
  const Sf2Bank& bank = pass.bank;
  FreeSf2ZoneInfoList(ctx, out);
  std::span<const Sf2Zone> presetZones;
  if (preset != -1) {
    const Sf2Preset* p = FindSf2RecordByNumber(bank.presets, preset);
    if (p == nullptr || p->status != kSf2Valid)
      return MakeResult(876, 'F', Format("Inconsistency error. Preset %d not found.", preset));
    if (Sf2OwnerZones(bank, 'P', preset, presetZones) != 0)
      return MakeResult(877, 'F', Format("Inconsistency error. Zone %d of preset %d not found.", p->firstZone, preset));
  }
  ResultRecord r = InitResultRecord();
  for (const Sf2Instrument& inst : list) {
    Sf2ZoneInfoRecord rec = NewSf2ZoneInfoRecord(ctx);
    rec.zone = inst.number;
    rec.words.fill(-1);
    // Without a preset, or when none of its local zones links to this instrument, the full key
    // range stays and words 0 and 1 come out equal.
    int lowOfInterest = 0;
    int highOfInterest = 127;
    if (inst.status == kSf2Valid && preset != -1) {
      for (const Sf2Zone& z : presetZones) {
        if (!LocalZone(z)) continue;
        const Sf2Instrument* linked = FindSf2ZoneInstrument(bank, z.number, r);
        if (linked == nullptr) return r;
        if (linked->number != inst.number) continue;
        Sf2Generator range;
        const Sf2ZoneQuestion asked{.zone = z.number, .level = 'P', .preset = preset, .instrument = -1, .apply = 1};
        if (!(r = CollectSf2ZoneGenerator(ctx, pass, range, kSf2OpKeyRange, asked, 'I')).ok()) return r;
        lowOfInterest = range.amount;
        highOfInterest = range.amount2;
        // The first local zone linking to the instrument decides the range; later ones are not
        // read.
        break;
      }
    }
    if (inst.status == kSf2Valid) {
      // The returned map may be this very object or one held by the memo, so scratch has to live
      // as long as map is read.
      Sf2KeyMapList scratch;
      const Sf2KeyMapList* map = ViewSf2KeyMap(ctx, pass, scratch, inst.number, 'I', 'B', r);
      if (map == nullptr) return r;
      int inside = 0;
      int all = 0;
      // Entries run from key 0 up to 127, so the first hit fixes a low word and each later hit
      // overwrites the high one. A key counts once, however many zones lie on it.
      for (const Sf2KeyMapEntry& e : *map) {
        if (e.values.empty()) continue;
        ++all;
        if (rec.words[4] == -1) rec.words[4] = e.key;
        rec.words[5] = e.key;
        if (e.key >= lowOfInterest && e.key <= highOfInterest) {
          ++inside;
          if (rec.words[2] == -1) rec.words[2] = e.key;
          rec.words[3] = e.key;
        }
      }
      rec.words[0] = inside;
      rec.words[1] = all;
    }
    out.push_back(rec);
  }
  return r;
}

ResultRecord SortSf2InstrumentsByKeyCount(CallContext& ctx, Sf2BankPass pass, Sf2InstrumentList& list, int preset) {
  const Sf2Bank& bank = pass.bank;
  if (bank.header.instrumentCount == 0 || list.empty()) return InitResultRecord();
  Sf2ZoneInfoList counts;
  ResultRecord r = CountSf2InstrumentKeys(ctx, counts, list, pass, preset);
  if (!r.ok()) return r;
  std::vector<int> keys;
  // One count per record in list order, as ReorderByKeys needs. Invalid instruments carry -1 and
  // so end up behind valid ones with 0 keys.
  for (const Sf2ZoneInfoRecord& c : counts) keys.push_back(c.words[0]);
  ReorderByKeys(list, keys, [](int a, int b) { return a > b; });
  return r;
}

// The a values are the range under the preset, the b values the range with preset -1. With 60 to
// 72 and 36 to 96 the words are 13, 61, 60, 72, 36, 96; both ends count, hence the + 1. Invalid
// zones keep -1 throughout.
ResultRecord MeasureSf2ZoneKeyRanges(CallContext& ctx, Sf2ZoneInfoList& out, const Sf2ZoneList& list,
                                     Sf2BankPass pass, int preset, int instrument) {
  FreeSf2ZoneInfoList(ctx, out);
  for (const Sf2Zone& z : list) {
    Sf2ZoneInfoRecord rec = NewSf2ZoneInfoRecord(ctx);
    rec.zone = z.number;
    rec.words.fill(-1);
    if (z.status == kSf2Valid) {
      int aLow = -1, aHigh = -1, bLow = -1, bHigh = -1;
      ResultRecord r = GetSf2ZoneKeyRange(ctx, &aLow, &aHigh, pass, z.number, 'I', preset, instrument, -1);
      if (!r.ok()) return r;
      if (!(r = GetSf2ZoneKeyRange(ctx, &bLow, &bHigh, pass, z.number, 'I', -1, instrument, -1)).ok()) return r;
      rec.words[0] = aHigh - aLow + 1;
      rec.words[1] = bHigh - bLow + 1;
      rec.words[2] = aLow;
      rec.words[3] = aHigh;
      rec.words[4] = bLow;
      rec.words[5] = bHigh;
    }
    out.push_back(rec);
  }
  return InitResultRecord();
}

ResultRecord SortSf2ZonesByKeyWidth(CallContext& ctx, Sf2BankPass pass, Sf2ZoneList& list, int preset,
                                    int instrument) {
  const Sf2Bank& bank = pass.bank;
  if (bank.header.instrumentZoneCount == 0 || list.empty()) return InitResultRecord();
  // Only the width under the preset orders the zones; the range without it
  // (which MeasureSf2ZoneKeyRanges also gives) is not needed here.
  std::vector<std::pair<int, int>> ranges;
  // Ranges come back by position in list, with the preset's part opened once for all zones instead
  // of once per zone.
  ResultRecord r = GetSf2InstrumentZoneKeyRanges(ctx, pass, list, preset, instrument, ranges);
  if (!r.ok()) return r;
  std::vector<int> keys;
  keys.reserve(list.size());
  // An invalid zone's range is left at -1 to -1, which the formula would turn into width 1, level
  // with a one-key zone. The explicit -1 puts it last instead.
  for (std::size_t at = 0; at < list.size(); ++at)
    keys.push_back(list[at].status == kSf2Valid ? ranges[at].second - ranges[at].first + 1 : -1);
  ReorderByKeys(list, keys, [](int a, int b) { return a > b; });
  return InitResultRecord();
}

ResultRecord SortSf2ZoneList(CallContext& ctx, Sf2BankPass pass, Sf2ZoneList& list, int preset, int instrument,
                             int mode) {
  // Mode 1 is the only one that reorders; any other returns ok with the list as given.
  if (mode == 1) return SortSf2ZonesByKeyWidth(ctx, pass, list, preset, instrument);
  return InitResultRecord();
}

} // namespace qorv
