// A parsed Emulator I bank as an internal bank of one preset whose samples
// lie in temporary WAV files: the lower sound on keys 15..38, the upper on
// 39..63, each key area a voicegroup with one primary voice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

// swapFlag exchanges the names of the two sounds in the voice names. On
// success the WAV list holds one record per file written (a given list of
// one empty record stays as it was when none was) and *count their number.
// After a failure the files written are deleted again and the list is as
// given; the caller frees the bank.
ResultRecord GenerateEmulatorIBank(CallContext& ctx, const BankRecord& bank, LocationRecord source,
                                   std::int32_t bankNumber, int swapFlag, InternalBank* internal,
                                   WavRecordList& wavs, std::int32_t* count, const ProgressPart& progress);

ResultRecord InitInternalBankFromEmuI(CallContext& ctx, const BankRecord& bank, LocationRecord source,
                                      std::int32_t bankNumber, InternalBank* internal);
ResultRecord MakeInternalVoiceFromEmuI(CallContext& ctx, const BankRecord& bank, const BankVoice& voice,
                                       std::int32_t index, int swapFlag, InternalVoice* out, const BankPreset& sound,
                                       const std::vector<InternalSample>& samples);
ResultRecord MakeInternalPresetFromEmuI(CallContext& ctx, const BankRecord& bank, const std::string* name,
                                        InternalPreset* preset, const std::vector<InternalVoice>& voices);
// Without a sound or area: an empty valid voicegroup.
ResultRecord MakeVoicegroupFromEmuIKeyArea(CallContext& ctx, const BankPreset* sound, const BankVoiceGroup* area,
                                           std::int32_t number, int keyOffset, const std::vector<InternalVoice>& voices,
                                           InternalVoicegroup* out);

} // namespace qorv
