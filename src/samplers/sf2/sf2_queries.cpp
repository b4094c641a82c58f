/*
 * Answers questions about a loaded bank by walking the lists that the lookup functions build. Key
 * maps are built for a preset's first two non-global zones, and GetSf2KeySegment compares two such
 * maps key by key. The short loop tests stack: the preset test asks the instrument test about its
 * valid instruments until one says yes, while the sample test looks at its own record alone. No
 * state is kept between calls, and the output pointers may be null.
 */
#include "samplers/sf2/sf2_queries.h"

#include <array>

#include "samplers/sf2/sf2_item_lists.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_lookups.h"

namespace qorv {

ResultRecord GetSf2PresetKeyMaps(CallContext& ctx, Sf2KeyMapList& map1, Sf2KeyMapList& map2, int* zones,
                                 const Sf2Bank& bank, int preset, char content) {
  if (zones != nullptr) *zones = 0;
  Sf2ZoneList list;
  ResultRecord r = GetSf2ZoneList(ctx, list, nullptr, preset, bank, 'P', -1);
  if (!r.ok()) return r;
  int taken = 0;
  for (const Sf2Zone& z : list) {
    if (taken >= 2) break;
    if (z.isGlobal == 1) continue;
    // Counted before the lookups, so on a failure *zones includes the zone that failed. A preset
    // with a single non-global zone gives 1 and leaves map2 untouched.
    ++taken;
    if (zones != nullptr) *zones = taken;
    Sf2Instrument inst;
    if (!(r = GetSf2ZoneInstrument(ctx, inst, bank, z.number)).ok()) return r;
    if (!(r = BuildSf2KeyMap(ctx, taken == 1 ? map1 : map2, bank, inst.number, 'I', content)).ok()) return r;
  }
  return r;
}

int GetSf2KeySegment(CallContext&, const Sf2KeyMapList& mapA, const Sf2KeyMapList& mapB, int key, int a, int b,
                     int* valueA, int* valueB) {
  // The first entry of a key wins; later duplicates and keys outside 0 to 127 are ignored.
  std::array<const Sf2KeyMapEntry*, 128> firstA{};
  std::array<const Sf2KeyMapEntry*, 128> firstB{};
  for (const Sf2KeyMapEntry& e : mapA)
    if (e.key >= 0 && e.key < 128 && firstA[static_cast<std::size_t>(e.key)] == nullptr)
      firstA[static_cast<std::size_t>(e.key)] = &e;
  for (const Sf2KeyMapEntry& e : mapB)
    if (e.key >= 0 && e.key < 128 && firstB[static_cast<std::size_t>(e.key)] == nullptr)
      firstB[static_cast<std::size_t>(e.key)] = &e;
  // A key stays in the segment when each map has an entry exactly when it
  // had one before and that entry's values equal the last one seen.
  auto same = [](const Sf2KeyMapEntry* now, bool hadBefore, const Sf2KeyMapEntry* last) {
    if ((now != nullptr) != hadBefore) return false;
    if (now == nullptr) return true;
    return last != nullptr && now->values == last->values;
  };
  int segment = 0;
  const Sf2KeyMapEntry* lastA = firstA[0];
  const Sf2KeyMapEntry* lastB = firstB[0];
  bool hadA = lastA != nullptr;
  bool hadB = lastB != nullptr;
  const int target = key < 0 ? 0 : key > 127 ? 127 : key;
  for (int k = 1; k <= target; ++k) {
    const Sf2KeyMapEntry* nowA = firstA[static_cast<std::size_t>(k)];
    const Sf2KeyMapEntry* nowB = firstB[static_cast<std::size_t>(k)];
    // With equal values on keys 0 to 2 of mapA, none on 3, the same again on 4, and mapB empty,
    // the segments are 0, 0, 0, 1, 2: a gap is a segment of its own and the run after it gets a
    // new number.
    if (!same(nowA, hadA, lastA) || !same(nowB, hadB, lastB)) ++segment;
    hadA = nowA != nullptr;
    hadB = nowB != nullptr;
    if (nowA != nullptr) lastA = nowA;
    if (nowB != nullptr) lastB = nowB;
  }
  // Read at the clamped key, so key 200 gives the values of key 127. A key without an entry or a
  // position outside its values gives -1.
  auto value = [](const Sf2KeyMapEntry* e, int position) {
    return e != nullptr && position >= 0 && static_cast<std::size_t>(position) < e->values.size()
               ? e->values[static_cast<std::size_t>(position)]
               : -1;
  };
  if (valueA != nullptr) *valueA = value(firstA[static_cast<std::size_t>(target)], a);
  if (valueB != nullptr) *valueB = value(firstB[static_cast<std::size_t>(target)], b);
  return segment;
}

ResultRecord Sf2SampleHasShortLoop(CallContext&, const Sf2Bank&, Sf2Sample sample, int* flag) {
  if (flag != nullptr) *flag = sample.zoneShortfall[2] != 0 && sample.zoneLoopPlayed == 1 ? 1 : 0;
  return InitResultRecord();
}

ResultRecord Sf2InstrumentHasShortLoop(CallContext& ctx, const Sf2Bank& bank, int instrument, int* flag) {
  if (flag != nullptr) *flag = 0;
  Sf2ZoneList zones;
  ResultRecord r = GetSf2ZoneList(ctx, zones, nullptr, instrument, bank, 'I', -1);
  if (!r.ok()) return r;
  // Global and invalid zones do not count; one hit settles the answer.
  for (const Sf2Zone& z : zones)
    if (z.status == kSf2Valid && z.isGlobal != 1 && z.fitInLoop != 0 && z.fitLoopPlayed == 1) {
      if (flag != nullptr) *flag = 1;
      break;
    }
  return r;
}

ResultRecord Sf2PresetHasShortLoop(CallContext& ctx, const Sf2Bank& bank, int preset, int* flag) {
  if (flag != nullptr) *flag = 0;
  Sf2InstrumentList used;
  ResultRecord r = GetSf2InstrumentList(ctx, used, nullptr, bank, preset, 'P', -1);
  if (!r.ok()) return r;
  for (const Sf2Instrument& i : used) {
    if (i.status != kSf2Valid) continue;
    int found = 0;
    // An error in one instrument ends the search with *flag still 0.
    if (!(r = Sf2InstrumentHasShortLoop(ctx, bank, i.number, &found)).ok()) return r;
    if (found == 1) {
      if (flag != nullptr) *flag = 1;
      break;
    }
  }
  return r;
}

} // namespace qorv
