// The internal settings of a SoundFont 2 sample: its own points and loops as
// one or two channels, and the same points as one instrument zone moves them.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_bank_pass.h"
#include "samplers/sf2/sf2_sample_refs.h"

namespace qorv {


// linkErrorFlag 1 takes a sample of state 4 (its partner invalid) as a valid
// mono sample. Mode 1: this channel alone; 0: a proper pair's right sample
// makes the stereo sample, its left one nothing; 2: either side makes it.
// *made 0 when nothing was made. Without a usage table the sample's own
// usage is counted.
ResultRecord BuildInternalSampleFromSf2(CallContext& ctx, int linkErrorFlag, const Sf2Bank& bank,
                                        const Sf2Sample& sample, std::int32_t number, int mode,
                                        const Sf2SampleZoneUsageList* usage, int usageCount, SampleInfo* info,
                                        int* made);
// The same with the sample's usage entry found by the caller, nullptr when
// the table has none (all counts 0): for a walk over a whole bank, which
// finds each sample's entry in an index of the table instead of a search.
// The parts of the temporary WAV path that every sample of a bank shares:
// the temporary folder with the bank's name made safe, and the extension.
struct Sf2WavPathParts {
  std::string stem;
  std::string extension;
};
ResultRecord MakeSf2WavPathParts(CallContext& ctx, const Sf2Bank& bank, Sf2WavPathParts& parts);

// `parts`, when given, are those of the bank, made once for a walk over it.
ResultRecord BuildInternalSampleFromSf2(CallContext& ctx, int linkErrorFlag, const Sf2Bank& bank,
                                        const Sf2Sample& sample, std::int32_t number, int mode,
                                        const Sf2SampleZoneUsage* use, SampleInfo* info, int* made,
                                        const Sf2WavPathParts* parts = nullptr);

// The sample's settings under the address offsets and sample modes of one
// instrument zone (preset -1: the zone on its own); *changed 1 when points
// or loop flags differ from the input.
ResultRecord GetZoneSampleBounds(CallContext& ctx, Sf2BankPass pass, const SampleInfo& generic, std::int32_t preset,
                                 std::int32_t instrument, std::int32_t zone, SampleInfo* info, int* changed);
// The same from the zone's table (form 'I') as that question gives it, made
// already; it cannot fail.
void GetZoneSampleBoundsFrom(CallContext& ctx, const Sf2GeneratorList& table, const SampleInfo& generic,
                             SampleInfo* info, int* changed);
// The same from that table's amounts.
struct Sf2ZoneAmounts;
void GetZoneSampleBoundsFrom(CallContext& ctx, const Sf2ZoneAmounts& table, const SampleInfo& generic,
                             SampleInfo* info, int* changed);

} // namespace qorv
