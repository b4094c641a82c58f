#include "wav/wav_frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "bank/sample_codecs.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/extensions.h"
#include "files/host_files.h"
#include "platform/files.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"
#include "wav/wav_output.h"
#include "wav/wav_transform.h"

namespace qorv {

namespace {

plat::HANDLE OpenForReading(CallContext& ctx, const WavFileRecord& record, MediumHandle* medium) {
  InitMediumHandle(ctx, medium);
  medium->imageType = kWavImageType;
  return OpenMedium(ctx, record.path, plat::GENERIC_READ, kFileShareModeSecond, nullptr, plat::OPEN_EXISTING,
                    plat::FILE_ATTRIBUTE_NORMAL, 0, medium);
}

} // namespace

ResultRecord ReadWavFrames(CallContext& ctx, plat::HANDLE* handle, MediumHandle* state,
                           const WavFileRecord& record, int channel, std::int32_t first, std::int32_t last,
                           std::int32_t previousLast, std::span<std::uint8_t> buffer, const WavReadFailureNames& failures) {
  static const WavReadSteps kOwnSteps{607, kProblemOpening, 608, kProblemInitializing,
                                      609, kProblemReading, 2053, kProblemClosing};
  const WavReadSteps* steps = failures.steps;
  const WavReadSteps& step = steps != nullptr ? *steps : kOwnSteps;
  std::string noun = failures.noun;
  ResultRecord r = InitResultRecord();
  if (steps == nullptr) r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return r;
  const std::string name = steps != nullptr ? failures.name : GetWavNameText(ctx, record);
  if (handle != nullptr && state == nullptr)
    return MakeResult(kWavMetaDataMissing);

  const bool stereo = record.channels == 2;
  const std::uint64_t factor = stereo ? 2 : 1;
  const bool both = stereo && channel == -1;
  // The range must lie inside the data area and fit the buffer.
  const std::uint64_t count = last >= first ? static_cast<std::uint64_t>(last - first) + 1 : 0;
  const std::uint64_t wanted = count * (both ? 2 : 1);
  const std::uint64_t areaEnd = static_cast<std::uint64_t>(record.dataStart) +
                                (static_cast<std::uint64_t>(last) + 1) * factor; // one past
  if (first < 0 || last < first || areaEnd > static_cast<std::uint64_t>(record.dataEnd) + 1 ||
      buffer.size() < wanted)
    return MakeResult(4923, 'F',
                      Format("Internal error. Invalid data range to be read from %s %s. Reasoncode is %d/%d. QORV "
                             "can not continue",
                             noun.c_str(), name.c_str(), first, last));

  MediumHandle own;
  MediumHandle* medium = handle != nullptr ? state : &own;
  plat::HANDLE os = handle != nullptr ? *handle : plat::INVALID_HANDLE_VALUE;
  const bool openedHere = handle == nullptr;
  if (openedHere) {
    os = OpenForReading(ctx, record, medium);
    if (os == plat::INVALID_HANDLE_VALUE)
      return MediumStepFailure(step.openCode, 'E', step.openText, noun, name, medium);
  }

  const std::uint64_t bytes = count * factor;
  // Only a kept handle whose last read ended just before goes on unpositioned;
  // before its first read (-1) a kept handle may still stand at the header.
  if (openedHere || previousLast < 0 || previousLast != first - 1) {
    std::int64_t moved = 0;
    if (!SeekMedium(ctx, os, static_cast<std::int64_t>(record.dataStart + static_cast<std::uint64_t>(first) * factor),
                    &moved, plat::FILE_BEGIN, medium))
      r = MediumStepFailure(step.seekCode, 'E', step.seekText, noun, name, medium);
  }
  // Reads up to n file bytes to `to`; what the file lacks at its end is zero.
  bool ended = false;
  const auto readInto = [&](std::uint8_t* to, std::uint64_t n) {
    std::uint64_t done = 0;
    while (!ended && done < n) {
      const auto chunk = static_cast<plat::DWORD>(std::min<std::uint64_t>(n - done, 1u << 30));
      plat::DWORD got = 0;
      if (!ReadMedium(ctx, os, to + done, chunk, &got, nullptr, medium)) {
        r = MediumStepFailure(step.readCode, 'E', step.readText, noun, name, medium);
        return;
      }
      done += got;
      if (got < chunk) ended = true; // the file ended early
    }
    std::fill(to + done, to + n, std::uint8_t{0});
  };
  if (r.ok() && (!stereo || both)) {
    // The file's bytes are the caller's: read them where they go.
    readInto(buffer.data(), bytes);
  } else if (r.ok()) {
    // One channel of a stereo file, through a bounded block of whole frames.
    constexpr std::uint64_t kBlockBytes = 1u << 19;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(bytes, kBlockBytes)));
    const std::size_t offset = channel == 1 ? 0 : 2;
    for (std::uint64_t at = 0; r.ok() && at < bytes; at += kBlockBytes) {
      const std::uint64_t n = std::min(bytes - at, kBlockBytes);
      readInto(block.data(), n);
      if (!r.ok()) break;
      TakeStereoChannel16(block.data(), n, offset, buffer.data() + at / 2);
    }
  }
  if (openedHere && !CloseMedium(ctx, os, medium)) {
    const ResultRecord closing =
        MediumStepFailure(step.closeCode, 'E', step.closeText, noun, name, medium);
    if (r.ok()) r = closing;
    else AppendSecondaryFailure(r, closing);
  }
  return r;
}

