// What an instrument zone plays: its own generators and modulators, the
// instrument's global zone for what it leaves out, the level's defaults and
// default modulators, and the preset zone that links to the instrument with
// the preset's global zone, whose amounts add.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// The effective generator tables of one bank, kept while the object lives:
// for a pass that reads the bank, unchanged, and asks for each zone's table
// many times (the translation of a preset walks every key). One at a time
// per thread; a nested one stands in for the outer one while it lives.
class Sf2GeneratorMemo {
public:
  explicit Sf2GeneratorMemo(const Sf2Bank& bank);
  ~Sf2GeneratorMemo();
  Sf2GeneratorMemo(const Sf2GeneratorMemo&) = delete;
  Sf2GeneratorMemo& operator=(const Sf2GeneratorMemo&) = delete;

  // The live memo for `bank`, or nullptr.
  static Sf2GeneratorMemo* For(const Sf2Bank& bank);
  // At a preset's start in a walk of the presets: drops what the presets
  // before asked for and later ones hardly ask for again (the modulator
  // lists, preset levels and key ranges are asked for while their preset's
  // keys are walked; an instrument's key map by the presets that play it,
  // mostly one), so that a large bank's translation keeps to the cache.
  void DropPresetParts();
  using Key = std::array<int, 6>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      std::size_t h = 0;
      for (const int part : key) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(part));
      return h;
    }
  };
  // A kept table: the entries where it differs from its level's default
  // table (Sf2DefaultGeneratorTable), `count` of them in `entries` from
  // `first`, in table order; bit n of `present` marks position n. A table of
  // more than 64 entries is kept whole (`present` 0). Most entries of a
  // zone's table are defaults, and full tables of a large bank's zones do not
  // fit the cache.
  struct KeptTable {
    std::uint64_t present = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t size = 0;
    int rules = 1;
  };
  // Asked for tens of thousands of times in a large bank's translation.
  std::unordered_map<Key, KeptTable, KeyHash> tables;
  std::deque<Sf2Generator> entries; // grows without moving what it holds
  // Room for the tables being made (making one can ask for another), reused
  // instead of allocated per table.
  std::deque<Sf2GeneratorList> making;
  std::size_t makingDepth = 0;
  // The key maps of instruments (BuildSf2KeyMap), by instrument and content:
  // every preset zone linking to one asks for its map.
  std::map<std::pair<int, char>, Sf2KeyMapList> instrumentKeyMaps;
  // Dropped key maps and the two of the preset being translated, kept for
  // the room of their keys' values.
  std::vector<Sf2KeyMapList> spareKeyMaps;
  std::array<Sf2KeyMapList, 2> presetKeyMaps;
  struct TripleHash {
    std::size_t operator()(const std::array<int, 3>& key) const {
      std::size_t h = 0;
      for (const int part : key) h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(part));
      return h;
    }
  };
  // The preset zone a question reaches the instrument through, by preset,
  // instrument and the preset zone asked for (-2: none). Asked for by every
  // question about a table.
  std::unordered_map<std::array<int, 3>, int, TripleHash> reachedPresetZones;
  // What the preset level adds, by preset, instrument and preset zone.
  std::map<std::array<int, 3>, std::pair<bool, Sf2GeneratorList>> presetLevels;
  // Key ranges (GetSf2ZoneKeyRange, low and high) by zone, level, preset,
  // instrument and preset zone: the key maps and the zone orders of every
  // preset ask for each again.
  std::unordered_map<Key, std::pair<int, int>, KeyHash> keyRanges;
  // Modulator lists (CollectSf2ZoneModulators, form 'I') by zone, preset,
  // instrument, apply and preset zone.
  std::unordered_map<Key, Sf2ModulatorList, KeyHash> modulatorLists;
  // The parts of those lists that every zone of an instrument shares, made
  // once instead of per zone: the global zone's list, by that zone; what the
  // preset level adds, by preset, instrument and preset zone asked for.
  std::unordered_map<int, Sf2ModulatorList> globalModulators;
  std::map<std::array<int, 3>, Sf2ModulatorList> presetLevelModulators;
  // The whole list of a valid zone without modulators of its own (but the
  // instrument's global zone), by preset, instrument and preset zone asked
  // for: it starts from the defaults alone, so every such zone has it.
  std::map<std::array<int, 3>, Sf2ModulatorList> bareZoneModulators;

private:
  const Sf2Bank& bank_;
  Sf2GeneratorMemo* outer_;
};

// presetZone names the preset zone through which the zone is reached; -1
// takes the preset's first zone that links to the instrument.
// While an Sf2GeneratorMemo for the bank lives on the thread, the tables are
// made once and copied after.
ResultRecord CollectSf2ZoneGenerators(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorList& table, int zone,
                                      char level, int preset, int instrument, int apply, char form,
                                      int presetZone = -1);
// The table, form 'I', in `scratch` (from the memo while one lives):
// &scratch, or nullptr with r a failure.
const Sf2GeneratorList* ViewSf2ZoneGenerators(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorList& scratch,
                                              int zone, char level, int preset, int instrument, int apply,
                                              int presetZone, ResultRecord& r);
// One operator's entry of that table; while a memo lives, without copying
// the table.
ResultRecord CollectSf2ZoneGenerator(CallContext& ctx, const Sf2Bank& bank, Sf2Generator& entry, int op, int zone,
                                     char level, int preset, int instrument, int apply, char form,
                                     int presetZone = -1);
// The modulators are those of an instrument zone.
ResultRecord CollectSf2ZoneModulators(CallContext& ctx, const Sf2Bank& bank, Sf2ModulatorList& list, int* count,
                                      int zone, int preset, int instrument, int apply, char form,
                                      int presetZone = -1);
// The same list in place, form 'I', as ViewSf2ZoneGenerators gives tables.
const Sf2ModulatorList* ViewSf2ZoneModulators(CallContext& ctx, const Sf2Bank& bank, Sf2ModulatorList& scratch,
                                              int zone, int preset, int instrument, int apply, int presetZone,
                                              ResultRecord& r);
ResultRecord GetSf2ZoneModulators(CallContext& ctx, Sf2ModulatorList& list, const Sf2Bank& bank, int* count,
                                  int zone, char level, char form, int repair);
ResultRecord BuildSf2DefaultModulators(CallContext& ctx, Sf2ModulatorList& list);
// A modulator's amount in display units: converted as a relative amount of
// its destination generator, as form 'E' gives it. Never fails.
ResultRecord ConvertSf2ModulatorToUnits(CallContext& ctx, Sf2Modulator& m);
// mode 'R' fills what the target lacks, 'A' adds; clamp 1 then clamps every
// entry at clampLevel (1 the instrument level, 0 the preset level).
ResultRecord MergeSf2Generators(CallContext& ctx, Sf2GeneratorList& target, const Sf2GeneratorList& source,
                                char mode, int clamp, int clampLevel = 1);
ResultRecord MergeSf2Modulators(CallContext& ctx, Sf2ModulatorList& target, const Sf2ModulatorList& source,
                                char mode, int clamp, int append, int* any);

} // namespace qorv
