// Which zone's settings a SoundFont 2 sample gets when it is taken without a
// zone of its own (extracted, played, shown from the sample list): one
// candidate per instrument zone that plays it, and the one the
// sample-settings preference picks.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_bank_pass.h"
#include "samplers/sf2/sf2_sample_refs.h"

namespace qorv {


// The zone usage of the bank's samples and the sorted sample references,
// as CollectSf2SampleZoneCandidates is handed them.
struct Sf2ZoneLookups {
  const Sf2SampleZoneUsageList* usage = nullptr;
  int usageCount = 0;
  const Sf2SampleRefList* sortedRefs = nullptr;
  int sortedCount = 0;
};

// A candidate's number is the packed instrument and zone, its source number
// the packed preset and preset zone 0 (EncodeScaledRef). Mode 0 walks the
// bank's presets and instruments, 1 gathers reference entries into `refs`,
// 2 takes the triples from the sorted reference array.
ResultRecord CollectSf2SampleZoneCandidates(CallContext& ctx, int mode, const Sf2Bank* bank, Sf2Sample sample,
                                            const Sf2ZoneLookups& lookups, std::vector<InternalSample>* candidates,
                                            int* count, Sf2SampleRefList* refs);

// One preset (-1: none) and instrument, and one of its zones (-1: all).
struct Sf2InstrumentZoneRef {
  int preset = -1;
  int instrument = -1;
  int zone = -1;
};

// The same for one preset and instrument.
ResultRecord CollectInstrumentZoneCandidates(CallContext& ctx, int mode, Sf2BankPass pass, Sf2Sample sample,
                                             const Sf2InstrumentZoneRef& where, const Sf2ZoneLookups& lookups,
                                             std::vector<InternalSample>* candidates, int* count,
                                             Sf2SampleRefList* refs);

// The settings a sample gets and the zone they came from (found 1).
struct Sf2ZoneSettingsChoice {
  SampleInfo settings;
  int found = 0;
  Sf2InstrumentZoneRef where;
};

// Always sets the whole choice, first to the sample's initial settings with
// found 0 and no zone, which stay when the preference is 0, no zone plays the
// sample or the pick fails; mode 1 is taken as mode 2.
ResultRecord SelectSf2SampleZoneSettings(CallContext& ctx, int mode, const Sf2Bank* bank, Sf2Sample sample,
                                         const Sf2ZoneLookups& lookups, Sf2ZoneSettingsChoice& out);

} // namespace qorv