ResultRecord OpenCloseWavFile(CallContext& ctx, int open, const WavFileRecord& record, plat::HANDLE* handle,
                              MediumHandle* state) {
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return r;
  const std::string name = GetWavNameText(ctx, record);
  if (handle == nullptr)
    return MakeResult(kWavMetaDataMissing);
  if (open == 1) {
    MediumHandle medium;
    const plat::HANDLE os = OpenForReading(ctx, record, &medium);
    if (os == plat::INVALID_HANDLE_VALUE)
      return MediumStepFailure(1897, 'E', kCanNotOpenForRead, noun, name,
                               &medium);
    *handle = os;
    if (state != nullptr) *state = medium;
    return r;
  }
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  MediumHandle* used = state != nullptr ? state : &medium;
  if (!CloseMedium(ctx, *handle, used))
    return MediumStepFailure(2044, 'E', kCanNotClose, noun, name, used);
  *handle = plat::INVALID_HANDLE_VALUE;
  return r;
}

ResultRecord GetWavPeakLevel(CallContext& ctx, const std::string& path, std::int32_t* peak) {
  WavFileRecord record = NewWavRecord(ctx);
  record.id = 1;
  record.path = path;
  record.name = GetFileNamePart(ctx, path, nullptr);
  ResultRecord r = ReadWavFile(ctx, 0, record);
  if (!r.ok()) return r;
  if (record.bitsPerSample != 16)
    return MakeResult(1301, 'E',
                      Format("WAV file %s is not 16-bit. QORV can not process this WAV file.", record.name.c_str()));
  std::int32_t loudest = 0;
  const std::uint32_t length = GetWavDataLength(record);
  if (length > 0 && record.dataEnd >= record.dataStart) {
    std::vector<std::uint8_t> data(length);
    r = ReadFileRange(ctx, kWavImageType, path, nullptr, record.dataStart, record.dataEnd, data);
    if (!r.ok()) return r;
    ByteReader in(data);
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
      loudest = std::max(loudest, std::abs(static_cast<std::int32_t>(in.GetLeI16(i))));
  }
  if (peak != nullptr) *peak = loudest;
  return r;
}

