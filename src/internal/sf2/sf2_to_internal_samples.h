// The internal samples of a SoundFont 2 bank's translation: which SoundFont
// samples the voices need, mono or as one stereo sample of a pair, and
// their audio as temporary WAV files once the voices are done.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "wav/wav_records.h"

namespace qorv {

// Parameter 54 of a voice names its SoundFont sample; a voice of state 98
// plays one channel alone. `samples` gets one record per sample made, in
// SoundFont order, and *count their number.
ResultRecord BuildSf2InternalSamples(CallContext& ctx, const Sf2Bank& bank, const Sf2SampleZoneUsageList* usage,
                                     int usageCount, const std::vector<InternalVoice>& voices,
                                     std::vector<InternalSample>& samples, int* count);

// The extraction's part of the progress: `amount` cells shared out over the
// samples, shown when `flag` is 1, as the step after `step` of `level`.
struct Sf2SampleExtractionProgress {
  int amount = 0;
  int flag = 0;
  int level = 0;
  int step = 0;
};

// One WAV file per sample of state 1, listed in `wavs` in sample order. A
// failure deletes the files this call wrote and leaves `wavs` as it was.
ResultRecord ExtractSf2BankSamplesToWav(CallContext& ctx, const Sf2Bank& bank, const Sf2SampleZoneUsageList* usage,
                                        int usageCount, const Sf2SampleRefList* sortedRefs, int sortedCount,
                                        const std::vector<InternalSample>& samples, WavRecordList& wavs,
                                        int* fileCount, const Sf2SampleExtractionProgress& progress = {});

} // namespace qorv
