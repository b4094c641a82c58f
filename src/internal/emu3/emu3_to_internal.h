// A loaded Emulator III, IIIX or ESI bank as an internal bank whose samples
// lie in temporary WAV files: the bank header, every sample (one WAV file for
// each that holds data), the voices and the presets with their voicegroups.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

// `internal` comes with its header initialised, the WAV list as one empty
// record. On success the list holds one record per file written (as given
// when none was) and *count their number. After a failure the files written
// are deleted again and the list is as given; the caller frees the bank.
ResultRecord TranslateEmuIIIToInternal(CallContext& ctx, const EiiiBank& bank, LocationRecord location,
                                       std::int32_t bankNumber, InternalBank* internal, WavRecordList& wavList,
                                       std::int32_t* count, const ProgressPart& progress);

ResultRecord TranslateEiiiHeaderToInternal(CallContext& ctx, const EiiiBank& bank, LocationRecord location,
                                           std::int32_t bankNumber, InternalBank* internal);
// A voice of preset `presetNumber` as internal voice `number`; its sample is
// looked up among the bank's internal samples by source number.
ResultRecord TranslateEiiiVoiceToInternal(CallContext& ctx, const EiiiBank& bank, EiiiVoice voice,
                                          std::int32_t number, std::int32_t presetNumber,
                                          const std::vector<InternalSample>& samples, InternalVoice* out);
// `firstVoice` is the internal number of the preset's first voice.
ResultRecord TranslateEiiiPresetToInternal(CallContext& ctx, const EiiiBank& bank, std::int32_t channelCount,
                                           const EiiiPreset& preset, std::int32_t position, std::int32_t firstVoice,
                                           InternalPreset* out);

} // namespace qorv
