// Services of the WAV files that these operations call and that are not
// merged yet. Each fails through NotAvailableYet.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "wav/wav_records.h"

namespace qorv {

ResultRecord SelectWavLoop(CallContext& ctx, const WavFileRecord& record, std::uint32_t* start, std::uint32_t* end,
                           int* kind, int* found);
void GetWavLoopFlags(CallContext& ctx, const WavFileRecord& record, int* hasLoops, int* kindWithSeveral,
                     int* severalKinds);
ResultRecord AreWavFilesMixable(CallContext& ctx, const WavFileRecord& first, const WavFileRecord& second,
                                int* mixable);
ResultRecord MixWavPairToMono(CallContext& ctx, const WavFileRecord& first, const WavFileRecord& second,
                              WavFileRecord& target);

} // namespace qorv
