// What an instrument zone plays: its own generators and modulators, the
// instrument's global zone for what it leaves out, the level's defaults and
// default modulators, and the preset zone that links to the instrument with
// the preset's global zone, whose amounts add. The rule alone, worked out
// afresh at each question; samplers/sf2/sf2_generator_memo.h keeps what a
// pass asks for again.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_generator_rules.h"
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

// How the preset level's entry of a generator merges into an instrument
// zone's entry of it, where both are valid.
enum class Sf2PresetMerge : std::uint8_t {
  kKept,     // the zone's entry stays: the sample's addresses, the links, the
             // sample modes, the exclusive class, the root key and the unused
  kNarrowed, // a range: the larger of the two lows, the smaller of the two highs
  kAdded,    // the amounts add
};
struct Sf2PresetMergeRow {
  int op = 0;
  Sf2PresetMerge merge = Sf2PresetMerge::kAdded;
};
// One row per generator, in operator order. (Keynum and velocity would add,
// but the preset level never carries a valid one.)
inline constexpr std::array<Sf2PresetMergeRow, kSf2OperatorCount> kSf2PresetMerges{{
    {kSf2OpStartOffset, Sf2PresetMerge::kKept}, {kSf2OpEndOffset, Sf2PresetMerge::kKept},
    {kSf2OpStartLoopOffset, Sf2PresetMerge::kKept}, {kSf2OpEndLoopOffset, Sf2PresetMerge::kKept},
    {kSf2OpStartCoarseOffset, Sf2PresetMerge::kKept}, {kSf2OpModLfoToPitch, Sf2PresetMerge::kAdded},
    {kSf2OpVibLfoToPitch, Sf2PresetMerge::kAdded}, {kSf2OpModEnvToPitch, Sf2PresetMerge::kAdded},
    {kSf2OpInitialFilterFc, Sf2PresetMerge::kAdded}, {kSf2OpInitialFilterQ, Sf2PresetMerge::kAdded},
    {kSf2OpModLfoToFilterFc, Sf2PresetMerge::kAdded}, {kSf2OpModEnvToFilterFc, Sf2PresetMerge::kAdded},
    {kSf2OpEndCoarseOffset, Sf2PresetMerge::kKept}, {kSf2OpModLfoToVolume, Sf2PresetMerge::kAdded},
    {kSf2OpUnused1, Sf2PresetMerge::kKept}, {kSf2OpChorusEffectsSend, Sf2PresetMerge::kAdded},
    {kSf2OpReverbEffectsSend, Sf2PresetMerge::kAdded}, {kSf2OpPan, Sf2PresetMerge::kAdded},
    {kSf2OpUnused2, Sf2PresetMerge::kKept}, {kSf2OpUnused3, Sf2PresetMerge::kKept},
    {kSf2OpUnused4, Sf2PresetMerge::kKept}, {kSf2OpDelayModLfo, Sf2PresetMerge::kAdded},
    {kSf2OpFreqModLfo, Sf2PresetMerge::kAdded}, {kSf2OpDelayVibLfo, Sf2PresetMerge::kAdded},
    {kSf2OpFreqVibLfo, Sf2PresetMerge::kAdded}, {kSf2OpDelayModEnv, Sf2PresetMerge::kAdded},
    {kSf2OpAttackModEnv, Sf2PresetMerge::kAdded}, {kSf2OpHoldModEnv, Sf2PresetMerge::kAdded},
    {kSf2OpDecayModEnv, Sf2PresetMerge::kAdded}, {kSf2OpSustainModEnv, Sf2PresetMerge::kAdded},
    {kSf2OpReleaseModEnv, Sf2PresetMerge::kAdded}, {kSf2OpKeynumToModEnvHold, Sf2PresetMerge::kAdded},
    {kSf2OpKeynumToModEnvDecay, Sf2PresetMerge::kAdded}, {kSf2OpDelayVolEnv, Sf2PresetMerge::kAdded},
    {kSf2OpAttackVolEnv, Sf2PresetMerge::kAdded}, {kSf2OpHoldVolEnv, Sf2PresetMerge::kAdded},
    {kSf2OpDecayVolEnv, Sf2PresetMerge::kAdded}, {kSf2OpSustainVolEnv, Sf2PresetMerge::kAdded},
    {kSf2OpReleaseVolEnv, Sf2PresetMerge::kAdded}, {kSf2OpKeynumToVolEnvHold, Sf2PresetMerge::kAdded},
    {kSf2OpKeynumToVolEnvDecay, Sf2PresetMerge::kAdded}, {kSf2OpInstrument, Sf2PresetMerge::kKept},
    {kSf2OpReserved1, Sf2PresetMerge::kKept}, {kSf2OpKeyRange, Sf2PresetMerge::kNarrowed},
    {kSf2OpVelRange, Sf2PresetMerge::kNarrowed}, {kSf2OpStartLoopCoarseOffset, Sf2PresetMerge::kKept},
    {kSf2OpKeynum, Sf2PresetMerge::kAdded}, {kSf2OpVelocity, Sf2PresetMerge::kAdded},
    {kSf2OpInitialAttenuation, Sf2PresetMerge::kAdded}, {kSf2OpReserved2, Sf2PresetMerge::kKept},
    {kSf2OpEndLoopCoarseOffset, Sf2PresetMerge::kKept}, {kSf2OpCoarseTune, Sf2PresetMerge::kAdded},
    {kSf2OpFineTune, Sf2PresetMerge::kAdded}, {kSf2OpSampleId, Sf2PresetMerge::kKept},
    {kSf2OpSampleModes, Sf2PresetMerge::kKept}, {kSf2OpReserved3, Sf2PresetMerge::kKept},
    {kSf2OpScaleTuning, Sf2PresetMerge::kAdded}, {kSf2OpExclusiveClass, Sf2PresetMerge::kKept},
    {kSf2OpOverridingRootKey, Sf2PresetMerge::kKept},
}};
static_assert([] {
  for (int op = 0; op < kSf2OperatorCount; ++op)
    if (kSf2PresetMerges[static_cast<std::size_t>(op)].op != op) return false;
  return true;
}());
// The merge of an operator; one outside the table adds.
constexpr Sf2PresetMerge Sf2PresetMergeOf(int op) {
  return op >= 0 && op < kSf2OperatorCount ? kSf2PresetMerges[static_cast<std::size_t>(op)].merge
                                           : Sf2PresetMerge::kAdded;
}
// The operators (0 to 63) whose entries the preset level keeps as the zone
// has them, as a mask.
inline constexpr std::uint64_t kSf2KeptFromPresets = [] {
  std::uint64_t mask = 0;
  for (int op = 0; op < 64; ++op)
    if (Sf2PresetMergeOf(op) == Sf2PresetMerge::kKept) mask |= std::uint64_t{1} << op;
  return mask;
}();
// The preset level's amounts (`s`, `s2`) merged into a zone's (`amount`,
// `amount2`) of an operator merged as `merge`, both entries valid: the rule's
// step for one entry, which every table, part and amount read of it takes.
constexpr void MergeSf2PresetAmounts(Sf2PresetMerge merge, std::int32_t& amount, std::int32_t& amount2, std::int32_t s,
                                     std::int32_t s2) {
  if (merge == Sf2PresetMerge::kNarrowed) {
    amount = std::max(amount, s);
    amount2 = std::min(amount2, s2);
  } else if (merge == Sf2PresetMerge::kAdded) {
    amount += s;
  }
}
// The same for two entries: nothing where either is not valid. The clamp
// that follows is the caller's.
constexpr void MergeSf2PresetEntry(Sf2Generator& zone, const Sf2Generator& preset) {
  if (zone.status == kSf2Valid && preset.status == kSf2Valid)
    MergeSf2PresetAmounts(Sf2PresetMergeOf(zone.op), zone.amount, zone.amount2, preset.amount, preset.amount2);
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
