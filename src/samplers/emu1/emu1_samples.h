// The samples of a parsed Emulator I bank: counting and fetching the sample
// items under a bank, sound or key area, where a sample's data lie in the
// file, and one sample as a 16-bit mono WAV file or as an internal sample.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// Items are counted from 1; item -1 only counts. sound and area -1: the whole
// bank's sample list.
ResultRecord GetEmuISampleItem(CallContext& ctx, const BankRecord& bank, int sound, int area, int item,
                               BankSample* sample, BankVoice* voice, int* count);
// Where the sample data area of the sample's sound begins in the bank's file;
// multiSample 0 for a single-sample sound.
ResultRecord GetEmuISampleDataOffset(CallContext& ctx, BankHeader header, int sampleNumber, std::int64_t* offset,
                                     int* multiSample);
// loopMode 1 always writes the loop, else the preference for loops decides.
// info and word may be null; word is always 0.
ResultRecord ExtractEmuISampleToWav(CallContext& ctx, const BankRecord& bank, int sampleNumber, int loopMode,
                                    WavFileRecord& record, SampleInfo* info, int* word);
// The same with the attenuation given in percent of the source level (100 and
// 101 keep the level) instead of the preference's.
ResultRecord ExtractEmuISampleToWav(CallContext& ctx, const BankRecord& bank, int sampleNumber, int loopMode,
                                    WavFileRecord& record, SampleInfo* info, int* word, int attenuationLevel);
// The attenuation the preferences give for samples converted from the
// Emulator I: their level, or 101 when switched off.
int GetEmuIAttenuationLevel(CallContext& ctx);
ResultRecord MakeInternalSampleFromEmuI(CallContext& ctx, BankHeader bank, BankSample sample, int index,
                                        const std::string& wavPath, SampleInfo* info);

} // namespace qorv
