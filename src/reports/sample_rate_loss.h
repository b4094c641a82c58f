// Why a voice plays quieter on a target of one rate: the points of its
// sample, resampled to that rate, lose the high frequencies it cannot hold,
// or, taken up to it, those near their own rate's limit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/call_context.h"
#include "records/internal_bank.h"
#include "reports/translation_report_frame.h"
#include "wav/wav_frames.h"

namespace qorv {

// How much a sample falls in level from its rate to `rate`, by which or
// more its voices are named, as the level note says ("by 1.5 dB or more").
inline constexpr double kRateLossNamed = 1.5;
// How far under kRateLossNamed a voice's figures over its measured spans
// may lie and still pass it over a key between them: such a voice is heard
// again over every key's span (HeldPointsOf::nearSpansOf).
inline constexpr double kRateLossNear = 0.5;

// "sample rate" for a voice whose sample (its own, else the bank's) loses
// kRateLossNamed dB or more resampled to `rate`; each sample is measured
// once. A sample whose file cannot be read is not named. A target that holds
// its points as 8-bit delta codes (`deltaCoded`) names "8-bit points" where
// they lose that much only once coded.
VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate,
                                      bool deltaCoded = false);

// How a target holds its points, for SampleRateLossReason: as they are, or
// as codes of `leak` (8-bit delta codes, mu-law ones, or the SP-12's 12-bit
// words); `besides` gives, by voice number, how many
// dB quieter a voice plays there for its settings (its level's steps;
// negative: louder), so that a voice whose codes and settings together lose
// kRateLossNamed or more is named "8-bit points" ("12-bit points" for the
// words; or "sample rate" where the points as they are, with the settings,
// lose that much).
struct HeldPointsOf {
  bool deltaCoded = false;
  DeltaLeak leak = DeltaLeak::k51;
  std::map<std::int32_t, double> besides;
  // By the sample's source number: how many of its points its attack is
  // heard over (the 50 ms its lowest key plays), among the whole's points
  // up to its loop's end; a sample not listed, over 50 ms at its own rate.
  // A span is the key's own 50 ms, to a part of a frame (a window of whole
  // frames about it read a key 1.5014 dB off as 1.4980): its figures lie
  // between those of the whole windows either side, as the part frame
  // weighs (WavRateLossItem::loudestPart).
  std::map<std::int32_t, double> attackOf;
  // By voice number: the factor a target that holds a voice's level in its
  // points (the Emulator I) takes them by before it codes them
  // (WavRateLossItem::gain); a voice not listed, 1. Its coded figure is then
  // of its points at that level.
  std::map<std::int32_t, double> gainOf;
  // A voice whose points, with its settings, play louder by kRateLossNamed
  // or more is named too (the codes' lowest steps coarser than a
  // quiet sound's points, a resampled loop that lands on its peaks): every
  // figure is then measured whole, not only as far as a loss is told.
  bool louderNamed = false;
  // The rates (SampleRateLossReason's rateOfSource) and attackOf are by the
  // sample's own number rather than its source's: an octave copy keeps its
  // original's source number, yet lies at its own rate and plays its own
  // span.
  bool bySample = false;
  // By the sample (as attackOf): more spans its keys are heard over, each
  // measured as its attack is: a loss over a higher key's span may pass
  // the mark where the lowest key's does not.
  std::map<std::int32_t, std::vector<double>> spansOf{};
  // By voice number: the rates a target holds the voice's sample at where
  // it holds a copy for each key area that plays it (the Emulator I), each
  // measured: a tone near its sample's limit loses most at a rate its
  // points do not divide, which need not be the lowest. A voice not listed,
  // at its sample's rate alone.
  std::map<std::int32_t, std::vector<std::int32_t>> ratesOfVoice{};
  // By voice number, beside ratesOfVoice (the same count, each for its
  // rate): the rate the target takes the frames at before it resamples
  // them to that one (WavRateLossItem::takenRate; 0: their own). The
  // Emulator I takes a key area's frames at the rate its transposition
  // plays back at their own: the points its writer codes are made at that
  // ratio, which no whole Hz from their own rate gives.
  std::map<std::int32_t, std::vector<std::int32_t>> takenOfVoice{};
  // By voice number: the frames its sample's attack is heard over, before
  // attackOf, for a target that plays each voice over its own key areas
  // (the Emulator I): another voice of the sample on keys far below lends
  // it no shorter span.
  std::map<std::int32_t, double> attackOfVoice{};
  // A voice's own range of its sample (a cut from a frame past its first)
  // plays the points the target made of the whole file, from the one its
  // first frame rescales to (the Emulator II's and SP-12's ranges of a
  // sample's points), not points made afresh from its first frame.
  bool rangesOfWholeFile = false;
  // With rangesOfWholeFile: a range's points are those of the whole lying
  // within its own frames (WavRateLossItem::ownRangeWords).
  bool ownRangeWords = false;
  // With ownRangeWords, by file: the frame after the last of the bank
  // sample it holds, whose points the target makes whole: a range ending
  // there keeps its last points as the sample does (a file may hold frames
  // past its sample).
  std::map<std::string, std::int32_t> sampleEndOf{};
  // Where given, filled as the reason is asked of each voice: the voices
  // whose points, as the target holds them, are silent whole at every rate
  // they are held at. Such a voice plays nothing: its notes end at once.
  std::shared_ptr<std::unordered_set<std::int32_t>> heardSilent{};
  // The same, of the voices that play a mono mix of a stereo pair whose
  // points, as made, are silent whole at every rate: its sides cancel
  // (antiphase), and its notes end at once for the mix.
  std::shared_ptr<std::unordered_set<std::int32_t>> mixedSilent{};
  // By the sample (as attackOf): every key's span, over which a voice whose
  // figures lie within kRateLossNear of naming it is measured again.
  std::map<std::int32_t, std::vector<double>> nearSpansOf{};
  // What a writer's codes of whole files hold (GetWavRateLosses's
  // `written`), where it made them already.
  const HeldCodesOf* written = nullptr;
  // By voice number: spansOf and nearSpansOf of the file the voice plays,
  // before those by the sample (KeySpans).
  std::map<std::int32_t, std::vector<double>> spansOfVoice{};
  std::map<std::int32_t, std::vector<double>> nearSpansOfVoice{};
  // By voice number: the pace the target plays the voice's points at
  // against the source's (a tuning it holds some cents off); near the mark
  // its points are heard over their own loudest 50 ms at it, the frames
  // over theirs. A voice not listed, at the source's.
  std::map<std::int32_t, double> paceOfVoice{};
};

