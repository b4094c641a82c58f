// Emulator III key zones: how far a sample of a given rate can be transposed.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// Transposition range of a sample at `sampleRate` (-1: 22050 Hz). For the
// Emulator III (3) from its playback-rate table, interpolated between rows;
// for the other types the keyboard's span in both directions. Unit 0
// semitones, 1 cents. Either out may be null.
ResultRecord GetEiiiTranspositionRange(CallContext& ctx, SamplerType samplerType, int unit, int sampleRate,
                                       int* downRange, int* upRange);

// The Emulator III plays a sample's points at about 4885 Hz to 121940 Hz
// (the table's columns follow these to within a cent): how far in cents a
// sample of `sampleRate` plays down and up before its pitch stops there.
struct EiiiPlaybackReach {
  double down = 0, up = 0;
};
EiiiPlaybackReach GetEiiiPlaybackReach(int sampleRate);

} // namespace qorv
