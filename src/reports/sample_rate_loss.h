// Why a voice plays quieter on a target of one rate: the points of its
// sample, resampled to that rate, lose the high frequencies it cannot hold,
// or, taken up to it, those near their own rate's limit.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "records/internal_bank.h"
#include "reports/translation_report_frame.h"
#include "wav/wav_frames.h"

namespace qorv {

// How much a sample falls in level from its rate to `rate`, by more than
// which its voices are named.
inline constexpr double kRateLossNamed = 1.5;

// "sample rate" for a voice whose sample (its own, else the bank's) loses
// more than kRateLossNamed dB resampled to `rate`; each sample is measured
// once. A sample whose file cannot be read is not named. A target that holds
// its points as 8-bit delta codes (`deltaCoded`) names "8-bit points" where
// they lose that much only once coded.
VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate,
                                      bool deltaCoded = false);

// How a target holds its points, for SampleRateLossReason: as they are, or
// as 8-bit codes of `leak` (delta codes, or mu-law ones); `besides` gives, by voice number, how many
// dB quieter a voice plays there for its settings (its level's steps;
// negative: louder), so that a voice whose codes and settings together lose
// more than kRateLossNamed is named "8-bit points" (or "sample rate" where
// the points as they are, with the settings, lose that much).
struct HeldPointsOf {
  bool deltaCoded = false;
  DeltaLeak leak = DeltaLeak::k51;
  std::map<std::int32_t, double> besides;
  // By the sample's source number: how many of its points its attack is
  // heard over (the 50 ms its lowest key plays), among the whole's points
  // up to its loop's end; a sample not listed, over 50 ms at its own rate.
  std::map<std::int32_t, std::int32_t> attackOf;
  // By voice number: the factor a target that holds a voice's level in its
  // points (the Emulator I) takes them by before it codes them
  // (WavRateLossItem::gain); a voice not listed, 1. Its coded figure is then
  // of its points at that level.
  std::map<std::int32_t, double> gainOf;
  // A voice whose points, with its settings, play louder by more than
  // kRateLossNamed is named too (the codes' lowest steps coarser than a
  // quiet sound's points, a resampled loop that lands on its peaks): every
  // figure is then measured whole, not only as far as a loss is told.
  bool louderNamed = false;
  // By voice number: the rates a target holds the voice's sample at where
  // it holds a copy for each key area that plays it (the Emulator I), each
  // measured: a tone near its sample's limit loses most at a rate its
  // points do not divide, which need not be the lowest. A voice not listed,
  // at its sample's rate alone.
  std::map<std::int32_t, std::vector<std::int32_t>> ratesOfVoice{};
};

// The same, each voice at the rate its sample plays at on the target, by
// the sample's source number; a voice whose sample is not listed is not named.
VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank,
                                      std::map<std::int32_t, std::int32_t> rateOfSource, HeldPointsOf held = {});

// The same at one rate, its points held as `held` says.
VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate, HeldPointsOf held);

// HeldPointsOf::attackOf for a target that plays a voice's sample at the
// source's pitch: the points of the loudest 50 ms each sample plays on the
// lowest key of its voices (its tuning and transposition included), by
// source number.
std::map<std::int32_t, std::int32_t> LowestKeySpans(const InternalBank& bank);

// The velocities at which a voice whose level follows the velocity plays
// at another level on a target whose sounds hold no setting of it (the
// Emulator I plays every note at one level; the SP-12's dynamics are the
// machine's, not the sound's): its softer notes, or its louder ones.
VelocitySet FixedLevelVelocityOff(CallContext& ctx, const InternalVoice& v, const InternalPreset& p);
// "velocity to level" for such a voice whose velocity to level takes
// kLevelNamedDb or more at the top velocity (a negative one): its loudest
// notes play louder there.
VoiceLevelReason FixedLevelTopVelocityReason(CallContext& ctx);

// The reasons of both, each once, in their order.
VoiceLevelReason BothLevelReasons(VoiceLevelReason first, VoiceLevelReason second);

} // namespace qorv
