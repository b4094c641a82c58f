// One sample of a loaded Emulator III, IIIX or ESI bank as a 16-bit WAV
// file, mono or stereo as the sample is, with at most one loop.
#pragma once

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// The fixed part of every byte position in the bank's data, by the image
// type of the bank's location.
std::uint32_t GetEiiiDataOffset(ImageType imageType);

// loops 1 always writes the loop (else the preference for loops in WAV
// files decides); `info` and `kind` may be null (kind is always 0). A
// `reading` context held open on the bank's medium (OpenEiiiSampleReading)
// spares each sample a reading of the index and an opening of the medium;
// without one each sample opens the medium itself.
ResultRecord WriteEmuIIISampleToWav(CallContext& ctx, const EiiiBank& bank, EiiiSample sample, int loops,
                                    WavFileRecord& record, SampleInfo* info, int* kind, const ProgressPart& progress,
                                    BankReadingContext* reading = nullptr);

// Reads the index of the medium that holds the bank's samples and opens it,
// for writing many of them: false when that fails, and the context holds
// nothing (the samples then open the medium each, and word its failure
// themselves). FreeBankReadingContext closes it.
bool OpenEiiiSampleReading(CallContext& ctx, const EiiiBank& bank, BankReadingContext* reading);

} // namespace qorv
