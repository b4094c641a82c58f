// The WAV list reader that the file check calls; it answers 4991: not
// available yet.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "wav/wav_records.h"

namespace qorv {

// Reads the details of the listed WAV files and sets each record's status.
ResultRecord LoadWavListDetails(CallContext& ctx, WavRecordList& list, int progressShare, int progressFlag,
                                int progressLevel, int progressStep);

} // namespace qorv
