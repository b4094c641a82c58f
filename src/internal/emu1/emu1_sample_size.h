// What a sample occupies in an Emulator I sound; the target checks of the
// internal bank reach it through the family table.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Sample points at 27,778 Hz (the only rate the Emulator I plays, whatever
// rate is asked): the length, with countStart 1 also the points before the
// sample's start, with margin 1 also the points the loop needs around the
// sound. Never fails; word2 is not read.
ResultRecord ComputeEmuISampleSize(CallContext& ctx, const SampleInfo& sample, int countStart, std::int32_t rate,
                                   int margin, int word2, std::int64_t* size);

// The rate at which a sample's points, played at their own rate, sound
// `semitones` higher: a sample taken at this rate and resampled to its own
// is its copy transposed by that much.
std::int32_t TransposedEmuISampleRate(std::int32_t rate, int semitones);

} // namespace qorv
