// One sample of a loaded Emulator III, IIIX or ESI bank as a 16-bit WAV
// file, mono or stereo as the sample is, with at most one loop.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/eiii_records.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// The fixed part of every byte position in the bank's data, by the image
// type of the bank's location.
std::uint32_t GetEiiiDataOffset(int imageType);

// loops 1 always writes the loop (else the preference for loops in WAV
// files decides); `info` and `kind` may be null (kind is always 0).
ResultRecord WriteEmuIIISampleToWav(CallContext& ctx, const EiiiBank& bank, EiiiSample sample, int loops,
                                    WavFileRecord& record, SampleInfo* info, int* kind, int progressShare,
                                    int progressPosition, int progressFlag, int progressLevel, int progressStep);

} // namespace qorv
