// One channel of a WAV file as an Akai S1000 sample file on the computer,
// with tune and loops; the sample data moves in pieces, never whole.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

// The WAV rates an Akai sample file stores: its rate field holds 16 bits.
inline constexpr std::int32_t kAkaiWavMinRate = 8000;
inline constexpr std::int32_t kAkaiWavMaxRate = 65535;

// Channel 1 takes the first (or only) channel, 2 the second. The target is
// replaced only by a complete new file. *loopsFlag (may be null) is 1 when a
// loop of the WAV file went into the sample.
ResultRecord WriteAkaiSampleFiles(CallContext& ctx, WavFileRecord wav, LocationRecord target,
                                  const std::string& sampleName, int channel, std::int32_t* loopsFlag);

} // namespace qorv
