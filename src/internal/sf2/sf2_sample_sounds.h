// Where the points of a translated bank's SoundFont samples lie: in the
// bank's own WAV files, which the SoundFont file is written from directly.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "wav/wav_records.h"

namespace qorv {

// One channel of a bank's WAV file, from a byte of that channel's stream of
// 16-bit points on.
struct Sf2SampleSound {
  const WavFileRecord* file = nullptr;
  int channel = 1; // 1 the left (or a mono file's only one), 2 the right
  std::uint64_t firstByte = 0;
  std::uint64_t frames = 0; // the points there are from it on
};

// The sound of every valid SoundFont sample (by its place in the list), its
// WAV file found in the bank's list. A range that the file does not hold is
// refused as a copy of that range would refuse it (2239, 677; 729 for a
// channel of a file that is not stereo 16-bit).
ResultRecord FindSf2SampleSounds(CallContext& ctx, const InternalBank& bank, const Sf2Bank& sf2,
                                 const WavRecordList& bankWavs, std::vector<Sf2SampleSound>& sounds,
                                 const ProgressPart& progress = {});

// Writes the translated bank's file; the samples' points come from the
// bank's WAV files. A sound shorter than its sample, or not 16-bit, is
// refused (3950) before anything is written.
ResultRecord WriteSf2BankFile(CallContext& ctx, const InternalBank& bank, const Sf2Bank& sf2,
                              const WavRecordList& bankWavs, const ProgressPart& progress);

} // namespace qorv
