// The SoundFont 2 samples to extract to WAV files or to play: of a whole
// file or of a sample list screen, reduced for stereo extraction, and the
// number of points extraction reads.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_sample_refs.h"

namespace qorv {

struct EventObject;

struct Sf2ExtractionCounts {
  std::int32_t total = 0;
  std::int32_t unusable = 0;
  std::int32_t usable = 0;
};

// Which samples CollectSf2SamplesForExtraction counts as usable: status 99,
// with acceptStatus4 also 4, with acceptEmpty also 98 (no sound); with
// zoneSettings 1 a sample's zone settings may make it one without sound.
// With a usage table the bank must hold `expected` samples.
struct Sf2ExtractionRequest {
  int acceptStatus4 = 0;
  int zoneSettings = 0;
  int acceptEmpty = 0;
  int expected = 0;
};

ResultRecord CollectSf2SamplesForExtraction(CallContext& ctx, const Sf2ExtractionRequest& request,
                                            const Sf2InfoHeader& header, EventObject* screen,
                                            Sf2SampleZoneUsageList* usage, Sf2SampleRefList& refs, int* refCount,
                                            Sf2SampleList& samples, Sf2ExtractionCounts* counts);

struct Sf2ExtractionListCounts {
  std::int32_t dropped = 0;
  std::int32_t droppedAsPartners = 0;
  std::int32_t droppedForPartners = 0;
  std::int32_t listed = 0;
  std::int32_t listedUsable = 0;
  std::int32_t listedOther = 0;
};

// Of a right and left pair one member stays; a side whose partner is
// missing or invalid is dropped.
ResultRecord PrepareSf2ExtractionList(CallContext& ctx, Sf2InfoHeader header, const Sf2SampleList& chosen,
                                      Sf2SampleList& out, Sf2ExtractionListCounts* counts);
// The same on a bank already parsed.
ResultRecord PrepareSf2ExtractionListFromBank(CallContext& ctx, const Sf2Bank& bank, const Sf2SampleList& chosen,
                                              Sf2SampleList& out, Sf2ExtractionListCounts* counts);

// mode 1 adds a stereo side's partner.
std::int64_t GetSf2ExtractLength(int mode, const Sf2SampleList& bankSamples, const Sf2Sample& sample);
std::int64_t TotalSf2ExtractLength(int mode, const Sf2SampleList& bankSamples, const Sf2SampleList& list);

} // namespace qorv
