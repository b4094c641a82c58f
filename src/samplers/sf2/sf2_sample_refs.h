// Which zones play each SoundFont 2 sample: the reference list from presets
// through instruments and zones to samples, its sorted form, per-sample zone
// usage, and whether zones loop.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_bank_pass.h"

namespace qorv {

struct Sf2SampleZoneUsage {
  std::int32_t sample = -1;
  std::int32_t looped = 0;     // zones whose sampleModes is 1 or 3
  std::int32_t continuous = 0; // of those, sampleModes 1
  std::int32_t zones = 0;
};
using Sf2SampleZoneUsageList = std::vector<Sf2SampleZoneUsage>;

void InitSf2Sample(CallContext& ctx, Sf2Sample* sample);
void FreeSf2SampleRefList(CallContext& ctx, Sf2SampleRefList& list);
Sf2SampleRefList CopySf2SampleRefList(CallContext& ctx, const Sf2SampleRefList& list);
// mode 0 gathers the bank's references into `list` (its first entry blank)
// and counts them; any other mode fills `sorted` from the list by sample.
ResultRecord GetSortedSf2SampleRefs(CallContext& ctx, const Sf2Bank* bank, int mode, Sf2SampleRefList& list,
                                    Sf2SampleRefList* sorted, int* count);
// What mode 1 makes of a list, made in the list itself.
void SortSf2SampleRefsInPlace(CallContext& ctx, Sf2SampleRefList& list);
int CompareSf2SampleRefsBySample(const Sf2SampleRefEntry& a, const Sf2SampleRefEntry& b);
void InitSf2SampleZoneUsage(CallContext& ctx, int sample, Sf2SampleZoneUsage* usage);
// mode 0 all samples, 1 the one numbered `sample`.
ResultRecord CollectSf2SampleZoneUsage(CallContext& ctx, const Sf2Bank* bank, int mode, int sample,
                                       Sf2SampleZoneUsageList* out);
const Sf2Preset* FindSf2PresetByNumber(CallContext& ctx, const Sf2PresetList& presets, int number, int* found);
ResultRecord Sf2BankHasLoopedZones(CallContext& ctx, const Sf2Bank* bank, int* flag);
ResultRecord Sf2SampleHasLoopedZone(CallContext& ctx, const Sf2Bank& bank, Sf2Sample sample, int* flag);

// The reference entries of every zone that plays a sample: the valid
// presets' instruments first, then the valid instruments no preset uses.
ResultRecord GatherSf2SampleRefs(CallContext& ctx, Sf2BankPass pass, Sf2SampleRefList* refs);
// 1739: no bank to look for zone samples in.
ResultRecord MissingSf2BankResult(CallContext& ctx);

} // namespace qorv