namespace {

// The point a target's resampling makes of an interpolated value inside 16
// bits: cut toward zero, as its conversion of the value does (a quiet
// sample's points lose level to the cut too).
inline std::int32_t MadePoint(double y) { return static_cast<std::int32_t>(y); }

// The decoder's value after the code the encoder of the leak of Leak (51
// or 128) gives for `wanted` after `previous`, as the decoder of the
// encoder's code makes it: the encoder's table looked up here, the calls
// only past its ends.
template <std::int32_t Leak>
[[gnu::noinline, gnu::cold]] std::int32_t HeldDeltaPointPastTable(std::int32_t wanted, std::int32_t previous) {
  if constexpr (Leak == 128) return DecodeDeltaByte128(0, previous, EncodeDeltaByte128(0, previous, wanted - previous).code);
  else return DecodeDeltaByte51(0, previous, EncodeDeltaByte51(0, previous, wanted - previous).code);
}

// The value the mu-law decoder gives for the code of each 16-bit point,
// by point + 32768: one look-up, no chain from point to point.
const std::array<std::int16_t, 65536>& MuLawHeldPoints() {
  static const auto held = [] {
    std::array<std::int16_t, 65536> h{};
    for (std::int32_t p = -32768; p <= 32767; ++p)
      h[static_cast<std::size_t>(p + 32768)] =
          static_cast<std::int16_t>(DecodeMuLawByte(0, 0, EncodeMuLawByte(0, p, 0).code));
    return h;
  }();
  return held;
}

template <std::int32_t Leak>
inline std::int32_t HeldDeltaPoint(const DeltaCodeLookup& codes, std::int32_t wanted, std::int32_t previous) {
  const std::int32_t leak = previous / Leak;
  const std::int64_t at = static_cast<std::int64_t>(wanted) - previous + leak - codes.lowest;
  if (at < 0 || at >= codes.size) [[unlikely]]
    return HeldDeltaPointPastTable<Leak>(wanted, previous);
  const std::int64_t value = static_cast<std::int64_t>(previous) + codes.steps[at] - leak;
  return static_cast<std::int32_t>(std::max<std::int64_t>(-32768, std::min<std::int64_t>(32767, value)));
}

} // namespace

