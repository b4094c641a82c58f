// Services of the SoundFont 2 translation and screens that the file model
// calls. Each answers 4991 'E' (not available yet).
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2_records.h"
#include "samplers/sf2/sf2_sample_refs.h"

namespace qorv {

struct EventObject;

// The settings a sample taken without a zone gets from one of its zones.
ResultRecord SelectSf2SampleZoneSettings(CallContext& ctx, int mode, const Sf2Bank* bank, Sf2Sample sample,
                                         const Sf2SampleZoneUsageList* usage, int usageCount,
                                         const Sf2SampleRefList* sortedRefs, int sortedCount, SampleInfo* settings,
                                         int* found, int* preset, int* instrument, int* zone);
// The samples a sample list screen shows, one per line.
ResultRecord CollectSf2SelectedSamples(CallContext& ctx, EventObject* start, Sf2SampleList& list, int* count,
                                       int* item, char* level, int* zoneValue);

} // namespace qorv
