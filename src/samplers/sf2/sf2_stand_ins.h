// The SoundFont 2 services that the WAV writer of its samples calls; each
// answers 4991: not available yet.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2_records.h"
#include "samplers/sf2/sf2_sample_refs.h"

namespace qorv {

// The generic settings of a SoundFont 2 sample.
ResultRecord BuildInternalSampleFromSf2(CallContext& ctx, int mode, const Sf2Bank& bank, const Sf2Sample& sample,
                                        std::int32_t number, int flag, const Sf2SampleZoneUsageList* usage,
                                        int usageCount, SampleInfo* info, int* applied);

// The settings of a sample as one zone plays it.
ResultRecord GetZoneSampleBounds(CallContext& ctx, const Sf2Bank& bank, const SampleInfo& generic,
                                 std::int32_t preset, std::int32_t instrument, std::int32_t zone, SampleInfo* info,
                                 int* value);

} // namespace qorv