// The ShortNoteLines reason of the voices of HeldPointsOf::heardSilent.
inline constexpr const char* kPointsHeldSilentWhy = "holds the points of a sample as silence:";
// The same of the voices of HeldPointsOf::mixedSilent.
inline constexpr const char* kMixHeldSilentWhy = "mixes a stereo pair whose sides cancel to silence:";

// The same, each voice at the rate its sample plays at on the target, by
// the sample's source number; a voice whose sample is not listed is not named.
VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank,
                                      std::map<std::int32_t, std::int32_t> rateOfSource, HeldPointsOf held = {});

// The same at one rate, its points held as `held` says.
VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate, HeldPointsOf held);

// The same, and into `levels` how many dB quieter the target plays each
// voice at its top velocity for its points as held and the step its
// settings take (HeldPointsOf::besides), measured whole over the spans the
// reason weighs: the most any of them loses and the least (negative:
// louder); the step alone where its points are not measured.
VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank,
                                      std::map<std::int32_t, std::int32_t> rateOfSource, HeldPointsOf held,
                                      VoiceLevelLosses* levels);
VoiceLevelReason SampleRateLossReason(CallContext& ctx, const InternalBank& bank, std::int32_t rate, HeldPointsOf held,
                                      VoiceLevelLosses* levels);

// HeldPointsOf::attackOfVoice and spansOfVoice for a target that plays a
// voice's sample at the source's pitch: the spans of the loudest 50 ms its
// file plays on the keys of the voices that play it (their tuning and
// transposition included), by voice number: its lowest key's first, then
// those of whole half octaves of its own pitch above it, up to its highest
// key's. A file is its sample's number, path and rate: a voice's own cut
// keeps its sample's number, yet may lie in a copy at another rate, whose
// keys' frames are no measure of its. By sample number: the spans of every
// file of a number together, by that number (attackOf, spansOf), for a
// target whose own cuts each lie in a file of their own. Where given,
// `everyKey` takes every key's span, each once, the lowest first.
enum class SpansBy { kPlayedFile, kSampleNumber };
std::map<std::int32_t, std::vector<double>> KeySpans(const InternalBank& bank, SpansBy by,
                                                     std::map<std::int32_t, std::vector<double>>* everyKey = nullptr);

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