namespace {

// The measures stepped side by side: the coded one's chain is long enough
// that eight overlap better than four (more gain nothing).
inline constexpr std::size_t kRateLossLanes = 8;

// The Leak of StepRateLossLanes for points held as mu-law codes.
inline constexpr std::int32_t kMuLawLeak = static_cast<std::int32_t>(DeltaLeak::kMuLaw);

// The most points a measure sums its held squares of in whole numbers: the
// square of a 16-bit point is at most 2^30, so up to 2^23 of them every
// partial sum stays a whole number below 2^53, which a double holds exactly;
// their sum in whole numbers is then the same double as the double sums.
constexpr double kWholeSumMost = static_cast<double>(std::size_t{1} << 23);

// One measure under way: its points read, each channel's after the one
// before and a copy of its last point behind it (the interpolation's next
// point there), and one channel's resampling and decoder at a time, with
// what the channels before it summed.
struct RateLossLane {
  WavRateLossItem* item = nullptr;
  std::vector<std::int16_t> points;
  std::uint32_t channels = 1;
  std::uint32_t channel = 0;
  std::size_t n = 0;
  double step = 1;
  double before = 0, after = 0, held = 0;
  std::int64_t heldWhole = 0; // held, as whole numbers, while whole
  std::size_t made = 0;
  double p = 0;
  std::int32_t previous = 0; // the decoder's value, as the encoder works from it
  // Sums of after and held past which their figures can no longer pass the
  // item's namedAbove (-infinity: the figure is not wanted), the most points
  // the measure can make, and whether both sums passed (nothing more to measure).
  double afterEnough = kNever, heldEnough = kNever;
  double madeMost = 0;
  bool decided = false;
  // The frames heard: `heard` of them from heardStart; each channel starts
  // at `start` and, while its points only set the codes' state, ends at
  // heardStart, the sums before it and the wanted bounds kept aside.
  std::size_t heard = 0;
  double madeAll = 0;
  double start = 0, end = 0, heardStart = 0, heardEnd = 0;
  double keptAfter = 0, keptHeld = 0, heardAfterEnough = kNever, heardHeldEnough = kNever;
  std::int64_t keptHeldWhole = 0;
  std::size_t keptMade = 0;
  static constexpr double kNever = std::numeric_limits<double>::infinity();
};

// Points coded before the frames heard: the codes' state forgets a point by
// a 51st (at least) at each, so that more would change nothing measured.
inline constexpr double kHeardWarmUp = 2048;

// A channel's points up to the frames heard: their sums are put back and
// no bound is passed meanwhile.
void WarmUpLane(RateLossLane& l) {
  if (l.heardStart <= 0) return;
  l.keptAfter = l.after, l.keptHeld = l.held, l.keptHeldWhole = l.heldWhole, l.keptMade = l.made;
  l.end = l.heardStart;
  l.afterEnough = RateLossLane::kNever, l.heldEnough = RateLossLane::kNever;
}

void BeginHeard(RateLossLane& l) {
  l.after = l.keptAfter, l.held = l.keptHeld, l.heldWhole = l.keptHeldWhole, l.made = l.keptMade;
  l.end = l.heardEnd;
  l.afterEnough = l.heardAfterEnough, l.heldEnough = l.heardHeldEnough;
}

// The first frame of the loudest `window` frames of the lane's points (each
// channel's n + 1 apart) from frame `from` to before `to`.
std::size_t LoudestWindowStart(std::span<const std::int16_t> all, std::size_t n, std::uint32_t channels, std::size_t window,
                               std::size_t from, std::size_t to) {
  const auto power = [&](std::size_t i) {
    std::int64_t e = 0;
    for (std::uint32_t c = 0; c < channels; ++c) {
      const std::int64_t x = all[c * (n + 1) + i];
      e += x * x;
    }
    return e;
  };
  std::int64_t sum = 0, best = -1;
  std::size_t at = 0;
  if (channels == 1) {
    // The same sums without the channels' loop.
    const std::int16_t* x = all.data();
    for (std::size_t i = from; i < to; ++i) {
      sum += static_cast<std::int64_t>(x[i]) * x[i];
      if (i >= from + window) sum -= static_cast<std::int64_t>(x[i - window]) * x[i - window];
      if (i + 1 >= from + window && sum > best) best = sum, at = i + 1 - window;
    }
    return at;
  }
  for (std::size_t i = from; i < to; ++i) {
    sum += power(i);
    if (i >= from + window) sum -= power(i - window);
    if (i + 1 >= from + window && sum > best) best = sum, at = i + 1 - window;
  }
  return at;
}

// The file and frames read for the item before: the items of one sample
// (its whole, attack and loop) read one range, so it is read once.
struct RateLossRead {
  bool valid = false;
  std::string path;
  std::uint32_t channels = 0, frames = 0, dataStart = 0, from = 0, to = 0;
  std::vector<std::uint8_t> data;
};

// The step between the positions of the points made of a file of `frames`
// frames at fromRate: that of the resampling a target makes of the file,
// from its frames to as many as the rate takes (cut to whole frames), so
// that the points heard lie where the target's do.
double RateLossStep(CallContext& ctx, std::uint32_t frames, std::int32_t fromRate, std::int32_t toRate) {
  const std::int32_t made = RescaleBySampleRate(ctx, static_cast<std::int32_t>(std::min<std::uint32_t>(frames, 0x7FFFFFFF)), fromRate, toRate);
  return made > 0 && toRate != fromRate ? static_cast<double>(frames) / made : static_cast<double>(fromRate) / toRate;
}

// The frames an item hears of the n it reads, [first, end): heardCount from
// heardFrom (0: to the end); a loudest window lies among them.
std::pair<std::size_t, std::size_t> HeardFrames(const WavRateLossItem& item, std::size_t n) {
  if (item.heardFrom <= 0 && item.heardCount <= 0) return {0, n};
  const std::size_t from = std::min<std::size_t>(n, static_cast<std::size_t>(std::max(item.heardFrom, 0)));
  return {from, item.heardCount > 0 ? std::min<std::size_t>(n, from + static_cast<std::size_t>(item.heardCount)) : n};
}

// The positions between which lie the points made of frames [h0, h1), as
// the target's resampling numbers them: from the one its rescaling of h0
// gives on, as many as its rescaling of h1 - h0 frames (so a loop's points
// are those its rescaled start and length hold, and no point past them),
// each bound half a step before its point.
std::pair<double, double> HeardPositions(CallContext& ctx, std::size_t h0, std::size_t h1, std::int32_t fromRate,
                                         std::int32_t toRate, double step) {
  const auto rescaled = [&](std::size_t frames) {
    return static_cast<double>(RescaleBySampleRate(ctx, static_cast<std::int32_t>(std::min<std::size_t>(frames, 0x7FFFFFFF)), fromRate, toRate));
  };
  const double first = rescaled(h0), last = first + rescaled(h1 - h0);
  return {(first - 0.5) * step, (last - 0.5) * step};
}

// Reads an item's points and their power; false where nothing is left to
// resample (the item holds its result already). The lane's buffer and
// `read` are kept from the item before, so that their pages are not
// touched anew for each.
bool StartRateLoss(CallContext& ctx, WavRateLossItem& item, std::int32_t toRate, bool coded, RateLossLane* lane,
                   RateLossRead& read) {
  item.decibels = 0, item.codedDecibels = 0;
  item.result = InitResultRecord();
  if (item.fromRate <= 0 || toRate <= 0 || (toRate >= item.fromRate && !coded)) return false;
  if (!read.valid || read.path != item.path) {
    read.valid = false;
    WavFileRecord record = NewWavRecord(ctx);
    record.id = 1;
    record.path = item.path;
    record.name = GetFileNamePart(ctx, item.path, nullptr);
    item.result = ReadWavFile(ctx, 0, record);
    if (!item.result.ok()) return false;
    if (record.bitsPerSample != 16 || record.channels < 1) {
      item.result = MakeResult(1301, 'E',
                               Format("WAV file %s is not 16-bit. QORV can not process this WAV file.", record.name.c_str()));
      return false;
    }
    read.path = item.path;
    read.channels = static_cast<std::uint32_t>(record.channels);
    read.frames = GetWavFrameCount(record);
    read.dataStart = record.dataStart;
    read.from = read.to = 0;
    read.valid = true;
  }
  const std::uint32_t channels = read.channels;
  const std::uint32_t frames = read.frames;
  const std::uint32_t from = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(item.first, 0)), frames);
  const std::uint32_t to =
      item.count > 0 ? std::min<std::uint32_t>(frames, from + static_cast<std::uint32_t>(item.count)) : frames;
  if (to <= from) return false;
  std::size_t n = to - from;
  if (from != read.from || to > read.to || read.to <= read.from) {
    read.from = read.to = 0;
    read.data.resize(n * channels * 2);
    const std::uint32_t start = read.dataStart + from * channels * 2;
    item.result = ReadFileRange(ctx, kWavImageType, item.path, nullptr, start,
                                start + static_cast<std::uint32_t>(read.data.size()) - 1, read.data);
    if (!item.result.ok()) {
      read.valid = false;
      return false;
    }
    read.from = from, read.to = to;
  }
  std::vector<std::int16_t> points = std::move(lane->points);
  *lane = RateLossLane{};
  lane->item = &item;
  lane->channels = channels;
  lane->n = n;
  lane->step = RateLossStep(ctx, frames, item.fromRate, toRate);
  points.resize((n + 1) * channels);
  lane->points = std::move(points);
  const std::span<std::int16_t> all(lane->points);
  ByteReader bytes(std::span<const std::uint8_t>(read.data).first(n * channels * 2));
  if (channels == 1) {
    bytes.GetLeI16s(0, all.first(n));
  } else {
    for (std::size_t i = 0; i < n; ++i)
      for (std::uint32_t c = 0; c < channels; ++c)
        all[c * (n + 1) + i] = bytes.GetLeI16((i * channels + c) * 2);
  }
  for (std::uint32_t c = 0; c < channels; ++c) all[c * (n + 1) + n] = all[c * (n + 1) + n - 1];
  if (item.loudest > 0 && static_cast<std::size_t>(item.loudest) < n) {
    // The loudest frames, with the point after them as the interpolation's next.
    const auto w = static_cast<std::size_t>(item.loudest);
    std::vector<std::int64_t> sums(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
      std::int64_t square = 0;
      for (std::uint32_t c = 0; c < channels; ++c) square += static_cast<std::int64_t>(all[c * (n + 1) + i]) * all[c * (n + 1) + i];
      sums[i + 1] = sums[i] + square;
    }
    std::size_t at = 0;
    for (std::size_t i = 1; i + w <= n; ++i)
      if (sums[i + w] - sums[i] > sums[at + w] - sums[at]) at = i;
    std::vector<std::int16_t> kept((w + 1) * channels);
    for (std::uint32_t c = 0; c < channels; ++c)
      for (std::size_t i = 0; i <= w; ++i) kept[c * (w + 1) + i] = all[c * (n + 1) + at + i];
    lane->points = std::move(kept);
    lane->n = n = w;
  }
  // The frames heard, [h0, h1); the points past them are not needed.
  const std::span<std::int16_t> measured(lane->points);
  auto [h0, h1] = HeardFrames(item, n);
  if (item.loudestWindow > 0 && static_cast<std::size_t>(item.loudestWindow) < h1 - h0) {
    h0 = LoudestWindowStart(measured, n, channels, static_cast<std::size_t>(item.loudestWindow), h0, h1);
    h1 = h0 + static_cast<std::size_t>(item.loudestWindow);
  }
  if (h1 <= h0) return false;
  if (h1 < n) {
    // Each channel's points up to h1 and the one after, side by side again.
    for (std::uint32_t c = 0; c < channels; ++c)
      std::copy(measured.begin() + c * (n + 1), measured.begin() + c * (n + 1) + h1 + 1, measured.begin() + c * (h1 + 1));
    n = h1;
    lane->n = n;
  }
  const std::size_t heard = h1 - h0;
  if (static_cast<double>(heard * channels) <= kWholeSumMost) {
    std::int64_t squares = 0;
    for (std::uint32_t c = 0; c < channels; ++c)
      for (const std::int16_t p : measured.subspan(c * (n + 1) + h0, heard)) squares += static_cast<std::int64_t>(p) * p;
    lane->before = static_cast<double>(squares);
  } else {
    for (std::uint32_t c = 0; c < channels; ++c)
      for (std::size_t i = h0; i < h1; ++i) {
        const double x = measured[c * (n + 1) + i];
        lane->before += x * x;
      }
  }
  // Silent frames lose nothing: their figures stay 0.
  if (lane->before <= 0) return false;
  lane->heard = heard;
  // The positions' rounding moves the count of points made by less than one.
  lane->madeMost = static_cast<double>(channels) * (std::ceil(static_cast<double>(heard) / lane->step) + 2);
  lane->madeAll = static_cast<double>(channels) * (std::ceil(static_cast<double>(n) / lane->step) + 2);
  if (item.namedAbove > 0) {
    // A sum of squares only grows, and the measure makes at most madeMost
    // points: once a sum passes the mean power it may fall to, times
    // madeMost, its figure stays below namedAbove, by a margin far wider
    // than the rounding of the figure's own arithmetic.
    const double mean = lane->before / static_cast<double>(heard * channels);
    const double enough = mean * lane->madeMost * std::pow(10.0, -(item.namedAbove - 1e-6) / 10);
    lane->afterEnough = toRate < item.fromRate ? enough : -RateLossLane::kNever;
    lane->heldEnough = coded ? enough : -RateLossLane::kNever;
  }
  lane->heardAfterEnough = lane->afterEnough, lane->heardHeldEnough = lane->heldEnough;
  const auto [heardStart, heardEnd] = HeardPositions(ctx, h0, h1, item.fromRate, toRate, lane->step);
  lane->end = lane->heardEnd = std::min(heardEnd, static_cast<double>(n));
  if (h0 > 0) {
    // The positions of the whole's points, from as far before the frames heard as the codes remember.
    const double warm = std::max(0.0, static_cast<double>(h0) - kHeardWarmUp * lane->step);
    lane->start = lane->p = std::ceil(warm / lane->step) * lane->step;
    lane->heardStart = std::max(heardStart, 0.0);
    WarmUpLane(*lane);
  }
  return true;
}

