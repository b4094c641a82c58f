// Services of the SoundFont 2 screens that the file model calls. Each
// answers 4991 'E' (not available yet).
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2_records.h"
#include "samplers/sf2/sf2_sample_refs.h"

namespace qorv {

struct EventObject;

// The samples a sample list screen shows, one per line.
ResultRecord CollectSf2SelectedSamples(CallContext& ctx, EventObject* start, Sf2SampleList& list, int* count,
                                       int* item, char* level, int* zoneValue);

} // namespace qorv
