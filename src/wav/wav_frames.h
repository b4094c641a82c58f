// Reading the sample data of a WAV file whose header has been read: a range
// of one or both channels, through a handle a caller keeps between calls or
// opened for the call; and the loudest sample of a file.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/medium.h"
#include "wav/wav_output.h"
#include "wav/wav_records.h"

namespace qorv {

// How a caller names a read's failures: given steps, their codes and texts
// name them and noun and name the file; without, the reader's own codes
// (607, 608, 609, 2053) and the file's own noun and name.
struct WavReadFailureNames {
  const WavReadSteps* steps = nullptr;
  std::string noun;
  std::string name;
};

// Bytes `first`..`last` (inclusive) of one channel's stream of 16-bit
// samples (frame f at 2f and 2f + 1) into the buffer: channel -1 both of a
// stereo file interleaved, 1 the left, any other value the right; a mono
// file its only one. With a handle (and its state) the file is read through
// it and stays open; without, it is opened and closed here. previousLast is
// the last position a kept handle read (or -1): a read that goes on from it
// needs no positioning. The failures are named as `failures` says. The
// buffer holds (last - first + 1) bytes, twice that for both channels; what
// the file lacks at its end reads as zero.
ResultRecord ReadWavFrames(CallContext& ctx, plat::HANDLE* handle, MediumHandle* state,
                           const WavFileRecord& record, int channel, std::int32_t first, std::int32_t last,
                           std::int32_t previousLast, std::span<std::uint8_t> buffer,
                           const WavReadFailureNames& failures = {});

// open 1 opens the record's file for reading into *handle (and *state when
// given); open 0 closes *handle through *state.
ResultRecord OpenCloseWavFile(CallContext& ctx, int open, const WavFileRecord& record, plat::HANDLE* handle,
                              MediumHandle* state);

// The largest absolute sample value of a 16-bit file (-32768 gives 32768).
ResultRecord GetWavPeakLevel(CallContext& ctx, const std::string& path, std::int32_t* peak);

// How much quieter frames first..first + count - 1 of a 16-bit file (count
// 0: to its end) sound once resampled from `fromRate` to `toRate` by linear
// interpolation, as the mean power of their points falls, in dB: a lower
// rate loses the high frequencies it cannot hold, a higher one the level of
// those near the lower rate's limit, whose points made between two that
// swing apart lie nearer zero. 0 where the rate stays or the frames are
// silent.
// The points are made where the target's resampling of the whole file
// makes them, each cut toward zero as it cuts them.
// With `codedDecibels`, also how much quieter they sound resampled to
// `toRate` (lower or not) and held as 8-bit delta codes of the leak of
// `leak` (51: the Emulator II's points, 128: the Emax-I's): a code steps no
// further than its table, so loud high frequencies lose their level to it too;
// nor less than its smallest step, so points of a few steps play louder
// (the figure below 0).
// kMuLaw holds each point as its own mu-law code (the Emulator I's), cut
// toward zero onto the code's value: quiet points lose most. kSp12Words
// holds each as the SP-12's 12-bit word of it (ToSp12Word, a step of 16):
// a quiet sound's points round to a few steps, louder or quieter.
enum class DeltaLeak : std::int32_t { kMuLaw = 1, kSp12Words = 12, k51 = 51, k128 = 128 };
ResultRecord GetWavRateLoss(CallContext& ctx, const std::string& path, std::int32_t first, std::int32_t count,
                            std::int32_t fromRate, std::int32_t toRate, double* decibels,
                            double* codedDecibels = nullptr, DeltaLeak leak = DeltaLeak::k51);

// One measure of GetWavRateLoss, and what it found. With `namedAbove` above
// 0 only whether each figure passes it is wanted: the points are measured no
// further than it takes to know, and a figure known not to pass it holds a
// bound it lies under (at most namedAbove, at least 0: points the codes
// may play louder by namedAbove are always measured) in place of its exact value. A
// figure that passes it is exact.
struct WavRateLossItem {
  std::string path;
  std::int32_t first = 0;
  std::int32_t count = 0;
  std::int32_t fromRate = 0;
  double decibels = 0;
  double codedDecibels = 0;
  ResultRecord result;
  double namedAbove = 0;
  // Above 0: only the loudest `loudest` frames of the range are measured,
  // where a note is heard loudest (a strike's attack holds the high
  // frequencies a mean over its decay thins out).
  std::int32_t loudest = 0;
  // The frames heard, counted from `first`: heardCount from heardFrom (0:
  // to the end), with loudestWindow above 0 the loudest run of that many
  // among them. The points before them are coded only as far as the codes'
  // state depends on them; the figures are of the frames heard alone, and
  // of the points the target's resampling makes of them: those its
  // rescaled first frame and count give.
  std::int32_t heardFrom = 0;
  std::int32_t heardCount = 0;
  std::int32_t loudestWindow = 0;
  // With loudestWindow: the part of one frame more that the window holds
  // (0 to 1; a key's 50 ms at its pace is seldom whole frames): its figures
  // lie between those of the whole windows either side, as the part weighs
  // (a window of whole frames about the span read a key 1.5014 dB off as
  // 1.4980). SetLoudestSpan sets both.
  double loudestPart = 0;
  // A loop that plays on: at 0 or above, with loudestWindow and heardCount
  // (frames heard from the first, up to the loop's end), the frames go on
  // through the loop again from this frame, so that the loudest window may
  // lie across the loop's end and its next pass.
  std::int32_t loopOnFrom = -1;
  // A sound played once: where it lasts less than the 50 ms its level is
  // heard over, the frames its end loses at the target's rate (cut to whole
  // ones there) take their share of that level too.
  bool heardOnce = false;
  // The factor a target that holds a voice's level in its points (the
  // Emulator I) takes the points made by before it codes them, each cut
  // toward zero as AmplifyWavFile does: codedDecibels is then how much
  // quieter the codes play than the frames at that level.
  double gain = 1;
  // Where `path` is a mono mix of a stereo pair: the files it was made of
  // (a stereo file, or a file of each side, of its frames). The figures are
  // then of the points made against the summed power of the sides over
  // the frames heard (a player pans them apart), not the mix's: a mix plays
  // 3 dB under alike sides, more under unlike ones.
  std::vector<std::string> sides{};
  // With sides: how much quieter the mix's own points play than its sides
  // over the frames heard, before the target makes its points of them (96
  // where the mix is silent, its sides in antiphase): the share of
  // `decibels` that the mix, not the rate, loses.
  double mixDecibels = 0;
  // At 0 or above, for a loop heard alone (heardFrom its start, to the
  // frames' end): the frame the target's range of the file begins at. Where
  // the range's rescaled ends leave the loop a point past its last, the
  // writer holds the loop back inside, its length kept, and so is it heard.
  std::int32_t rangeFrom = -1;
  // With loudestWindow: the points made (and held) are heard over their own
  // loudest run of that window's span, as a listener hears the target: its
  // codes' noise, loudest elsewhere than the frames' peak, may play a quiet
  // sound louder there. madeGain and codedGain are then how much quieter
  // (negative: louder) that run plays than the frames' own loudest window;
  // 0 where not measured.
  bool ownWindow = false;
  double madeGain = 0;
  double codedGain = 0;
  // Above 0: the rate the target takes the frames to be at before it
  // resamples them to its own (the Emulator I takes them at a rate that
  // its key area's transposition plays back at their own): the points are
  // made and counted as from that rate, a step of takenRate / toRate apart,
  // where the target's resampling makes them; fromRate stays the frames'
  // own, whose 50 ms a short sound is heard against.
  std::int32_t takenRate = 0;
  // The frames heard from heardFrom are a range whose points the target
  // takes of the whole file's as its own: from the first whose position
  // lies at or past heardFrom to the last at or before the range's last
  // frame, or the file's last point where the range ends with the file
  // (the SP-12, the Emulator II: RangeOwnPoints), not from heardFrom's
  // rescaled start, cut down.
  bool ownRangeWords = false;
  // With ownRangeWords: the range ends with the sample whose points the
  // target made (as one ending with the file does), and keeps their last.
  bool endsSample = false;
  // Above 0, with ownWindow and loudestWindow: the points made are heard
  // over their own loudest run at any level, of as many as the target plays
  // in the window's span at this pace against the frames' (its tuning held
  // some cents off plays fewer), a part of one more weighed in: each side is
  // heard over its own loudest 50 ms, as a key near the mark is judged (a
  // loop's part of a pass, laid on its loudest points, reads it louder).
  double ownPace = 0;
};

// The codes a writer made of a whole file resampled from `fromRate` to
// `toRate` (its `frames` frames), each channel's from a decoder at 0 as
// delta codes of the leak 51: how many points each channel held, and the
// sum of the squares of their decoded values.
struct HeldCodesKey {
  std::string path;
  std::int32_t fromRate = 0, toRate = 0;
  std::uint32_t frames = 0;
  auto operator<=>(const HeldCodesKey&) const = default;
};
struct HeldCodes {
  std::vector<std::uint64_t> points;
  std::vector<std::int64_t> squares;
};
using HeldCodesOf = std::map<HeldCodesKey, HeldCodes>;

// An item's loudestWindow and loudestPart for a span of `frames` frames
// (at least one).
void SetLoudestSpan(WavRateLossItem& item, double frames);

// GetWavRateLoss of each item to `toRate` (with `coded`, codedDecibels too),
// the same figures, several side by side: a coded point waits on the one
// before it, so that one sample alone leaves the processor idle. With
// `written`, an item of a whole file measured whole whose codes a writer
// made at that rate takes their squares rather than code its points again
// (the same points and codes, so the same figure); one whose points the
// measure counts otherwise is coded after all.
void GetWavRateLosses(CallContext& ctx, std::span<WavRateLossItem> items, std::int32_t toRate, bool coded,
                      DeltaLeak leak = DeltaLeak::k51, const HeldCodesOf* written = nullptr);

// The largest sum of `window` of `count` values in turn (those of `head`,
// then those of `pass` from its `first` over and over; none: zeros), each
// sum the one before plus the next value less the one a window before, to
// the bit as that walk gives it; 0 where none is larger. The window's
// first sum is AddedInTurn's; once the window lies in the passes, a few
// passes walked tell all the rest (a key's window far up may hold a short
// loop a million times).
double LoudestRunInTurn(std::span<const double> head, std::span<const double> pass, std::size_t first,
                        std::size_t count, std::size_t window);

// Values in turn (as LoudestRunInTurn's) walked over by a window.
struct RunInTurn {
  std::span<const double> head, pass;
  std::size_t window = 0;
};

// LoudestRunInTurn of each run, into `most`: runs of values alike in shape
// (heads of one length, passes of one, each from `first`, `count` of
// them), each to the bit as alone; walked side by side where their windows
// lie in their heads, so that no walk waits on its own sum before.
void LoudestRunsInTurn(std::span<const RunInTurn> runs, std::size_t first, std::size_t count, std::span<double> most);

// Values in turn, a head and then a pass over and over from its start,
// summed for walks of many windows: where every value is a whole number
// (squares of points), each sum such a walk makes is exact while it lies
// below 2^53, so that its loudest run is its largest window's sum, a
// difference of two sums of the values before. The sums are made once, as
// far as the walks need them.
class WholeSumsInTurn {
public:
  void Reset(std::span<const double> head, std::span<const double> pass);
  // LoudestRunInTurn of `count` values from the `at`th in turn (0 < window
  // <= count): false where they are not whole numbers below 2^40, where
  // their sums may reach 2^53, or where they run past a head without a pass.
  bool Loudest(std::size_t at, std::size_t count, std::size_t window, double* most);

private:
  std::span<const double> head_, pass_;
  bool whole_ = false;
  double largest_ = 0;
  std::vector<std::int64_t> sums_{0}; // of the values before each, as far as made
};

// `sum` plus `count` values of `pass` in turn from its `first` (after its
// last its first again), each added to the sum before, to the bit as one
// addition after another gives it; in few steps where the values are 0 or
// more (squares). While the sum lies below the same power of two, a value
// adds it a whole number of its last unit, which only the parity of its
// units decides (a tie rounds to even): two passes that start from the
// same parity and end below that power end at it again, and the passes
// after them add the same up to it. (A key's window far up may hear a
// 3-point loop a million times.)
double AddedInTurn(double sum, std::span<const double> pass, std::size_t first, std::size_t count);

// The first frame of the loudest `window` frames (the first of the
// loudest, where several are as loud) among frames [from, to) of points
// laid out by channel, each channel's n + 1 apart (window below to - from),
// whose points from loopEnd on are the loop [loopFrom, loopEnd) pass after
// pass (none where loopFrom is loopEnd): in as many steps as the starts and
// a pass take, however many passes the window reaches.
std::size_t LoudestWindowStartOverPasses(std::span<const std::int16_t> laid, std::size_t n, std::uint32_t channels,
                                         std::size_t window, std::size_t from, std::size_t to, std::size_t loopFrom,
                                         std::size_t loopEnd);

} // namespace qorv