void FinishRateLoss(RateLossLane& lane, std::int32_t toRate, bool coded, bool whole) {
  WavRateLossItem& item = *lane.item;
  if (whole) lane.held = static_cast<double>(lane.heldWhole);
  const double before = lane.before / static_cast<double>(lane.heard * lane.channels);
  if (before <= 0) return;
  if (lane.decided) {
    // Neither can pass namedAbove: the bounds they lie under.
    if (toRate < item.fromRate) item.decibels = 10 * std::log10(before * lane.madeMost / lane.after);
    if (coded) item.codedDecibels = 10 * std::log10(before * lane.madeMost / lane.held);
    return;
  }
  const double after = lane.after / static_cast<double>(std::max<std::size_t>(lane.made, 1));
  const double held = lane.held / static_cast<double>(std::max<std::size_t>(lane.made, 1));
  if (toRate < item.fromRate) item.decibels = after <= 0 ? 96.0 : 10 * std::log10(before / after);
  if (coded) item.codedDecibels = held <= 0 ? 96.0 : 10 * std::log10(before / held);
}

// Steps N lanes side by side, so that their decoder chains overlap, until
// one of them ends its channel. Each lane's sums take their terms in the
// order one lane alone would (held in whole numbers where Whole); its state
// stays in locals meanwhile (a store and load of the decoder's value would
// lengthen its chain).
template <std::size_t N, std::int32_t Leak, bool Whole>
void StepRateLossLanes(const DeltaCodeLookup& table, RateLossLane* lanes) {
  const DeltaCodeLookup codes = table;
  const std::int16_t* const muLaw = Leak == kMuLawLeak ? MuLawHeldPoints().data() : nullptr;
  std::array<const std::int16_t*, N> in{};
  std::array<double, N> end{}, step{}, p{}, after{}, held{};
  std::array<std::int64_t, N> heldWhole{};
  std::array<std::int32_t, N> previous{};
  std::array<double, N> afterEnough{}, heldEnough{};
  std::array<bool, N> decided{};
  for (std::size_t k = 0; k < N; ++k) {
    const RateLossLane& l = lanes[k];
    in[k] = l.points.data() + l.channel * (l.n + 1);
    end[k] = l.end, step[k] = l.step, p[k] = l.p;
    after[k] = l.after, held[k] = l.held, heldWhole[k] = l.heldWhole, previous[k] = l.previous;
    afterEnough[k] = l.afterEnough, heldEnough[k] = l.heldEnough;
  }
  std::size_t rounds = 0;
  for (;;) {
    bool ended = false;
    for (std::size_t k = 0; k < N; ++k) ended |= !(p[k] < end[k]);
    // Now and then: a lane whose sums both passed what they need is done.
    if (rounds % 4096 == 4095)
      for (std::size_t k = 0; k < N; ++k)
        if (after[k] > afterEnough[k] && (Whole ? static_cast<double>(heldWhole[k]) : held[k]) > heldEnough[k])
          decided[k] = true, ended = true;
    if (ended) break;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < N; ++k) {
      const auto i = static_cast<std::size_t>(p[k]);
      const double f = p[k] - static_cast<double>(i);
      // in[k][i + 1] is the copy of the last point where i is the last.
      const double y = static_cast<double>(in[k][i]) * (1 - f) + static_cast<double>(in[k][i + 1]) * f;
      after[k] += y * y;
      if constexpr (Leak == kMuLawLeak) {
        const std::int32_t point = muLaw[static_cast<std::size_t>(MadePoint(y) + 32768)];
        if constexpr (Whole) heldWhole[k] += static_cast<std::int64_t>(point) * point;
        else held[k] += static_cast<double>(point) * point;
      } else if constexpr (Leak != 0) {
        previous[k] = HeldDeltaPoint<Leak>(codes, MadePoint(y), previous[k]);
        if constexpr (Whole) heldWhole[k] += static_cast<std::int64_t>(previous[k]) * previous[k];
        else held[k] += static_cast<double>(previous[k]) * previous[k];
      }
      p[k] += step[k];
    }
    ++rounds;
  }
  for (std::size_t k = 0; k < N; ++k) {
    RateLossLane& l = lanes[k];
    l.p = p[k], l.after = after[k], l.held = held[k], l.heldWhole = heldWhole[k], l.previous = previous[k];
    l.made += rounds;
    l.decided = decided[k];
  }
}

