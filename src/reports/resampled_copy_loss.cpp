#include "reports/resampled_copy_loss.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/byte_access.h"
#include "files/host_files.h"
#include "internal/bank_fields.h"
#include "reports/sample_rate_loss.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace qorv {

namespace {

// The header of a 16-bit WAV file that holds data; false where it cannot
// be read.
bool WavHeader(CallContext& ctx, const std::string& path, WavFileRecord* record) {
  if (!ReadWavFileAt(ctx, path, *record).ok() || record->bitsPerSample != 16 || record->channels < 1) return false;
  return GetWavDataLength(*record) > 0 && record->dataEnd >= record->dataStart;
}

// The 16-bit data of a WAV file and its channel count; false where it
// cannot be read.
bool WavData(CallContext& ctx, const std::string& path, std::vector<std::uint8_t>* data, int* channels,
             std::int32_t* rate) {
  WavFileRecord record;
  if (!WavHeader(ctx, path, &record)) return false;
  // Sized, not cleared: the read fills every byte, zeros past a short file's end.
  data->resize(GetWavDataLength(record));
  if (!ReadFileRange(ctx, kWavImageType, path, nullptr, record.dataStart, record.dataEnd, *data).ok()) return false;
  *channels = record.channels;
  *rate = static_cast<std::int32_t>(record.sampleRate);
  return true;
}

} // namespace

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
bool SumsByEight() {
  static const bool has = __builtin_cpu_supports("avx512f") != 0;
  return has;
}

// Every lane of eight, for the AVX-512 forms with a mask: those without one
// leave their first operand undefined to the compiler, which warns of it.
inline constexpr __mmask8 kAllEight = 0xFF;

// RunningPowerSums eight frames at a time: each eight's own running sums,
// then the sum before them added; that sum, the eight's total added to it,
// is the only chain from one eight to the next. Returns the frames done.
__attribute__((target("avx512f"))) std::size_t RunningPowerSumsByEight(const std::int16_t* x, std::size_t frames,
                                                                       int channels, std::int64_t* sums) {
  const __m512i zero = _mm512_setzero_si512(), last = _mm512_set1_epi64(7);
  __m512i before = zero;
  std::size_t i = 0;
  for (; i + 8 <= frames; i += 8) {
    __m512i p;
    if (channels == 1) {
      const __m512i v = _mm512_maskz_cvtepi16_epi64(kAllEight, _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)));
      p = _mm512_maskz_mul_epi32(kAllEight, v, v);
    } else {
      // Both squares of a frame added in 32 bits: unsigned, their sum is at most 2^31.
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + 2 * i));
      p = _mm512_maskz_cvtepu32_epi64(kAllEight, _mm256_madd_epi16(v, v));
    }
    p = _mm512_add_epi64(p, _mm512_maskz_alignr_epi64(kAllEight, p, zero, 7));
    p = _mm512_add_epi64(p, _mm512_maskz_alignr_epi64(kAllEight, p, zero, 6));
    p = _mm512_add_epi64(p, _mm512_maskz_alignr_epi64(kAllEight, p, zero, 4));
    _mm512_storeu_si512(sums + i + 1, _mm512_add_epi64(before, p));
    before = _mm512_add_epi64(before, _mm512_maskz_permutexvar_epi64(kAllEight, last, p));
  }
  return i;
}
#endif

} // namespace

void RunningPowerSums(const std::int16_t* points, std::size_t frames, int channels, std::int64_t* sums) {
  sums[0] = 0;
  std::size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (SumsByEight() && (channels == 1 || channels == 2)) i = RunningPowerSumsByEight(points, frames, channels, sums);
#endif
  if (channels == 1) {
    for (; i < frames; ++i) {
      const std::int64_t v = points[i];
      sums[i + 1] = sums[i] + v * v;
    }
  } else {
    for (; i < frames; ++i) {
      const std::int64_t v = points[2 * i], w = points[2 * i + 1];
      sums[i + 1] = sums[i] + v * v + w * w;
    }
  }
}

