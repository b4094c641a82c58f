// A loaded Emulator II bank as an internal bank: the header, one internal
// sample per main sample (written to a temporary WAV file), the voices with
// their own cuts of the main samples, and the presets with their voice groups.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

// On success the WAV list holds one record per file written and *count their
// number; after a failure the files written are deleted again and the list is
// as given. Items that are not valid keep status 0 or 2 and make the internal
// bank's status 2.
ResultRecord TranslateEmuIIToInternal(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                      std::int32_t bankNumber, InternalBank* internal, WavRecordList& wavList,
                                      std::int32_t* count, const ProgressPart& progress);

ResultRecord TranslateEiiBankHeader(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                    std::int32_t bankNumber, InternalBank* internal);
ResultRecord TranslateEiiVoice(CallContext& ctx, const BankVoice& voice, const BankRecord& bank, InternalVoice* out,
                               const std::vector<BankSample>& samples, const std::vector<InternalSample>& internal);
ResultRecord TranslateEiiPreset(CallContext& ctx, const BankPreset& preset, std::int32_t number, InternalPreset* out,
                                const std::vector<BankSample>& samples, const std::vector<InternalVoice>& voices);
ResultRecord TranslateEiiVoiceGroup(CallContext& ctx, const BankVoiceGroup& group, InternalVoicegroup* out,
                                    std::int32_t number, const std::vector<InternalVoice>& voices);

// The voice-parameter converters; each always succeeds. Envelope 0 and 1 are
// the voice's two envelopes, 2 the third envelope it lacks.
ResultRecord ConvertEiiEnvelopeToInternal(CallContext& ctx, const BankVoice& voice, int envelope, InternalVoice* out);
ResultRecord ConvertEiiLfoToInternal(CallContext& ctx, const BankVoice& voice, InternalVoice* out);
ResultRecord ConvertEiiFilterCutoffToInternal(CallContext& ctx, const BankVoice& voice, InternalVoice* out);
ResultRecord ConvertEiiSmallValuesToInternal(CallContext& ctx, const BankVoice& voice, InternalVoice* out);
ResultRecord ConvertEiiTuningAndLevelToInternal(CallContext& ctx, const BankVoice& voice, InternalVoice* out);
ResultRecord ConvertEiiSignedAmountToInternal(CallContext& ctx, const BankVoice& voice, InternalVoice* out);
ResultRecord ConvertEiiKeyTrackingToInternal(CallContext& ctx, const BankVoice& voice, InternalVoice* out);
ResultRecord ConvertEiiPercentagesToInternal(CallContext& ctx, const BankVoice& voice, InternalVoice* out);

} // namespace qorv
