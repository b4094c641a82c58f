// The settings of one sample of the internal bank: rescaled to a new rate,
// given default loops from its WAV file, and merged (comparing and choosing
// among them is in bank/sample_choice); with a pass that
// leaves only the samples to convert and two small counts.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "bank/sample_choice.h"
#include "catalogue/type_kinds.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {



// Start, length and both loops carried to the new rate (loop starts as
// absolute positions; a loop that ended within the points still does, as
// long as the rate makes it); a rate of 0 or less leaves the positions as
// they are.
void RescaleSampleInfo(CallContext& ctx, std::int32_t newRate, SampleInfo settings, SampleInfo* out);
// A cut of a sample whose points a target made at `rate` of the whole (its
// frames up to `wholeEnd` at the cut's rate; `scaled` the cut's settings
// rescaled), held to the points made of its own range's: the rescaled
// start, cut down, began it on a point made of those before the range, and
// its rescaled length ended it on one made of those after (a 4-point cut
// among loud points played 5.4 dB louder). A looped cut keeps its loop's
// first point. A cut its own points would shorten by more than a third
// keeps two thirds of its length at least, where the sample has them.
void HoldCutToOwnPoints(CallContext& ctx, const SampleInfo& cut, std::int32_t wholeEnd, std::int32_t rate,
                        SampleInfo* scaled);
// The frames and loops of a sample alone, without its name and paths: what a
// count of its points reads, for a copy that planning makes many times.
SampleInfo SampleFramesOf(const SampleInfo& sample);

// Default loops over the play range scaled by the file's rate, or the file's
// own loop when WAV loops are converted; *changed 1 when the loops changed.
ResultRecord ApplyDefaultSampleLoop(CallContext& ctx, SampleInfo& settings, WavFileRecord record, int* changed);

// A's settings with the flag words (loop on, release loop, alternating loop,
// backward play, left and right in use) taken from B as the sampler type and
// mode ask.
void MergeSampleFlags(CallContext& ctx, int mode, int unused, SamplerType samplerType, const SampleInfo& a,
                      const SampleInfo& b, SampleInfo* out);

// Whether the WAV files of the valid samples have loops, more than one loop
// kind, more than one loop of a kind (each 0 or 1).
struct BankWavLoopSummary {
  int anyLoops = 0;
  int severalKinds = 0;
  int severalOfAKind = 0;
};

// Sets the whole summary, also when an unreadable file stops it
// (stopOnFailure 1); else such a file counts no loops.
ResultRecord SummariseBankWavLoops(CallContext& ctx, const InternalBank& bank, int stopOnFailure,
                                   BankWavLoopSummary& summary);

// Samples of 2 channels whose status is below 500.
int CountStereoSamples(CallContext& ctx, const InternalBank& bank);

// Everything but the samples gets 517; the bank gets 506 when no preset and
// no sample is left below 500.
ResultRecord MarkOnlySamplesConverted(CallContext& ctx, InternalBank& bank);

} // namespace qorv