namespace {

// WavLoudestPower's figure from the loudest window's sum of power: a loop
// plays on, so a window may lie across its end and its next pass; a shorter
// sound is heard as a window of it; a loop plays on alone. `where` (may be
// null) is told where the loudest window starts and the loop's power alone.
template <typename Between>
bool FinishLoudestPower(const SampleInfo& heard, std::size_t count, std::size_t whole, const Between& between,
                        double loudest, double* power, std::size_t stride, std::size_t loudestAt,
                        LoudestWindow* where) {
  const bool looped = heard.loopOn == 1 && heard.loopLength > 0 && heard.loopStart >= 0 &&
                      heard.loopStart + heard.loopLength <= heard.length;
  if (looped) {
    const std::size_t from = static_cast<std::size_t>(heard.loopStart), length = count - from;
    const double pass = between(from, count);
    const auto played = [&](std::size_t i) {
      if (i <= count) return between(0, i);
      const std::size_t rest = i - count;
      return between(0, count) + static_cast<double>(rest / length) * pass + between(from, from + rest % length);
    };
    const auto across = [&](std::size_t at) {
      const double sum = played(at + whole) - played(at);
      if (sum > loudest) loudest = sum, loudestAt = at;
    };
    for (std::size_t at = 0; at < count; at += stride) across(at);
    across(count - 1);
  }
  loudest /= static_cast<double>(whole);
  double alone = 0;
  if (looped) {
    const std::size_t from = static_cast<std::size_t>(heard.loopStart);
    alone = between(from, count) / static_cast<double>(count - from);
    loudest = std::max(loudest, alone);
  }
  if (where != nullptr) *where = LoudestWindow{.start = loudestAt, .frames = whole, .loopAlone = alone};
  *power = loudest;
  return true;
}

// The loudest sum of `window` frames heard (a part of a frame counted by
// its share) from the starts startLow..startHigh, of the running sums
// `played` (of the frames before each; past the frames heard, as they are
// played on). The sum heard is straight in the start between starts on a
// frame and spans that end on one: those are all it takes.
// The running sums only grow, so no sum of a block of starts (or ends)
// tops the sums at its outer frames apart: a block is summed only where
// that may top the loudest sum found yet, the one that may reach furthest
// first. A group of 64 blocks is bound alike, its blocks only where it may
// top the loudest. The loudest of the sums is the same in any order. Past
// the frames heard a loop's sums may step back by the rounding of their
// passes: a bound is widened by far more than that.
template <typename Played>
double LoudestPartSum(const Played& played, double window, double startLow, double startHigh) {
  constexpr std::size_t kBlock = 64, kGroup = 64 * kBlock;
  // A block's whole frames, and the frames its other side meets within it
  // (their positions rise with those of the block, a frame at most apart:
  // one more for the part of a frame).
  std::array<double, kBlock> whole;
  std::array<double, kBlock + 3> other;
  const auto fill = [&](double* into, std::size_t first, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) into[k] = played(first + k);
  };
  double loudest = 0;
  // Walks frames `first` on while `more` holds of a frame: `offset` the
  // other side's position from a frame, `after` whether the part of a frame
  // lies after the whole frame's sum (a start) or before it (an end).
  const auto walk = [&](std::size_t first, double offset, bool after, const auto& more) {
    const auto otherAt = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<double>(at) + offset); };
    // The frames of the span of up to `size` (whole blocks) from `at` on,
    // and the most a sum of it may reach. `more` holds of frames up to one
    // and of none after: a span is whole where it holds of its last frame
    // (asked of each, that was most of a measure), else counted out by
    // blocks, then frames.
    const auto spanAt = [&](std::size_t at, std::size_t size, double* bound) {
      std::size_t n = size;
      if (!more(at + size - 1)) {
        for (n = 1; n + kBlock <= size && more(at + n + kBlock - 1);) n += kBlock;
        while (n < size && more(at + n)) ++n;
      }
      const double top = after ? played(otherAt(at + n - 1) + 1) : played(at + n - 1);
      const double bottom = after ? played(at) : played(otherAt(at));
      *bound = top - bottom + 1e-9 * (std::abs(top) + std::abs(bottom));
      return n;
    };
    const auto sum = [&](std::size_t at, std::size_t n) {
      fill(whole.data(), at, n);
      const std::size_t low = otherAt(at), high = otherAt(at + n - 1);
      const bool tabled = high - low + 2 <= other.size();
      if (tabled) fill(other.data(), low, high - low + 2);
      for (std::size_t k = 0; k < n; ++k) {
        const double x = static_cast<double>(at + k) + offset;
        const auto i = static_cast<std::size_t>(x);
        const double from = tabled ? other[i - low] : played(i), to = tabled ? other[i - low + 1] : played(i + 1);
        const double part = from + (x - static_cast<double>(i)) * (to - from);
        loudest = std::max(loudest, after ? part - whole[k] : whole[k] - part);
      }
    };
    // The block that may reach furthest within the group that may, then
    // every other that may top it, in the groups that may.
    std::size_t group = first, groupN = 0, furthest = first, furthestN = 0;
    double bound = 0, most = 0;
    for (std::size_t at = first; more(at);) {
      const std::size_t n = spanAt(at, kGroup, &bound);
      if (groupN == 0 || bound > most) group = at, groupN = n, most = bound;
      at += n;
    }
    if (groupN == 0) return;
    for (std::size_t at = group; at < group + groupN;) {
      const std::size_t n = spanAt(at, kBlock, &bound);
      if (furthestN == 0 || bound > most) furthest = at, furthestN = n, most = bound;
      at += n;
    }
    sum(furthest, furthestN);
    for (std::size_t at = first; more(at);) {
      const std::size_t g = spanAt(at, kGroup, &bound);
      if (!(bound < loudest))
        for (std::size_t b = at; b < at + g;) {
          const std::size_t n = spanAt(b, kBlock, &bound);
          if (b != furthest && !(bound < loudest)) sum(b, n);
          b += n;
        }
      at += g;
    }
  };
  walk(static_cast<std::size_t>(std::ceil(startLow)), window, true,
       [&](std::size_t at) { return static_cast<double>(at) <= startHigh; });
  walk(static_cast<std::size_t>(std::ceil(startLow + window)), -window, false,
       [&](std::size_t end) { return static_cast<double>(end) - window <= startHigh; });
  return loudest;
}

// The power of the loudest `span` frames heard (a part of a frame counted
// by its share, from any start), as FinishLoudestPower hears them: a loop
// plays on, a shorter sound is heard as the span of it, a loop plays on
// alone.
template <typename Between>
double PartSpanPower(const SampleInfo& heard, std::size_t count, const Between& between, double span) {
  const bool looped = heard.loopOn == 1 && heard.loopLength > 0 && heard.loopStart >= 0 &&
                      heard.loopStart + heard.loopLength <= heard.length;
  const std::size_t from = looped ? static_cast<std::size_t>(heard.loopStart) : 0, length = count - from;
  const double pass = looped ? between(from, count) : 0, whole = between(0, count);
  // Inlined: a call each (the sanitized tests' optimiser left them calls)
  // was most of a key's measure.
  const auto played = [&](std::size_t i) __attribute__((always_inline)) {
    if (i <= count) return between(0, i);
    if (!looped) return whole;
    const std::size_t rest = i - count;
    return whole + static_cast<double>(rest / length) * pass + between(from, from + rest % length);
  };
  const double window = looped ? span : std::min(span, static_cast<double>(count));
  const double lastStart = looped ? static_cast<double>(count - 1) : static_cast<double>(count) - window;
  double loudest = LoudestPartSum(played, window, 0, lastStart);
  loudest /= span;
  if (looped) loudest = std::max(loudest, pass / static_cast<double>(length));
  return loudest;
}

// The loudest window of `window` frames among starts `stride` apart (the
// last one's too), then as FinishLoudestPower hears them on.
template <typename Between>
bool LoudestWindowPower(const SampleInfo& heard, std::size_t count, std::size_t whole, std::size_t window,
                        std::size_t stride, const Between& between, double* power, LoudestWindow* where) {
  double loudest = 0;
  std::size_t loudestAt = 0;
  const auto seek = [&](std::size_t at) {
    const double sum = between(at, at + window);
    if (sum > loudest) loudest = sum, loudestAt = at;
  };
  for (std::size_t at = 0; at + window <= count; at += stride) seek(at);
  seek(count - window);
  return FinishLoudestPower(heard, count, whole, between, loudest, power, stride, loudestAt, where);
}

