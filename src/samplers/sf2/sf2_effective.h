// What an instrument zone plays: its own generators and modulators, the
// instrument's global zone for what it leaves out, the level's defaults and
// default modulators, and the preset zone that links to the instrument with
// the preset's global zone, whose amounts add. The rule alone, worked out
// afresh at each question; samplers/sf2/sf2_generator_memo.h keeps what a
// pass asks for again.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_lookups.h"

namespace qorv {

// Which zone's table a question asks for: the zone, its level, the preset
// and instrument it is reached under (-1: none), apply 1 to add the global
// and preset levels, and the preset zone it is reached through (-1: the
// preset's first one linking to it).
struct Sf2ZoneQuestion {
  int zone = 0;
  char level = 'I';
  int preset = -1;
  int instrument = -1;
  int apply = 1;
  int presetZone = -1;
};

// The operators whose amounts a preset level never adds to an instrument
// zone's: the sample's addresses, the links, the key and velocity the zone
// plays as, its sample modes and exclusive class, and the unused ones.
constexpr bool Sf2NotAddedByPresetsOp(int op) {
  switch (op) {
    case 0: case 1: case 2: case 3: case 4: case 12: case 45: case 50: case 41: case 53: case 54: case 57: case 58:
    case 14: case 18: case 19: case 20: case 42: case 49: case 55:
      return true;
    default: return false;
  }
}
// The same as a mask of the operators: the merges ask it for every entry.
inline constexpr std::uint64_t kSf2NotAddedByPresets = [] {
  std::uint64_t mask = 0;
  for (int op = 0; op < 64; ++op)
    if (Sf2NotAddedByPresetsOp(op)) mask |= std::uint64_t{1} << op;
  return mask;
}();
inline bool Sf2NotAddedByPresets(int op) {
  return op >= 0 && op < 64 ? (kSf2NotAddedByPresets >> op & 1) != 0 : Sf2NotAddedByPresetsOp(op);
}

// The owner's zones in place; a missing owner or first zone fails as the
// zone list does.
inline ResultRecord GetSf2OwnerZones(CallContext& ctx, const Sf2Bank& bank, char level, int owner,
                                     std::span<const Sf2Zone>& zones) {
  if (Sf2OwnerZones(bank, level, owner, zones) == 0) return InitResultRecord();
  Sf2ZoneList copy;
  return CollectSf2Zones(ctx, copy, nullptr, owner, bank, level);
}
// The owner's global zone. Only an owner's first zone can be one that adds
// anything: a later zone without the terminal generator is either empty
// (adding nothing) or rated invalid by the parser.
inline const Sf2Zone* Sf2GlobalZoneOf(std::span<const Sf2Zone> zones) {
  if (!zones.empty() && zones.front().status == kSf2Valid && zones.front().isGlobal == 1) return &zones.front();
  return nullptr;
}
// The preset zone of `zones` through which `instrument` is reached: the
// given one when it qualifies, else the first valid local zone linking to it.
ResultRecord FindSf2LinkingPresetZone(CallContext& ctx, const Sf2Bank& bank, std::span<const Sf2Zone> zones,
                                      int instrument, int presetZone, const Sf2Zone** out);

// A zone's table, form 'I', as CollectSf2ZoneGenerators gives it, made in
// three steps: its own generators, what its instrument's global zone fills
// in, and what the preset level adds (or, for a preset zone, fills in).
ResultRecord MakeSf2ZoneGenerators(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorList& table,
                                   const Sf2ZoneQuestion& asked);
// The instrument's global zone fills in an instrument zone's table, made in
// `global`; nothing for the global zone itself.
ResultRecord FillSf2ZoneFromInstrumentGlobal(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorList& table, int zone,
                                             int instrument, Sf2GeneratorList& global);
// The preset's global zone fills in a preset zone's table.
ResultRecord FillSf2ZoneFromPresetGlobal(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorList& table, int zone,
                                         int preset);
// What the preset level adds to an instrument zone of `instrument` reached
// through `presetZone`: the linking zone's table with the preset's global
// zone filling in, or either alone; `adds` false with neither. It is the
// same for every zone of the instrument.
ResultRecord MakeSf2PresetLevelTable(CallContext& ctx, const Sf2Bank& bank, int preset, int instrument, int presetZone,
                                     Sf2GeneratorList& out, bool& adds);

// An instrument zone's modulators, form 'I', as CollectSf2ZoneModulators
// gives them: its own with the defaults, what its instrument's global zone
// fills in, and what the preset level adds.
ResultRecord MakeSf2ZoneModulators(CallContext& ctx, const Sf2Bank& bank, Sf2ModulatorList& list,
                                   const Sf2ZoneQuestion& asked);
// The instrument's global zone fills in an instrument zone's modulators.
ResultRecord FillSf2ZoneModulatorsFromGlobal(CallContext& ctx, const Sf2Bank& bank, Sf2ModulatorList& list, int zone,
                                            int instrument);
// What the preset level adds to the modulators of an instrument zone of
// `instrument` reached through `presetZone`: the linking zone's list with
// the preset's global zone filling in, or either alone. It is the same for
// every zone of the instrument.
ResultRecord MakeSf2PresetLevelModulators(CallContext& ctx, const Sf2Bank& bank, int preset, int instrument,
                                          int presetZone, Sf2ModulatorList& presetLevel);
// The ten default modulators of an instrument zone.
const Sf2ModulatorList& Sf2DefaultModulators(CallContext& ctx);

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
