// Akai S1000 samples as WAV files for playing and extraction: the WAV form of
// a sample header, its internal sample settings, and a sample file written
// as a WAV file. The sample words need no conversion: they already are
// 16-bit signed little-endian mono samples.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "samplers/akai/akai_sample.h"
#include "wav/wav_records.h"

namespace qorv {

// Mono, 16 bits, the sample's rate; with loops wanted and play mode 0, 1 or
// 3 the usable loop slots as forward loops. 1935 for an empty sample.
ResultRecord FillWavRecordFromAkaiSample(CallContext& ctx, AkaiSample sample, int loopsWanted,
                                         WavFileRecord* wav);

// Status 1 gives valid settings whose loops come from the WAV form with
// loops wanted; any other status gives status 0.
ResultRecord MakeSampleInfoFromAkaiSample(CallContext& ctx, AkaiSample sample, std::int32_t sampleNumber,
                                          const std::string& wavPath, SampleInfo* info);

// The sample file (image type 14) as the WAV file of the target, which a
// complete new file replaces; `wav` keeps its id and receives the written
// form, `info` (may be null) the settings, `flag` (may be null) 0. loops 1
// always takes the loops, otherwise the loop preference decides.
ResultRecord ExtractAkaiSampleAudio(CallContext& ctx, int mode, LocationRecord target, LocationRecord source,
                                    int loops, WavFileRecord& wav, SampleInfo* info, std::int32_t* flag);

} // namespace qorv