// `factor`: how many times as fast as its rate the key plays the points,
// so that 50 ms of the sound hold that many times as many of them. `kept`
// (may be null) keeps the running sums of the span for its next measure.
// `everyStart`: the window sought from every frame, not a fifth of it apart.
// `partFrames`: over the key's 50 ms to a part of a frame (PartSpanPower).
// `where` (may be null, not with partFrames): where the loudest window lies.
bool LoudestPowerOf(const SampleInfo& heard, const std::vector<std::uint8_t>& data, int channels, std::int32_t rate,
                    double factor, double* power, WavPoints* kept = nullptr, bool everyStart = false,
                    bool partFrames = false, LoudestWindow* where = nullptr) {
  const bool looped = heard.loopOn == 1 && heard.loopLength > 0 && heard.loopStart >= 0 &&
                      heard.loopStart + heard.loopLength <= heard.length;
  const std::size_t count = static_cast<std::size_t>(looped ? heard.loopStart + heard.loopLength : heard.length);
  const std::size_t frame = 2 * static_cast<std::size_t>(channels);
  const std::size_t first = static_cast<std::size_t>(heard.start);
  if ((first + count) * frame > data.size()) return false;
  const std::span<const std::uint8_t> heardBytes = std::span<const std::uint8_t>(data).subspan(first * frame, count * frame);
  const std::int32_t own = heard.sampleRate > 0 ? heard.sampleRate : rate;
  // 50 ms of the points (as the sample's own rate counts them at factor 1).
  const double held = std::clamp(own * factor / 20, 1.0, 1e12);
  const std::size_t whole = factor == 1 ? std::max<std::size_t>(1, static_cast<std::size_t>(own / 20))
                                        : static_cast<std::size_t>(std::llround(held));
  const std::size_t window = std::clamp<std::size_t>(whole, 1, count);
  const std::size_t stride = everyStart ? 1 : std::max<std::size_t>(1, window / 5);
  // The running sums of the frames' power, their channels' mean: in whole
  // numbers (twice the sums of two channels) where every sum stays below
  // 2^52, which the sums in doubles then hold exactly too, so that both give
  // the same figures; in doubles beyond.
  if (channels <= 2 && static_cast<double>(count) * channels * 1073741824.0 <= 0x1p52) {
    // Buffers kept from sample to sample, up to a size; the sums of a span
    // measured again at another pace are those of its last measure.
    // A span's own record keeps its sums at any size: a long sample, measured
    // at each pace of its keys, was summed again for every one.
    thread_local RunningSums keptSums;
    thread_local std::vector<std::int16_t> keptPoints;
    RunningSums largeSums;
    std::vector<std::int16_t> largePoints;
    const bool keep = count < (std::size_t{1} << 20);
    RunningSums& sums = kept != nullptr ? kept->sums : keep ? keptSums : largeSums;
    std::vector<std::int16_t>& points = keep ? keptPoints : largePoints;
    const bool summed = kept != nullptr && !kept->sumsInDoubles && kept->sumsCount == count && kept->sumsFirst == first;
    if (!summed) {
      const std::size_t n = count * static_cast<std::size_t>(channels);
      if (sums.size() < count + 1) sums.resize(count + 1);
      if (points.size() < n) points.resize(n);
      ByteReader(heardBytes).GetLeI16s(0, std::span<std::int16_t>(points.data(), n));
      RunningPowerSums(points.data(), count, channels, sums.data());
      if (kept != nullptr) kept->sumsFirst = first, kept->sumsCount = count, kept->sumsInDoubles = false;
    }
    const double scale = channels == 2 ? 0.5 : 1.0;
    const auto between = [&](std::size_t from, std::size_t to) __attribute__((always_inline)) {
      return static_cast<double>(sums[to] - sums[from]) * scale;
    };
    if (partFrames) {
      *power = PartSpanPower(heard, count, between, held);
      return true;
    }
    return LoudestWindowPower(heard, count, whole, window, stride, between, power, where);
  }
  std::vector<double> ownSums;
  std::vector<double>& sums = kept != nullptr ? kept->doubleSums : ownSums;
  if (kept == nullptr || !kept->sumsInDoubles || kept->sumsCount != count || kept->sumsFirst != first) {
    sums.assign(count + 1, 0);
    // Decoded a block at a time: a point at a time cost a bounds check each.
    const auto perFrame = static_cast<std::size_t>(channels);
    constexpr std::size_t kBlockFrames = 1 << 14;
    std::vector<std::int16_t> points(std::min(count, kBlockFrames) * perFrame);
    ByteReader in(heardBytes);
    for (std::size_t block = 0; block < count; block += kBlockFrames) {
      const std::size_t frames = std::min(kBlockFrames, count - block);
      in.GetLeI16s(block * frame, std::span<std::int16_t>(points.data(), frames * perFrame));
      for (std::size_t i = 0; i < frames; ++i) {
        double p = 0;
        for (std::size_t c = 0; c < perFrame; ++c) {
          const double v = points[i * perFrame + c];
          p += v * v;
        }
        sums[block + i + 1] = sums[block + i] + p / channels;
      }
    }
    if (kept != nullptr) kept->sumsFirst = first, kept->sumsCount = count, kept->sumsInDoubles = true;
  }
  const auto between = [&](std::size_t from, std::size_t to) __attribute__((always_inline)) { return sums[to] - sums[from]; };
  if (partFrames) {
    *power = PartSpanPower(heard, count, between, held);
    return true;
  }
  return LoudestWindowPower(heard, count, whole, window, stride, between, power, where);
}

} // namespace

