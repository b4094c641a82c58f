// One sample of a loaded Emax-I, Emax II, Emulator II or SP-12 bank as a
// mono 16-bit WAV file with its loops: read from the bank's medium or file,
// decoded and written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// The first byte of the SP-12 file's table of sound starts, and its size.
inline constexpr std::uint32_t kSp12SoundStartTableOffset = 463;
inline constexpr std::uint32_t kSp12SoundStartTableSize = 320;

// voiceSettings 1 lets the sample-settings preference pick a voice's
// settings for an Emulator II or SP-12 main sample; loops 1 always writes
// the loops (else the preference for loops in WAV files decides). `info`
// and `kind` may be null; kind is the sample's kind, or 2 when a voice's
// settings replaced the sample. The data's writing fills progressShare cells
// from progressStart on, shown when progressOn is not 0, in progressStep of
// progressLevel.
ResultRecord WriteBankSamplesAsWav(CallContext& ctx, const BankRecord* bank, BankSample sample, int voiceSettings,
                                   int loops, WavFileRecord& record, SampleInfo* info, int* kind,
                                   const ProgressPart& progress = {});

// In the packed 12-bit data of an SP-12 sample that starts at frame
// `sampleStart`, the five frames from each valid voice's start on (a voice
// of the sample that starts after it) take the voice's table entry. Frames
// past the packed data are left out.
void OverwriteSp12VoiceStarts(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                              std::span<const std::uint8_t> table, std::span<std::uint8_t> packed);
// Frames first .. first + count - 1 of the packed data as 16-bit samples.
std::vector<std::uint8_t> UnpackSp12Frames(CallContext& ctx, std::span<const std::uint8_t> packed,
                                           std::int64_t sampleStart, std::int64_t first, std::int64_t count);

} // namespace qorv
