// A loaded SP-12 sound bank as an internal bank: its coded RAM samples as
// temporary WAV files, its RAM sounds (or its samples) as voices, laid on
// the keys of one or more presets as the key-assignment plan says.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

// The preset parameter that holds the output-channel count of the source
// family (the range scale of the voicegroups' output channels).
inline constexpr int kPresetRangeScale = 71;

// The WAV files written are named uniquely in the temporary folder; after a
// failure they are deleted again and `wavs` is as given. What was built so
// far stays in `bank` for the caller to free.
ResultRecord GenerateSp12Bank(CallContext& ctx, int targetType, const BankRecord& source,
                              const LocationRecord& location, std::int32_t bankNumber, InternalBank& bank,
                              WavRecordList& wavs, std::int32_t* wavCount, const ProgressPart& progress);

// The header, counts and current items; samplesMode and planned from the plan.
ResultRecord InitInternalBankFromSp12(CallContext& ctx, int targetType, const BankRecord& source,
                                      const LocationRecord& location, std::int32_t bankNumber, InternalBank& bank,
                                      int* samplesMode, int* planned);

ResultRecord BuildInternalVoiceFromSp12Sound(CallContext& ctx, int targetType, const BankRecord& source,
                                             const BankVoice& sound, std::int32_t voiceNumber,
                                             std::int32_t defaultDecay, const std::vector<InternalSample>& samples,
                                             InternalVoice* out);

ResultRecord BuildInternalPresetFromSp12(CallContext& ctx, const BankRecord& source, const InternalBank& bank,
                                         int targetType, std::int32_t presetIndex, InternalPreset* out);

// sound may be null (a voice made from a sample).
ResultRecord BuildSp12Voicegroup(CallContext& ctx, std::int32_t number, const BankVoice* sound,
                                 const InternalVoice& voice, int key, InternalVoicegroup* out);

} // namespace qorv