bool WavLoudestPower(CallContext& ctx, const std::string& path, const SampleInfo& heard, double* power) {
  std::vector<std::uint8_t> data;
  int channels = 0;
  std::int32_t rate = 0;
  if (heard.start < 0 || heard.length <= 0 || !WavData(ctx, path, &data, &channels, &rate)) return false;
  return LoudestPowerOf(heard, data, channels, rate, 1, power);
}

WavPoints& KeptWavPoints(CallContext& ctx, std::map<std::string, WavPoints>& files, const std::string& path) {
  const auto [at, added] = files.try_emplace(path);
  if (added && !ReadWavPoints(ctx, path, &at->second)) at->second.channels = 0;
  return at->second;
}

bool ReadWavPoints(CallContext& ctx, const std::string& path, WavPoints* points) {
  // The sums of the file read before are let go, not kept beside these points.
  points->sumsCount = 0;
  points->sums = {};
  points->doubleSums = {};
  return WavData(ctx, path, &points->data, &points->channels, &points->rate);
}

bool WavLoudestPowerAt(WavPoints& points, const SampleInfo& heard, double factor, double* power, bool everyStart,
                       LoudestWindow* where) {
  if (heard.start < 0 || heard.length <= 0 || points.channels < 1 || !(factor > 0)) return false;
  return LoudestPowerOf(heard, points.data, points.channels, points.rate, factor, power, &points, everyStart, false, where);
}

bool WavKeyPowerAt(WavPoints& points, const SampleInfo& heard, double factor, double* power) {
  if (heard.start < 0 || heard.length <= 0 || points.channels < 1 || !(factor > 0)) return false;
  return LoudestPowerOf(heard, points.data, points.channels, points.rate, factor, power, &points, true, true);
}

namespace {

// Frames from..from + frames - 1 of a 16-bit WAV file of one or two
// channels, read from the file alone, their power's running sums in whole
// numbers into `sums` (as RunningPowerSums); false where they cannot be read.
bool FileWholeSums(CallContext& ctx, const WavFileRecord& record, std::size_t from, std::size_t frames, RunningSums* sums) {
  const auto perFrame = static_cast<std::size_t>(record.channels);
  const std::size_t frame = 2 * perFrame;
  thread_local std::vector<std::uint8_t> bytes;
  thread_local std::vector<std::int16_t> points;
  bytes.resize(frames * frame);
  points.resize(frames * perFrame);
  const std::uint64_t first = record.dataStart + static_cast<std::uint64_t>(from) * frame;
  if (frames == 0 || !ReadFileRange(ctx, kWavImageType, record.path, nullptr, first, first + bytes.size() - 1, bytes).ok())
    return false;
  ByteReader(bytes).GetLeI16s(0, std::span<std::int16_t>(points.data(), points.size()));
  sums->resize(frames + 1);
  RunningPowerSums(points.data(), frames, record.channels, sums->data());
  return true;
}

// The running sums of power of `frames` frames of a 16-bit WAV file from
// frame `from` (sums[i] those of the first i, their channels' mean), read
// from the file alone; false where they cannot be read. Where `kept` holds
// them they are taken from it; else `kept` (may be null) is given them with
// `pad` frames more on each side, for the windows of the keys after.
bool FileSpanSums(CallContext& ctx, const WavFileRecord& record, std::size_t from, std::size_t frames,
                  std::vector<double>* sums, KeyWindowSums* kept = nullptr, std::size_t pad = 0) {
  const auto perFrame = static_cast<std::size_t>(record.channels);
  sums->resize(frames + 1);
  if (perFrame <= 2) {
    // In whole numbers, exact (twice the sums of two channels), as the
    // measures of every start sum them.
    thread_local RunningSums own;
    const std::int64_t* whole = nullptr;
    if (kept != nullptr) {
      if (kept->path != record.path) kept->spans.clear(), kept->path = record.path;
      constexpr std::size_t kKeptSpans = 4;
      auto at = std::find_if(kept->spans.begin(), kept->spans.end(), [&](const KeyWindowSums::Span& k) {
        return k.first <= from && from + frames < k.first + k.sums.size();
      });
      if (at == kept->spans.end()) {
        const std::size_t fileFrames = GetWavDataLength(record) / (2 * perFrame);
        const std::size_t low = from - std::min(from, pad), high = std::min(fileFrames, from + frames + pad);
        if (kept->spans.size() == kKeptSpans) kept->spans.pop_back();
        KeyWindowSums::Span span{.first = low, .sums = {}};
        if (!FileWholeSums(ctx, record, low, high - low, &span.sums)) return false;
        kept->spans.insert(kept->spans.begin(), std::move(span));
        at = kept->spans.begin();
      } else if (at != kept->spans.begin()) {
        std::rotate(kept->spans.begin(), at, at + 1);
        at = kept->spans.begin();
      }
      whole = at->sums.data() + (from - at->first);
    } else {
      if (!FileWholeSums(ctx, record, from, frames, &own)) return false;
      whole = own.data();
    }
    const double scale = perFrame == 2 ? 0.5 : 1.0;
    for (std::size_t i = 0; i <= frames; ++i) (*sums)[i] = static_cast<double>(whole[i] - whole[0]) * scale;
    return true;
  }
  const std::size_t frame = 2 * perFrame;
  std::vector<std::uint8_t> bytes(frames * frame);
  std::vector<std::int16_t> points(frames * perFrame);
  const std::uint64_t first = record.dataStart + static_cast<std::uint64_t>(from) * frame;
  if (frames == 0 || !ReadFileRange(ctx, kWavImageType, record.path, nullptr, first, first + bytes.size() - 1, bytes).ok())
    return false;
  ByteReader(bytes).GetLeI16s(0, std::span<std::int16_t>(points.data(), points.size()));
  (*sums)[0] = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    double p = 0;
    for (std::size_t c = 0; c < perFrame; ++c) {
      const double v = points[i * perFrame + c];
      p += v * v;
    }
    (*sums)[i + 1] = (*sums)[i] + p / static_cast<double>(perFrame);
  }
  return true;
}