template <std::int32_t Leak, bool Whole, std::size_t... N>
void StepRateLossLanesOf(std::size_t active, const DeltaCodeLookup& codes, RateLossLane* lanes,
                         std::index_sequence<N...>) {
  // The instance of as many lanes as are active.
  ((active == N + 1 ? StepRateLossLanes<N + 1, Leak, Whole>(codes, lanes) : void()), ...);
}

template <std::int32_t Leak, bool Whole>
void StepRateLossLanesOf(std::size_t active, const DeltaCodeLookup& codes, RateLossLane* lanes) {
  StepRateLossLanesOf<Leak, Whole>(active, codes, lanes, std::make_index_sequence<kRateLossLanes>{});
}

// The items (by index) measured up to kRateLossLanes side by side; with `whole`,
// those of too many points for whole-number sums are left to `large`.
void RunRateLossLanes(CallContext& ctx, std::span<WavRateLossItem> items, std::span<const std::size_t> order,
                      std::int32_t toRate, bool coded, DeltaLeak leak, bool whole, std::vector<std::size_t>* large) {
  constexpr std::size_t kLanes = kRateLossLanes;
  std::array<RateLossLane, kLanes> lanes;
  RateLossRead read;
  std::size_t active = 0, next = 0;
  const DeltaCodeLookup codes = leak == DeltaLeak::k128 ? DeltaCodeLookup128() : DeltaCodeLookup51();
  for (;;) {
    // A lane whose channel ended goes on to its next channel, or finishes
    // and takes the next item; at most kRateLossLanes items' points are held.
    for (std::size_t k = 0; k < active;) {
      RateLossLane& l = lanes[k];
      if (l.p < l.end && !l.decided) {
        ++k;
        continue;
      }
      if (!l.decided && l.end < l.heardEnd) {
        BeginHeard(l);
        continue;
      }
      if (!l.decided && ++l.channel < l.channels) {
        l.p = l.start, l.previous = 0;
        WarmUpLane(l);
        continue;
      }
      FinishRateLoss(l, toRate, coded, whole);
      if (k != active - 1) std::swap(lanes[k], lanes[active - 1]);
      --active;
    }
    while (active < kLanes && next < order.size()) {
      const std::size_t at = order[next++];
      if (!StartRateLoss(ctx, items[at], toRate, coded, &lanes[active], read)) continue;
      if (whole && lanes[active].madeAll > kWholeSumMost) large->push_back(at);
      else ++active;
    }
    if (active == 0) return;
    const bool by128 = leak == DeltaLeak::k128;
    if (!coded) StepRateLossLanesOf<0, false>(active, codes, lanes.data());
    else if (leak == DeltaLeak::kMuLaw && whole) StepRateLossLanesOf<kMuLawLeak, true>(active, codes, lanes.data());
    else if (leak == DeltaLeak::kMuLaw) StepRateLossLanesOf<kMuLawLeak, false>(active, codes, lanes.data());
    else if (by128 && whole) StepRateLossLanesOf<128, true>(active, codes, lanes.data());
    else if (by128) StepRateLossLanesOf<128, false>(active, codes, lanes.data());
    else if (whole) StepRateLossLanesOf<51, true>(active, codes, lanes.data());
    else StepRateLossLanesOf<51, false>(active, codes, lanes.data());
  }
}

} // namespace

void GetWavRateLosses(CallContext& ctx, std::span<WavRateLossItem> items, std::int32_t toRate, bool coded,
                      DeltaLeak leak) {
  std::vector<std::size_t> order(items.size()), large;
  for (std::size_t i = 0; i < items.size(); ++i) order[i] = i;
  RunRateLossLanes(ctx, items, order, toRate, coded, leak, coded, &large);
  if (!large.empty()) RunRateLossLanes(ctx, items, large, toRate, coded, leak, false, nullptr);
}

ResultRecord GetWavRateLoss(CallContext& ctx, const std::string& path, std::int32_t first, std::int32_t count,
                            std::int32_t fromRate, std::int32_t toRate, double* decibels, double* codedDecibels,
                            DeltaLeak leak) {
  WavRateLossItem item{.path = path, .first = first, .count = count, .fromRate = fromRate, .decibels = 0, .codedDecibels = 0, .result = InitResultRecord()};
  GetWavRateLosses(ctx, std::span(&item, 1), toRate, codedDecibels != nullptr, leak);
  *decibels = item.decibels;
  if (codedDecibels != nullptr) *codedDecibels = item.codedDecibels;
  return item.result;
}

} // namespace qorv
