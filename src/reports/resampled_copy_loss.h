// Why a voice plays at another level from a copy of its sample octaves
// away: the interpolation that made the copy's points loses the sample's
// highs, or keeps the loudest of few of them, or leaves none heard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/call_context.h"
#include "base/unset_where_grown.h"
#include "records/internal_bank.h"
#include "reports/translation_report_frame.h"

namespace qorv {

// The mean power of the loudest 50 ms of a sample's points in its WAV file
// (a sound played once shorter than that heard as 50 ms of it; a held
// loop's points after it not heard, the loop playing on, so that a window
// may lie across its end and its next pass, and heard on alone), its
// channels' mean; false where they cannot be read.
bool WavLoudestPower(CallContext& ctx, const std::string& path, const SampleInfo& heard, double* power);

// The running sums of a sample's frames, millions of them, written before
// they are read.
using RunningSums = std::vector<std::int64_t, UnsetWhereGrown<std::int64_t>>;

// sums[0] 0 and sums[i + 1] the power of frames 0..i of `frames` 16-bit
// frames of one or two channels (twice the mean of two), exact: sums holds
// frames + 1.
void RunningPowerSums(const std::int16_t* points, std::size_t frames, int channels, std::int64_t* sums);

// A WAV file's 16-bit frames, read once for many measures of its samples.
struct WavPoints {
  std::vector<std::uint8_t> data;
  int channels = 0;
  std::int32_t rate = 0;
  // The running sums of power of the span measured last (its first frame
  // and frame count; none while sumsCount is 0), kept for its measures at
  // other paces, which differ only in their window.
  RunningSums sums;
  // A span too long for whole-number sums that doubles hold exactly keeps
  // them in doubles, summed in the same order.
  std::vector<double> doubleSums;
  bool sumsInDoubles = false;
  std::size_t sumsFirst = 0, sumsCount = 0;
};
bool ReadWavPoints(CallContext& ctx, const std::string& path, WavPoints* points);
// The points of `path` among `files`, read the first time they are asked
// for; no channels where they cannot be read.
WavPoints& KeptWavPoints(CallContext& ctx, std::map<std::string, WavPoints>& files, const std::string& path);
// WavLoudestPower's measure as a key that plays the points `factor` times
// as fast as their rate hears it: its 50 ms hold that many times as many of
// them (a short sound played high is heard as less of its 50 ms).
// `everyStart`: its loudest window sought from every frame, not a fifth of
// a window apart, where two paces' measures are set against each other
// (the search's steps put a strike's figures 0.3 dB apart). `where` (may
// be null): where its loudest window lies.
struct LoudestWindow {
  std::size_t start = 0;  // its first frame, from the first heard (a loop's window may run on across its end)
  std::size_t frames = 0; // its length
  double loopAlone = 0;   // a loop's power heard on alone (0: none)
};
bool WavLoudestPowerAt(WavPoints& points, const SampleInfo& heard, double factor, double* power, bool everyStart = false,
                       LoudestWindow* where = nullptr);
// The same over exactly the 50 ms the key plays, a part of a frame counted
// by its share, sought from every start: spans rounded to whole frames at
// nearby paces read a loop's 23 and 77 frames 0.08 dB off the key's own.
bool WavKeyPowerAt(WavPoints& points, const SampleInfo& heard, double factor, double* power);
// The same sought only from the starts near each of the windows `near` (the
// loudest at the paces beside the key's, a fifth of their length apart):
// within that fifth and the frames their length and the key's differ by,
// which hold a start of the key's loudest window where a steady sound or a
// burst is loudest at both. Only the frames those starts hear are read from
// the file and summed, so that a sample of millions of points costs no more
// than one of a few windows (on 13.5 M points of noise its figures lay within 0.07 dB of
// every start's, where the half octaves' estimate lay up to 0.35 dB off).
// `kept` (may be null) keeps the sums of the frames read, and some about
// them, for the keys after it, whose windows lie about the same frames.
struct KeyWindowSums {
  struct Span {
    std::size_t first = 0; // the file's frame they start at
    RunningSums sums;      // as RunningPowerSums
  };
  std::string path;
  std::vector<Span> spans; // a few, the last read first
};
bool WavKeyPowerNear(CallContext& ctx, const std::string& path, const SampleInfo& heard, double factor,
                     std::span<const LoudestWindow> near, double* power, KeyWindowSums* kept = nullptr);

// The copies' levels that the questions below ask of one bank, each copy
// measured once for all of them: a report asks all three of its bank, and a
// long sample was read and measured again for each.
struct CopyLevels;
using SharedCopyLevels = std::shared_ptr<CopyLevels>;
SharedCopyLevels NewSharedCopyLevels();

// "resampled copy" for a voice that plays a copy of its sample octaves
// away, made by resampling its points at the sample's rate, where the copy
// sounds 1.5 dB or more quieter or louder than the sample (its loudest
// 50 ms as the key hears it), or silent; each
// copy is measured once. The families whose rates cannot reach the one that
// keeps the points (a root far above the keyboard) make such copies.
// `steps` gives, by voice number, how many dB quieter (negative: louder) a
// voice plays for the step its level takes on the target: a copy and a step
// within the mark each may pass it together (a copy two octaves down and
// its step, each quieter within the mark, played keys 1.72 dB quieter).
VoiceLevelReason ResampledCopyReason(CallContext& ctx, const InternalBank& bank, SharedCopyLevels levels = nullptr,
                                     std::map<std::int32_t, double> steps = {});

// By voice number, how many dB quieter (negative: louder) the copy of its
// sample a voice plays sounds than the sample, as ResampledCopyReason
// measures it, at the pace that plays it as long as the sample or at its
// lowest key's, the quieter; a voice on no such copy, or on a silent one,
// is not listed.
// A target that resamples the copy again to its own rate loses both.
std::map<std::int32_t, double> ResampledCopyDecibels(CallContext& ctx, const InternalBank& bank,
                                                     const SharedCopyLevels& levels = nullptr);

// The voices (by number) that play such a copy whose points hold no sound
// where the sample's do: they play no note at all.
std::unordered_set<std::int32_t> VoicesOnSilentCopies(CallContext& ctx, const InternalBank& bank,
                                                      const SharedCopyLevels& levels = nullptr);
// Why, in the note of shorter notes ("..., where the <target>" before it).
inline constexpr const char* kSilentCopyWhy = "plays a copy octaves away that resampling left silent:";

} // namespace qorv