// LoudestPartSum over running sums held whole from frame `low` on
// (played[i] those of the frames before frame low + i): the same sums. The
// starts are taken in runs, the runs that could hold the loudest (by the
// sum of all the frames their windows hear) first, until none could.
double LoudestPartSumFrom(const std::vector<double>& played, std::size_t low, double window, double high) {
  const double* p = played.data();
  const std::size_t top = played.size() - 1;
  const double origin = static_cast<double>(low), last = high - origin; // the starts, from low
  const auto run = std::max<std::size_t>(1, static_cast<std::size_t>(window / 64));
  const std::size_t runs = static_cast<std::size_t>(last) / run + 1;
  const auto at = [&](double x) { // the sum before frame low + x, to a part of a frame
    const auto i = static_cast<std::size_t>(x);
    return p[i] + (x - static_cast<double>(i)) * (p[i + 1] - p[i]);
  };
  std::vector<std::pair<double, std::size_t>> bounds(runs);
  for (std::size_t r = 0; r < runs; ++r) {
    const auto end = std::min(top, static_cast<std::size_t>(std::ceil(static_cast<double>((r + 1) * run) + window)));
    bounds[r] = {p[end] - p[r * run], r};
  }
  std::sort(bounds.begin(), bounds.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  double loudest = 0;
  for (const auto& [bound, r] : bounds) {
    if (bound < loudest * (1 - 1e-12)) break;
    const double from = static_cast<double>(r * run), to = std::min(static_cast<double>((r + 1) * run), std::nextafter(last, 1e300));
    // Starts on a frame, and spans that end on one.
    for (auto start = static_cast<std::size_t>(from); static_cast<double>(start) < to; ++start)
      loudest = std::max(loudest, at(static_cast<double>(start) + window) - p[start]);
    for (auto end = static_cast<std::size_t>(std::ceil(origin + from + window)); static_cast<double>(end) - window - origin < to; ++end)
      loudest = std::max(loudest, p[end - low] - at(static_cast<double>(end - low) - window));
  }
  return loudest;
}
} // namespace

bool WavKeyPowerNear(CallContext& ctx, const std::string& path, const SampleInfo& heard, double factor,
                     std::span<const LoudestWindow> near, double* power, KeyWindowSums* kept) {
  WavFileRecord record;
  if (heard.start < 0 || heard.length <= 0 || !(factor > 0) || near.empty() || !WavHeader(ctx, path, &record)) return false;
  const bool looped = heard.loopOn == 1 && heard.loopLength > 0 && heard.loopStart >= 0 &&
                      heard.loopStart + heard.loopLength <= heard.length;
  const std::size_t count = static_cast<std::size_t>(looped ? heard.loopStart + heard.loopLength : heard.length);
  const std::size_t frame = 2 * static_cast<std::size_t>(record.channels);
  const std::size_t first = static_cast<std::size_t>(heard.start);
  if ((first + count) * frame > GetWavDataLength(record)) return false;
  const std::int32_t own = heard.sampleRate > 0 ? heard.sampleRate : static_cast<std::int32_t>(record.sampleRate);
  const double span = std::clamp(own * factor / 20, 1.0, 1e12);
  const std::size_t from = looped ? static_cast<std::size_t>(heard.loopStart) : 0, length = count - from;
  const double window = looped ? span : std::min(span, static_cast<double>(count));
  const double lastStart = looped ? static_cast<double>(count - 1) : static_cast<double>(count) - window;
  // The starts near each window: those of windows near each other searched once.
  std::vector<std::pair<std::size_t, double>> starts;
  double alone = 0;
  for (const LoudestWindow& w : near) {
    alone = std::max(alone, w.loopAlone);
    const double apart = std::abs(span - static_cast<double>(w.frames)) + static_cast<double>(w.frames) / 5;
    const auto reach = static_cast<std::size_t>(std::min(std::ceil(apart), static_cast<double>(count))) + 2;
    const std::size_t low = w.start > reach ? w.start - reach : 0;
    const double high = std::min(lastStart, static_cast<double>(w.start + reach));
    if (static_cast<double>(low) <= high) starts.emplace_back(low, high);
  }
  std::sort(starts.begin(), starts.end());
  std::vector<double> sums, head;
  double loudest = 0;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t low = starts[i].first;
    double high = starts[i].second;
    for (; i + 1 < starts.size() && static_cast<double>(starts[i + 1].first) <= high + 1; ++i) high = std::max(high, starts[i + 1].second);
    // The frames the windows from those starts hear: to the last's end and
    // the one after it, the loop's first ones again past the span's end.
    const auto last = static_cast<std::size_t>(high + window) + 1;
    const std::size_t to = std::min(last, count);
    const std::size_t again = looped && last > count ? std::min(length, last - count + 1) : 0;
    if (!FileSpanSums(ctx, record, first + low, to - low, &sums, kept, static_cast<std::size_t>(std::ceil(window))) ||
        (again > 0 && !FileSpanSums(ctx, record, first + from, again, &head)))
      return false;
    const double pass = again == length ? head[length] : 0; // whole passes need the whole loop
    // On past the span's end: a loop's passes again, a sound played once ended.
    const double atEnd = sums.back();
    for (std::size_t at = to + 1; at <= last; ++at) {
      const std::size_t rest = at - count;
      sums.push_back(looped ? atEnd + static_cast<double>(rest / length) * pass + head[rest % length] : atEnd);
    }
    loudest = std::max(loudest, LoudestPartSumFrom(sums, low, window, high));
  }
  loudest /= span;
  if (looped) loudest = std::max(loudest, alone);
  *power = loudest;
  return true;
}

