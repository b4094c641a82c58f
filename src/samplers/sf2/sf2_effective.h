// What an instrument zone plays: its own generators and modulators, the
// instrument's global zone for what it leaves out, the level's defaults and
// default modulators, and the preset zone that links to the instrument with
// the preset's global zone, whose amounts add.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2_records.h"

namespace qorv {

// presetZone names the preset zone through which the zone is reached; -1
// takes the preset's first zone that links to the instrument.
ResultRecord CollectSf2ZoneGenerators(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorList& table, int zone,
                                      char level, int preset, int instrument, int apply, char form,
                                      int presetZone = -1);
ResultRecord CollectSf2ZoneModulators(CallContext& ctx, const Sf2Bank& bank, Sf2ModulatorList& list, int* count,
                                      int zone, char level, int preset, int instrument, int apply, char form,
                                      int presetZone = -1);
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
