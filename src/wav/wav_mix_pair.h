// The two mono WAV files of a stereo voice mixed into one mono file, for
// targets without stereo voices.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "wav/wav_records.h"

namespace qorv {

// *mixable 1 when both are mono with equal bits, rate and data length.
ResultRecord AreWavFilesMixable(CallContext& ctx, const WavFileRecord& first, const WavFileRecord& second,
                                int* mixable);
// The average of the two files as the target's file, with the first's loops.
ResultRecord MixWavPairToMono(CallContext& ctx, const WavFileRecord& first, const WavFileRecord& second,
                              WavFileRecord& target);

} // namespace qorv