namespace {

// The mean power of frames first..first + count - 1 of a 16-bit file about
// their mean, its channels together; false where it cannot be read or
// holds none of them.
bool WavMeanPower(CallContext& ctx, const std::string& path, std::int32_t first, std::int32_t count, double* power) {
  WavFileRecord record;
  if (!ReadWavFileAt(ctx, path, record).ok() || record.bitsPerSample != 16 || record.channels < 1) return false;
  const std::uint32_t length = GetWavDataLength(record);
  if (length == 0 || record.dataEnd < record.dataStart || first < 0 || count <= 0) return false;
  std::vector<std::uint8_t> data(length);
  if (!ReadFileRange(ctx, kWavImageType, path, nullptr, record.dataStart, record.dataEnd, data).ok()) return false;
  const std::size_t frame = 2 * static_cast<std::size_t>(record.channels);
  const std::size_t from = frame * static_cast<std::size_t>(first);
  const std::size_t to = std::min(data.size(), frame * (static_cast<std::size_t>(first) + static_cast<std::size_t>(count)));
  // The points decoded a block at a time, summed in their order.
  const std::size_t total = from < to ? (to - from) / 2 : 0;
  constexpr std::size_t kBlockPoints = 1 << 14;
  std::vector<std::int16_t> values(std::min(total, kBlockPoints));
  ByteReader in(data);
  double sum = 0, squares = 0;
  std::size_t points = 0;
  for (std::size_t block = 0; block < total; block += kBlockPoints) {
    const std::size_t n = std::min(kBlockPoints, total - block);
    in.GetLeI16s(from + 2 * block, std::span<std::int16_t>(values.data(), n));
    for (std::size_t i = 0; i < n; ++i) {
      const double v = values[i];
      sum += v;
      squares += v * v;
      ++points;
    }
  }
  if (points == 0) return false;
  const double mean = sum / static_cast<double>(points);
  *power = squares / static_cast<double>(points) - mean * mean;
  return true;
}

} // namespace

// What a copy of a sample octaves away, its points resampled, does to its
// level against the sample's: nothing named, another level (1.5 dB or more
// either way: the interpolation that made it loses the sample's highs, or
// keeps the loudest of few points), or none at all (a sine of 8 points a
// period taken at every fourth point, its zero crossings).
enum class CopyLevel { kKept, kOther, kSilent };

// Each number's sample and each source number's samples, found once at the
// first voice rather than by a walk of the bank's samples for each number;
// each copy measured once.
struct CopyLevels {
  std::size_t madeOf = 0; // the bank's samples when the places were made (0: not yet)
  // By copy and whether its voice plays it once (its loop turned off).
  std::map<std::pair<std::int32_t, bool>, CopyLevel> levels;
  std::map<std::pair<std::int32_t, bool>, double> decibels; // how much quieter it plays than its sample (negative: louder)
  std::unordered_map<std::int32_t, const InternalSample*> lastValid;
  std::unordered_map<std::int32_t, std::vector<const InternalSample*>> ofSource;
  // Each copied sample's loudest power and power about its mean (false:
  // not read), measured once for all its copies: a long sample was read
  // and summed again for each.
  std::map<const InternalSample*, std::pair<bool, double>> loudestOfOriginal, meanOfOriginal;
  // By voice number, the frames of its copy its lowest key's 50 ms holds
  // (found once: spansFound), and by copy and that span, how much quieter
  // the copy plays there (nothing: not read, or silent there).
  bool spansFound = false;
  std::map<std::int32_t, double> lowestSpanOf;
  std::map<std::tuple<std::int32_t, double, bool>, std::optional<double>> decibelsAtSpan;
};

namespace {

// A voice may turn its sample's loop off (the Emulator III's loops are the
// samples'): it plays the copy and its sample once.
bool PlaysOnce(const InternalVoice& v) {
  constexpr std::size_t kVoiceLoopEnabled = 55;
  return v.parameters[kVoiceLoopEnabled] == 0;
}

// The sample as a voice that plays it once hears it: no loop.
void HeardOnce(const InternalSample*& s, InternalSample& once) {
  if (s == nullptr) return;
  once = *s;
  once.loopOn = 0;
  s = &once;
}

} // namespace

SharedCopyLevels NewSharedCopyLevels() { return std::make_shared<CopyLevels>(); }

