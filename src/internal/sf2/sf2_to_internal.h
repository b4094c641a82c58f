// A SoundFont 2 bank translated into the internal bank: refusals, the
// passes in their order, the bank header, and one temporary WAV file per
// usable internal sample.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "wav/wav_records.h"

namespace qorv {

// A failure leaves the bank's three lists empty and deletes the WAV files
// this translation wrote. The translation's progressShare cells go three
// quarters to the records and the rest to the WAV files, shown when
// progressOn is 1, as the step after progressStep of progressLevel.
ResultRecord TranslateSf2ToEmuBank(CallContext& ctx, const Sf2Bank& bank, LocationRecord source,
                                   std::int32_t bankNumber, InternalBank& internal, WavRecordList& wavs, int* wavCount,
                                   int stepSelector, const ProgressPart& progress = {});

// The translation without the WAV files: presets, voices, samples and the
// header, with the zone usage and sorted sample references the WAV files
// would be made with. A refusal or failure leaves the three lists empty.
ResultRecord TranslateSf2BankRecords(CallContext& ctx, const Sf2Bank& bank, LocationRecord source,
                                     std::int32_t bankNumber, InternalBank& internal, Sf2SampleZoneUsageList& usage,
                                     Sf2SampleRefList& sorted, const ProgressPart& progress);

ResultRecord FillSf2BankHeader(CallContext& ctx, const Sf2Bank& bank, LocationRecord source,
                               std::int32_t bankNumber, int presetCount, int voiceCount, int sampleCount,
                               InternalBank& internal);

} // namespace qorv
