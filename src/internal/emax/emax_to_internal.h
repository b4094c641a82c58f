// A loaded Emax-I or Emax II bank as an internal bank whose samples lie in
// temporary WAV files: the bank header, every RAM sample (ROM samples are
// left out), the presets with their key areas, and the voices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

// On success the WAV list holds one record per file written (the given list
// of one empty record stays as it was when none was) and *count their number.
// After a failure the files written are deleted again and the list is as
// given; the caller frees the bank.
ResultRecord TranslateEmaxToInternal(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                     std::int32_t bankNumber, InternalBank* internal, WavRecordList& wavList,
                                     std::int32_t* count, const ProgressPart& progress);

ResultRecord TranslateEmaxBankHeader(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                     std::int32_t bankNumber, InternalBank* internal);
// Emax sample into internal sample: samplers/emax/emax_sample_info.h.
ResultRecord TranslateEmaxPreset(CallContext& ctx, const BankPreset& emaxPreset,
                                 const std::vector<BankPreset>& presets, std::int32_t number,
                                 std::int32_t firstVoice, InternalPreset* preset, int samplerCode,
                                 const std::vector<BankSample>& samples);
ResultRecord TranslateEmaxVoicegroup(CallContext& ctx, const BankVoiceGroup& group, InternalVoicegroup* voicegroup,
                                     std::int32_t number, std::int32_t firstVoice, const BankPreset& emaxPreset,
                                     int samplerCode, const std::vector<BankSample>& samples);
ResultRecord TranslateEmaxVoice(CallContext& ctx, int samplerCode, const BankVoice& emaxVoice, std::int32_t number,
                                std::int32_t emaxPresetNumber, InternalVoice* voice,
                                const std::vector<BankSample>& samples);

} // namespace qorv