namespace {

// A measure of the copied sample `s`, made once per state.
template <typename Measure>
bool OriginalMeasure(std::map<const InternalSample*, std::pair<bool, double>>& known, const InternalSample& s,
                     double* power, const Measure& measure) {
  auto found = known.find(&s);
  if (found == known.end()) {
    double p = 0;
    const bool read = measure(&p);
    found = known.emplace(&s, std::make_pair(read, p)).first;
  }
  *power = found->second.second;
  return found->second.first;
}

// The whole octaves a copy lies from sample `s` (above: fewer points), by
// how long their points last, where it is one (0: not). A copy whose loop
// holds whole points only at another rate is written at that rate, and
// declared at another again where the bank's rate would cut its loop, so
// that it lasts whole octaves only to within what those moves take (a loop
// of 163 points two octaves up, 40.75 at the sample's rate, made 41 and then
// 39 at 41,667 Hz: 0.02 octaves). A short sound's copy holds its points cut
// to whole ones (11 points two octaves up make 2: 2.46 octaves), so it is
// one where the cut of the sample's points gives its count.
int OctavesOfCopy(CallContext& ctx, const InternalSample& s, const InternalSample& copy) {
  const double octaves =
      std::log2(static_cast<double>(copy.length) / copy.sampleRate / (static_cast<double>(s.length) / s.sampleRate));
  if (std::abs(octaves) >= 0.75 && std::abs(octaves - std::round(octaves)) < 0.25)
    return -static_cast<int>(std::lround(octaves));
  for (const double whole : {std::floor(octaves), std::ceil(octaves)}) {
    const int up = -static_cast<int>(whole);
    if (up == 0 || std::abs(up) > 16) continue;
    const auto declared = static_cast<std::int32_t>(std::lround(std::ldexp(static_cast<double>(s.sampleRate), up)));
    if (declared > 0 && RescaleBySampleRate(ctx, s.length, declared, copy.sampleRate) == copy.length) return up;
  }
  return 0;
}

// The sample that the copy `number` was made of, where it is one, and the
// octaves between them: the copy keeps the sample's source number and the
// number the sample had when it was made (the working samples are numbered
// anew later); the sample itself may be left out of the banks, no preset
// playing it any more. Only a copy the conversion made is one: a working
// sample of the source's points whose length lies whole octaves from a
// copy's, numbered after it, was taken for a copy of it, 0.6 dB louder.
const InternalSample* CopiedSample(CallContext& ctx, const CopyLevels& state, const InternalSample& copy,
                                   std::int32_t number, int* octaves) {
  if (copy.copyOctaves == 0) return nullptr;
  const auto of = state.ofSource.find(copy.sourceNumber);
  if (of == state.ofSource.end()) return nullptr;
  const auto usable = [&](const InternalSample& s) {
    return s.number != number && s.copyOctaves == 0 && s.length > 0 && s.wavPath != copy.wavPath && s.sampleRate > 0 &&
           copy.sampleRate > 0;
  };
  const InternalSample* original = nullptr;
  for (const InternalSample* each : of->second)
    if (usable(*each) && each->number == copy.copyOf) original = each;
  // Else the lowest numbered of the source's that lies those octaves from it.
  if (original == nullptr)
    for (const InternalSample* each : of->second)
      if (usable(*each) && OctavesOfCopy(ctx, *each, copy) == copy.copyOctaves &&
          (original == nullptr || each->number < original->number))
        original = each;
  *octaves = copy.copyOctaves;
  return original;
}

// The copy `number` and the sample (or cut of it) it was made of, where it
// is one, and the octaves between them.
struct CopyAndOriginal {
  const InternalSample* copy = nullptr;
  const InternalSample* original = nullptr;
  InternalSample ofCut; // a cut's sample, where original points to it
  bool cut = false;
  int up = 0;
};

void FindPlaces(const InternalBank& bank, CopyLevels& state) {
  if (state.madeOf == bank.samples.size()) return;
  state.madeOf = bank.samples.size();
  state.lastValid.clear(), state.ofSource.clear();
  for (const InternalSample& s : bank.samples) {
    if (s.status == kItemValid) state.lastValid.insert_or_assign(s.number, &s);
    state.ofSource[s.sourceNumber].push_back(&s);
  }
}

void FindCopyAndOriginal(CallContext& ctx, const InternalBank& bank, CopyLevels& state, std::int32_t number,
                         CopyAndOriginal& found) {
  FindPlaces(bank, state);
  const auto valid = state.lastValid.find(number);
  found.copy = valid == state.lastValid.end() ? nullptr : valid->second;
  const InternalSample* copy = found.copy;
  found.original = copy != nullptr && copy->length > 0 ? CopiedSample(ctx, state, *copy, number, &found.up) : nullptr;
  // A copy of a voice's cut is heard against that cut of the sample (the
  // whole sample against 7 of its points read 26 dB apart), its loop the
  // copy's taken back to the sample's frames.
  found.cut = copy != nullptr && found.original != nullptr && copy->copyOfLength > 0;
  if (found.cut) {
    found.ofCut = *found.original;
    const double frames = static_cast<double>(copy->copyOfLength) / std::max(copy->length, 1);
    found.ofCut.start = copy->copyOfStart, found.ofCut.length = copy->copyOfLength, found.ofCut.loopOn = copy->loopOn;
    const auto back = [frames](std::int32_t x) { return static_cast<std::int32_t>(std::lround(x * frames)); };
    found.ofCut.loopStart = back(copy->loopStart);
    found.ofCut.loopLength = copy->loopLength > 0 ? std::max(back(copy->loopLength), 1) : 0;
    found.original = &found.ofCut;
  }
}

// The level of the copy a voice plays against its sample's, each as the
// key hears it: its loudest 50 ms (a short sound's points over the 50 ms,
// a loop playing on), the copy's at the pace that plays it as long as the
// sample. Measured about their mean, a loop of 137 points resampled to 34
// read 1.2 dB quieter where it plays 1.6 dB louder: so few points hold
// another mean.
CopyLevel LevelOfCopy(CallContext& ctx, const InternalBank& bank, CopyLevels& state, std::int32_t number, bool once) {
  FindPlaces(bank, state);
  const std::pair key{number, once};
  const auto known = state.levels.find(key);
  if (known != state.levels.end()) return known->second;
  CopyAndOriginal pair;
  FindCopyAndOriginal(ctx, bank, state, number, pair);
  const InternalSample* copy = pair.copy;
  const InternalSample* original = pair.original;
  // Played once, a 15-point strike's copy whose loop was heard playing on
  // read 0.91 dB quieter where the key played it 1.4 dB quieter.
  InternalSample copyOnce, originalOnce;
  if (once && original != nullptr) HeardOnce(copy, copyOnce), HeardOnce(original, originalOnce);
  // Figures heard once, as a cut's, are their own: not kept as the whole sample's.
  const bool cut = pair.cut || once;
  const int up = pair.up;
  std::map<const InternalSample*, std::pair<bool, double>> loudestOfCut, meanOfCut;
  double before = 0, after = 0;
  WavPoints copied;
  CopyLevel level = CopyLevel::kKept;
  const auto loudestOfOriginal = [&](double* p) {
    WavPoints sample;
    return ReadWavPoints(ctx, original->wavPath, &sample) && WavLoudestPowerAt(sample, *original, 1, p);
  };
  if (original != nullptr && OriginalMeasure(cut ? loudestOfCut : state.loudestOfOriginal, *original, &before, loudestOfOriginal) &&
      ReadWavPoints(ctx, copy->wavPath, &copied) && WavLoudestPowerAt(copied, *copy, std::ldexp(1.0, -up), &after) &&
      before > 0) {
    if (after > 0) state.decibels.emplace(key, 10 * std::log10(before / after));
    level = after <= 0                                             ? CopyLevel::kSilent
            : std::abs(10 * std::log10(before / after)) >= kLevelNamedDb ? CopyLevel::kOther
                                                                   : CopyLevel::kKept;
  }
  // Keys far from the root hear the loudest 50 ms of other spans of the
  // points than the root does: a copy whose points' power about their mean
  // moved is named as well (TimGM6mb "Synth Vox" keys 93-108 1.8 dB quieter).
  const auto heard = [](const InternalSample& s) {
    return s.loopOn == 1 && s.loopLength > 0 ? std::min(s.length, s.loopStart + s.loopLength) : s.length;
  };
  double mean = 0, copyMean = 0;
  const auto meanOfOriginal = [&](double* p) {
    return WavMeanPower(ctx, original->wavPath, original->start, heard(*original), p);
  };
  if (level == CopyLevel::kKept && original != nullptr &&
      OriginalMeasure(cut ? meanOfCut : state.meanOfOriginal, *original, &mean, meanOfOriginal) &&
      WavMeanPower(ctx, copy->wavPath, copy->start, heard(*copy), &copyMean) && mean > 0 && copyMean > 0 &&
      std::abs(10 * std::log10(mean / copyMean)) >= kLevelNamedDb)
    level = CopyLevel::kOther;
  return state.levels.emplace(key, level).first->second;
}

// How much quieter (negative: louder) the copy voice `v` plays than its
// sample on its lowest key, both at that key's pace: a copy two octaves up
// read louder at the pace that plays it as long as the sample, which no key
// need play, where its lowest key heard it quieter, and a key 1.52 dB off
// went unnamed. A voice of its own sample settings (every Emulator III
// voice holds them) is weighed so where they play the copy's file at its
// rate, whose frames its span counts. Nothing where the voice plays no key
// of the copy, or either cannot be read there.
std::optional<double> CopyDecibelsAtLowestKey(CallContext& ctx, const InternalBank& bank, CopyLevels& state,
                                              const InternalVoice& v) {
  if (!state.spansFound) {
    state.spansFound = true;
    for (const auto& [voice, spans] : KeySpans(bank, SpansBy::kPlayedFile))
      if (!spans.empty()) state.lowestSpanOf.emplace(voice, spans.front());
  }
  const auto span = state.lowestSpanOf.find(v.number);
  if (span == state.lowestSpanOf.end()) return std::nullopt;
  const bool once = PlaysOnce(v);
  const std::tuple at{VoiceSample(v), span->second, once};
  CopyAndOriginal pair;
  if (HasOwnSample(v)) {
    FindCopyAndOriginal(ctx, bank, state, VoiceSample(v), pair);
    if (pair.copy == nullptr || v.ownSample.wavPath != pair.copy->wavPath || v.ownSample.sampleRate != pair.copy->sampleRate)
      return std::nullopt;
  }
  if (const auto known = state.decibelsAtSpan.find(at); known != state.decibelsAtSpan.end()) return known->second;
  std::optional<double>& decibels = state.decibelsAtSpan[at];
  if (pair.copy == nullptr) FindCopyAndOriginal(ctx, bank, state, VoiceSample(v), pair);
  if (pair.original == nullptr || pair.copy->sampleRate <= 0) return decibels;
  InternalSample copyOnce, originalOnce;
  if (once) HeardOnce(pair.copy, copyOnce), HeardOnce(pair.original, originalOnce);
  const double factor = span->second / (0.05 * pair.copy->sampleRate);
  WavPoints sample, copied;
  double before = 0, after = 0;
  if (ReadWavPoints(ctx, pair.original->wavPath, &sample) &&
      WavKeyPowerAt(sample, *pair.original, std::ldexp(factor, pair.up), &before) &&
      ReadWavPoints(ctx, pair.copy->wavPath, &copied) && WavKeyPowerAt(copied, *pair.copy, factor, &after) &&
      before > 0 && after > 0)
    decibels = 10 * std::log10(before / after);
  return decibels;
}

} // namespace

VoiceLevelReason ResampledCopyReason(CallContext& ctx, const InternalBank& bank, SharedCopyLevels levels,
                                     std::map<std::int32_t, double> steps) {
  SharedCopyLevels state = levels != nullptr ? std::move(levels) : NewSharedCopyLevels();
  return [&ctx, &bank, state, steps = std::move(steps)](const InternalVoice& v) -> std::vector<std::string> {
    if (LevelOfCopy(ctx, bank, *state, VoiceSample(v), PlaysOnce(v)) == CopyLevel::kKept) {
      // Its lowest key hears the copy at its own pace.
      const std::optional<double> atKey = CopyDecibelsAtLowestKey(ctx, bank, *state, v);
      if (atKey && std::abs(*atKey) >= kLevelNamedDb) return {"resampled copy"};
      // With its step, by either figure: keys above the lowest may hear
      // the copy as that pace does (a copy 0.8 dB quieter on its lowest key
      // played keys above it 1.5 dB quieter with its step).
      const auto step = steps.find(v.number);
      const auto copy = state->decibels.find({VoiceSample(v), PlaysOnce(v)});
      if (step == steps.end() || copy == state->decibels.end()) return {};
      if (std::abs(copy->second + step->second) < kLevelNamedDb &&
          (!atKey || std::abs(*atKey + step->second) < kLevelNamedDb))
        return {};
    }
    return {"resampled copy"};
  };
}

std::map<std::int32_t, double> ResampledCopyDecibels(CallContext& ctx, const InternalBank& bank,
                                                     const SharedCopyLevels& levels) {
  CopyLevels own;
  CopyLevels& state = levels != nullptr ? *levels : own;
  std::map<std::int32_t, double> quieter;
  for (const InternalVoice& v : bank.voices) {
    if (v.status != kItemValid || LevelOfCopy(ctx, bank, state, VoiceSample(v), PlaysOnce(v)) == CopyLevel::kSilent) continue;
    const auto found = state.decibels.find({VoiceSample(v), PlaysOnce(v)});
    if (found == state.decibels.end()) continue;
    // The quieter of the two: keys above the lowest may hear the copy as
    // that pace does.
    const std::optional<double> atKey = CopyDecibelsAtLowestKey(ctx, bank, state, v);
    quieter.emplace(v.number, atKey ? std::max(*atKey, found->second) : found->second);
  }
  return quieter;
}

std::unordered_set<std::int32_t> VoicesOnSilentCopies(CallContext& ctx, const InternalBank& bank,
                                                      const SharedCopyLevels& levels) {
  CopyLevels own;
  CopyLevels& state = levels != nullptr ? *levels : own;
  std::unordered_set<std::int32_t> silent;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid && LevelOfCopy(ctx, bank, state, VoiceSample(v), PlaysOnce(v)) == CopyLevel::kSilent) silent.insert(v.number);
  return silent;
}

} // namespace qorv
