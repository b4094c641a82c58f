#include "wav/wav_frames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "base/unset_where_grown.h"
#include "files/host_files.h"
#include "platform/files.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"
#include "wav/wav_output.h"
#include "wav/wav_transform.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  WavFileRecord record;
  ResultRecord r = ReadWavFileAt(ctx, path, record);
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

// The value the SP-12 plays for the 12-bit word of each 16-bit point, by
// point + 32768: the writer's own word of it, back at 16 bits.
const std::array<std::int16_t, 65536>& Sp12WordHeldPoints() {
  static const auto held = [] {
    std::array<std::int16_t, 65536> h{};
    for (std::int32_t p = -32768; p <= 32767; ++p) {
      const auto u = static_cast<std::uint16_t>(p);
      const std::int32_t word = ToSp12Word(static_cast<std::uint8_t>(u & 0xFF), static_cast<std::uint8_t>(u >> 8));
      h[static_cast<std::size_t>(p + 32768)] = static_cast<std::int16_t>((word - 2048) * 16);
    }
    return h;
  }();
  return held;
}

// Whether a leak holds each point as a code of its own, no chain from
// point to point, and the values it holds them at.
bool HoldsEachPoint(DeltaLeak leak) { return leak == DeltaLeak::kMuLaw || leak == DeltaLeak::kSp12Words; }
const std::array<std::int16_t, 65536>& EachPointHeld(DeltaLeak leak) {
  return leak == DeltaLeak::kSp12Words ? Sp12WordHeldPoints() : MuLawHeldPoints();
}

template <std::int32_t Leak>
inline std::int32_t HeldDeltaPoint(const DeltaCodeLookup& codes, std::int32_t wanted, std::int32_t previous) {
  // The code's step is added to the previous value less its leak.
  const std::int32_t leak = DeltaLeakOf<Leak>(previous);
  const auto at = static_cast<std::uint32_t>(wanted - static_cast<std::int32_t>(codes.lowest) - previous + leak);
  if (at >= static_cast<std::uint64_t>(codes.size)) [[unlikely]]
    return HeldDeltaPointPastTable<Leak>(wanted, previous);
  const std::int32_t value = previous - leak + codes.steps[at];
  // The clamp a branch, rarely taken, off the decoder's chain.
  if (static_cast<std::uint32_t>(value + 32768) > 65535) [[unlikely]]
    return value < 0 ? -32768 : 32767;
  return value;
}

} // namespace

namespace {

// The measures stepped side by side: the coded one's chain is long enough
// that eight overlap better than four (more gain nothing).
inline constexpr std::size_t kRateLossLanes = 8;

// The Leak of StepRateLossLanes for points held as mu-law codes, and as
// the SP-12's words.
inline constexpr std::int32_t kMuLawLeak = static_cast<std::int32_t>(DeltaLeak::kMuLaw);
inline constexpr std::int32_t kSp12WordsLeak = static_cast<std::int32_t>(DeltaLeak::kSp12Words);

// The most points a measure sums its held squares of in whole numbers: the
// square of a 16-bit point is at most 2^30, so up to 2^23 of them every
// partial sum stays a whole number below 2^53, which a double holds exactly;
// their sum in whole numbers is then the same double as the double sums.
constexpr double kWholeSumMost = static_cast<double>(std::size_t{1} << 23);

// A sample's frames laid out by channel (LaidPoints). These and the bytes
// read are filled whole before anything reads them (a range read zeros
// what a short file lacks).
using LaidFrames = std::vector<std::int16_t, UnsetWhereGrown<std::int16_t>>;

// One measure under way: its points read, each channel's `stride` after the
// one before and a copy of its last point behind it (the interpolation's
// next point there), and one channel's resampling and decoder at a time,
// with what the channels before it summed. The points are those the items
// of one sample share (`shared`), or the lane's own (`points`) where it
// moves some of them.
struct RateLossLane {
  WavRateLossItem* item = nullptr;
  std::shared_ptr<const LaidFrames> shared;
  std::vector<std::int16_t> points;
  const std::int16_t* base = nullptr;
  std::size_t stride = 0;
  std::uint32_t channels = 1;
  std::uint32_t channel = 0;
  std::size_t n = 0;
  // Of a lane laid out pass after pass: the loop's frames, the points from
  // loopEnd on its passes (none where loopEnd is 0).
  std::size_t loopFrom = 0, loopEnd = 0;
  double step = 1;
  double gain = 1; // the item's: the made points' factor before they are coded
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
  // The writer's codes of the item's points, where they stand for its own.
  const HeldCodes* written = nullptr;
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

#if defined(__x86_64__) && defined(__GNUC__)
// Whether the measure's work of four at a time may take AVX2.
bool RateLossByFour() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

// Every lane of eight, for the AVX-512 forms with a mask: those without one
// leave their first operand undefined to the compiler, which warns of it.
inline constexpr __mmask8 kAll8 = 0xFF;

// Whether the measure's work of eight at a time may take AVX-512.
bool RateLossByEight() {
  static const bool has = __builtin_cpu_supports("avx512f") != 0;
  return has;
}

// SquaresOf sixteen points at a time with AVX2, of a count of them that is a multiple of 16.
__attribute__((target("avx2"))) std::int64_t SquaresOfByFour(const std::int16_t* x, std::size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i sums = zero;
  for (std::size_t i = 0; i < n; i += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i));
    const __m256i pairs = _mm256_madd_epi16(v, v);
    sums = _mm256_add_epi64(sums, _mm256_add_epi64(_mm256_unpacklo_epi32(pairs, zero), _mm256_unpackhi_epi32(pairs, zero)));
  }
  alignas(32) std::int64_t lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

// Whether SquaresOf may take 32 points at a time (AVX-512 with its word forms).
bool SquaresByEight() {
  static const bool has = __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  return has;
}

// The same, 32 points at a time with AVX-512, of a count that is a multiple
// of 32: whole numbers, so the same sum in any order (the masked forms, as
// with kAll8).
__attribute__((target("avx512f,avx512bw"))) std::int64_t SquaresOfByEight(const std::int16_t* x, std::size_t n) {
  constexpr __mmask16 kAll16 = 0xFFFF;
  const __m512i zero = _mm512_setzero_si512();
  __m512i sums = zero;
  for (std::size_t i = 0; i < n; i += 32) {
    const __m512i v = _mm512_loadu_si512(x + i);
    const __m512i pairs = _mm512_madd_epi16(v, v);
    sums = _mm512_add_epi64(sums, _mm512_add_epi64(_mm512_maskz_unpacklo_epi32(kAll16, pairs, zero),
                                                   _mm512_maskz_unpackhi_epi32(kAll16, pairs, zero)));
  }
  alignas(64) std::int64_t lanes[8];
  _mm512_store_si512(lanes, sums);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3] + lanes[4] + lanes[5] + lanes[6] + lanes[7];
}
#endif

// The sum of the squares of n 16-bit points, exact: with AVX-512 32 at a
// time, with AVX2 sixteen, with SSE2 eight, two squares added in 32 bits
// (unsigned, their sum is at most 2^31).
std::int64_t SquaresOf(const std::int16_t* x, std::size_t n) {
  std::size_t i = 0;
  std::int64_t total = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (SquaresByEight()) {
    i = n / 32 * 32;
    total = SquaresOfByEight(x, i);
  }
  if (RateLossByFour() && n - i >= 16) {
    const std::size_t more = (n - i) / 16 * 16;
    total += SquaresOfByFour(x + i, more);
    i += more;
  }
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i sums = zero;
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
    const __m128i pairs = _mm_madd_epi16(v, v);
    sums = _mm_add_epi64(sums, _mm_add_epi64(_mm_unpacklo_epi32(pairs, zero), _mm_unpackhi_epi32(pairs, zero)));
  }
  total += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
#endif
  for (; i < n; ++i) total += static_cast<std::int64_t>(x[i]) * x[i];
  return total;
}

#if defined(__x86_64__) && defined(__GNUC__)

// The first of the loudest windows of the lanes' bests (each lane's first
// loudest at its place) and of the windows after window j, each from the one
// before, `sum` being window j's.
std::size_t FirstOfLoudest(const std::int64_t* bests, const std::int64_t* ats, std::size_t lanes, std::int64_t sum,
                           const std::int16_t* x, std::size_t j, std::size_t last, std::size_t window) {
  std::int64_t most = bests[0];
  std::size_t mostAt = static_cast<std::size_t>(ats[0]);
  for (std::size_t k = 1; k < lanes; ++k)
    if (bests[k] > most || (bests[k] == most && static_cast<std::size_t>(ats[k]) < mostAt))
      most = bests[k], mostAt = static_cast<std::size_t>(ats[k]);
  for (; j < last; ++j) {
    sum += static_cast<std::int64_t>(x[j + window]) * x[j + window] - static_cast<std::int64_t>(x[j]) * x[j];
    if (sum > most) most = sum, mostAt = j + 1;
  }
  return mostAt;
}

// The first of the loudest windows of `window` of n mono points, four
// window sums at a time on processors that have AVX2: the same sums, exact,
// each lane keeping the first of its loudest.
__attribute__((target("avx2"))) std::size_t LoudestMonoWindowByFour(const std::int16_t* x, std::size_t n,
                                                                    std::size_t window) {
  const std::int64_t first = SquaresOf(x, window);
  const std::size_t last = n - window; // the last window's first point
  const __m256i zero = _mm256_setzero_si256();
  __m256i sums = _mm256_set1_epi64x(first), before = sums, best = sums, bestAt = zero;
  __m256i at = _mm256_setr_epi64x(1, 2, 3, 4);
  std::size_t j = 0;
  for (; j + 4 <= last; j += 4) {
    // Windows j + 1 .. j + 4: each takes x[j + window + k] and drops x[j + k].
    const __m256i taken = _mm256_cvtepi16_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + j + window)));
    const __m256i dropped = _mm256_cvtepi16_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + j)));
    __m256i change = _mm256_sub_epi64(_mm256_mul_epi32(taken, taken), _mm256_mul_epi32(dropped, dropped));
    change = _mm256_add_epi64(change, _mm256_blend_epi32(_mm256_permute4x64_epi64(change, 0x90), zero, 0x03));
    change = _mm256_add_epi64(change, _mm256_permute2x128_si256(change, change, 0x08));
    // The sum before the four in every lane: adding the four's total to it is its only chain.
    sums = _mm256_add_epi64(before, change);
    before = _mm256_add_epi64(before, _mm256_permute4x64_epi64(change, 0xFF));
    const __m256i louder = _mm256_cmpgt_epi64(sums, best);
    best = _mm256_blendv_epi8(best, sums, louder);
    bestAt = _mm256_blendv_epi8(bestAt, at, louder);
    at = _mm256_add_epi64(at, _mm256_set1_epi64x(4));
  }
  alignas(32) std::int64_t bests[4], ats[4], sumsOf[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(bests), best);
  _mm256_store_si256(reinterpret_cast<__m256i*>(ats), bestAt);
  _mm256_store_si256(reinterpret_cast<__m256i*>(sumsOf), sums);
  // The windows after the last four, one at a time.
  return FirstOfLoudest(bests, ats, 4, sumsOf[3], x, j, last, window);
}
// The same, eight window sums at a time on processors that have AVX-512, in
// two runs side by side (the first half of the windows and the second, each
// from its own first sum) so that their chains of sums and bests overlap.
struct LoudestWindowRun {
  __m512i sums, before, best, bestAt, at;
};

__attribute__((target("avx512f"))) inline LoudestWindowRun StartLoudestWindowRun(const std::int16_t* x, std::size_t from,
                                                                                 std::size_t window) {
  const __m512i sums = _mm512_set1_epi64(SquaresOf(x + from, window));
  const auto f = static_cast<std::int64_t>(from);
  return {sums, sums, sums, _mm512_set1_epi64(f), _mm512_setr_epi64(f + 1, f + 2, f + 3, f + 4, f + 5, f + 6, f + 7, f + 8)};
}

// Windows j + 1 .. j + 8: each takes x[j + window + k] and drops x[j + k].
__attribute__((target("avx512f"))) inline void StepLoudestWindowRun(LoudestWindowRun& run, const std::int16_t* x,
                                                                    std::size_t j, std::size_t window) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i taken = _mm512_maskz_cvtepi16_epi64(kAll8, _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j + window)));
  const __m512i dropped = _mm512_maskz_cvtepi16_epi64(kAll8, _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j)));
  __m512i change = _mm512_sub_epi64(_mm512_maskz_mul_epi32(kAll8, taken, taken), _mm512_maskz_mul_epi32(kAll8, dropped, dropped));
  change = _mm512_add_epi64(change, _mm512_maskz_alignr_epi64(kAll8, change, zero, 7));
  change = _mm512_add_epi64(change, _mm512_maskz_alignr_epi64(kAll8, change, zero, 6));
  change = _mm512_add_epi64(change, _mm512_maskz_alignr_epi64(kAll8, change, zero, 4));
  run.sums = _mm512_add_epi64(run.before, change);
  run.before = _mm512_add_epi64(run.before, _mm512_maskz_permutexvar_epi64(kAll8, _mm512_set1_epi64(7), change));
  const __mmask8 louder = _mm512_cmpgt_epi64_mask(run.sums, run.best);
  run.best = _mm512_mask_mov_epi64(run.best, louder, run.sums);
  run.bestAt = _mm512_mask_mov_epi64(run.bestAt, louder, run.at);
  run.at = _mm512_add_epi64(run.at, _mm512_set1_epi64(8));
}

__attribute__((target("avx512f"))) std::size_t LoudestMonoWindowByEight(const std::int16_t* x, std::size_t n,
                                                                         std::size_t window) {
  const std::size_t last = n - window; // the last window's first point
  const std::size_t rounds = last / 8, firstRounds = rounds / 2, middle = 8 * firstRounds;
  LoudestWindowRun first = StartLoudestWindowRun(x, 0, window), second = StartLoudestWindowRun(x, middle, window);
  for (std::size_t r = 0; r < firstRounds; ++r) {
    StepLoudestWindowRun(first, x, 8 * r, window);
    StepLoudestWindowRun(second, x, middle + 8 * r, window);
  }
  if (rounds % 2 != 0) StepLoudestWindowRun(second, x, middle + 8 * firstRounds, window);
  alignas(64) std::int64_t bests[16], ats[16], sumsOf[8];
  _mm512_store_si512(bests, first.best);
  _mm512_store_si512(bests + 8, second.best);
  _mm512_store_si512(ats, first.bestAt);
  _mm512_store_si512(ats + 8, second.bestAt);
  _mm512_store_si512(sumsOf, second.sums);
  // The windows after the last eight, one at a time.
  return FirstOfLoudest(bests, ats, 16, sumsOf[7], x, 8 * rounds, last, window);
}
#endif

// The first of the loudest windows of `window` of n mono points (window at
// most n): the first window's sum at once, then each next one's from the
// point it takes and the one it drops.
std::size_t LoudestMonoWindow(const std::int16_t* x, std::size_t n, std::size_t window) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (RateLossByEight()) return LoudestMonoWindowByEight(x, n, window);
  if (RateLossByFour()) return LoudestMonoWindowByFour(x, n, window);
#endif
  std::size_t at = 0;
  std::int64_t sum = SquaresOf(x, window), best = sum;
  for (std::size_t i = window; i < n; ++i) {
    sum += static_cast<std::int64_t>(x[i]) * x[i] - static_cast<std::int64_t>(x[i - window]) * x[i - window];
    const bool louder = sum > best;
    best = louder ? sum : best;
    at = louder ? i + 1 - window : at;
  }
  return at;
}

// The points whose windows are looked for in blocks: a block's windows are
// no louder than the block's points and those a window reaches past it.
inline constexpr std::size_t kLoudestBlock = 256;

// The squares of the blocks before each block of n points at x, kept for
// the next window sought in the same points: the items of one sample seek
// windows of several lengths in ranges of it that differ by a window's
// points. `stamp` tells the points laid there apart (0: points of no other
// search).
struct BlockSquares {
  const std::int16_t* x = nullptr;
  std::size_t n = 0;
  std::uint64_t stamp = 0;
  std::vector<std::int64_t> before;
};

// The same window, found among the blocks whose windows may be as loud as
// one window known: each window of another block is quieter, so its
// points are not stepped through (a note's attack is far louder than most
// of its decay). Runs of such blocks a window apart or closer are searched
// as one, in order, so that the first of the loudest stays first.
std::size_t LoudestMonoWindowOfBlocks(const std::int16_t* x, std::size_t n, std::size_t window, BlockSquares& kept,
                                      std::uint64_t stamp) {
  constexpr std::size_t B = kLoudestBlock;
  const std::size_t last = n - window; // the last window's first point
  const std::size_t blocks = (n + B - 1) / B;
  std::vector<std::int64_t>& before = kept.before; // the squares of the blocks before each
  // The whole blocks summed for the same points before (a longer or shorter
  // range of them) are summed alike here.
  const std::size_t summed = stamp != 0 && kept.stamp == stamp && kept.x == x ? std::min(kept.n, n) / B : 0;
  before.resize(blocks + 1);
  before[0] = 0;
  for (std::size_t k = summed; k < blocks; ++k) before[k + 1] = before[k] + SquaresOf(x + k * B, std::min(B, n - k * B));
  kept.x = x, kept.n = n, kept.stamp = stamp;
  // The most the windows from block k on can hold: the squares of all the blocks they reach.
  const std::size_t starting = last / B + 1; // the blocks in which windows start
  const auto most = [&](std::size_t k) {
    const std::size_t reach = std::min((k + 1) * B - 1, last) + window; // past the last point of the last window
    return before[(reach + B - 1) / B] - before[k];
  };
  std::size_t widest = 0;
  for (std::size_t k = 1; k < starting; ++k)
    if (most(k) > most(widest)) widest = k;
  // A window's sum known: at first that of the widest block's first, then
  // the loudest found so far (no window of a block that holds less is it).
  std::int64_t known = SquaresOf(x + widest * B, window);
  const std::size_t apart = window / B + 1; // blocks between two runs searched as one
  std::int64_t best = -1;
  std::size_t bestAt = 0;
  for (std::size_t k = 0; k < starting; known = std::max(known, best)) {
    if (most(k) < known) {
      ++k;
      continue;
    }
    std::size_t end = k + 1; // the run's blocks [k, end)
    for (std::size_t gap = 0; end + gap < starting && gap <= apart;)
      if (most(end + gap) >= known)
        end += gap + 1, gap = 0;
      else
        ++gap;
    const std::size_t first = k * B, lastStart = std::min(end * B - 1, last);
    const std::size_t at = first + LoudestMonoWindow(x + first, lastStart - first + window, window);
    const std::int64_t sum = SquaresOf(x + at, window);
    if (sum > best) best = sum, bestAt = at;
    k = end;
  }
  return bestAt;
}

// The first frame of the loudest `window` frames of the lane's points (each
// channel's n + 1 apart) from frame `from` to before `to` (window below
// to - from): the first of the loudest, where several are as loud.
// `kept` keeps the blocks' squares of points stamped `stamp` for the next search.
std::size_t LoudestWindowStart(std::span<const std::int16_t> all, std::size_t n, std::uint32_t channels, std::size_t window,
                               std::size_t from, std::size_t to, BlockSquares* kept = nullptr, std::uint64_t stamp = 0) {
  if (channels == 1) {
    const std::int16_t* x = all.data() + from;
    const std::size_t count = to - from;
    if (count - window >= 16 * kLoudestBlock) {
      BlockSquares own;
      return from + LoudestMonoWindowOfBlocks(x, count, window, kept != nullptr ? *kept : own, kept != nullptr ? stamp : 0);
    }
    return from + LoudestMonoWindow(x, count, window);
  }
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
  for (std::size_t i = from; i < to; ++i) {
    sum += power(i);
    if (i >= from + window) sum -= power(i - window);
    if (i + 1 >= from + window && sum > best) best = sum, at = i + 1 - window;
  }
  return at;
}

std::size_t LoudestWindowStartOverPasses(std::span<const std::int16_t> laid, std::size_t n, std::uint32_t channels,
                                         std::size_t window, std::size_t from, std::size_t to, std::size_t loopFrom,
                                         std::size_t loopEnd, BlockSquares* kept, std::uint64_t stamp) {
  // From the loop's start on, any `pass` points are one pass: each start's
  // window holds the same whole passes more than the window shorter by
  // them that still reaches the loop's start from the first start: its sum
  // is the shorter one's and the same number more, so the loudest is the same.
  if (loopFrom < loopEnd) {
    const std::size_t pass = loopEnd - loopFrom, reach = loopFrom > from ? loopFrom - from : 0;
    if (window > reach + pass) {
      const std::size_t cut = (window - reach - 1) / pass * pass;
      window -= cut, to -= cut;
    }
  }
  return LoudestWindowStart(laid, n, channels, window, from, to, kept, stamp);
}

} // namespace

std::size_t LoudestWindowStartOverPasses(std::span<const std::int16_t> laid, std::size_t n, std::uint32_t channels,
                                         std::size_t window, std::size_t from, std::size_t to, std::size_t loopFrom,
                                         std::size_t loopEnd) {
  return LoudestWindowStartOverPasses(laid, n, channels, window, from, to, loopFrom, loopEnd, nullptr, 0);
}

namespace {

// The frames of a held loop's lane before they were laid out again pass
// after pass: each channel's `stride` after the one before, `n` of them,
// the last copied behind them (held by `kept`, where given); the loop as the
// target holds it in the points made of them, from `from` up to `to` (the
// rescaled start and length of its frames, as HeardPositions counts them),
// and the frame it ends before.
struct HeldLoopPass {
  const std::int16_t* frames = nullptr;
  std::size_t stride = 0, n = 0, from = 0, to = 0;
  std::shared_ptr<const LaidFrames> kept{};
  std::size_t endFrame = 0;
};

// The squares, each channel's summed, of the points a target makes at
// `step` of a pass's frames, as it holds them (cut toward zero), and of the
// values their codes hold (where not coded, the points made), as the
// points made numbered [j0, j1) need them: a point from the loop's end on
// is the loop's again, as the target plays the points it holds pass after
// pass, so that only the points before its end are kept, [lo, lo +
// made.size()), its first pass [from, to) among them where later ones are
// needed (loop 0: none). The codes are made once from point `warm` (0, or
// far enough before the points needed that their state forgets what lies
// before), of the points made times `gain` where `amplified`.
struct PassSquares {
  std::vector<double> made, held;
  std::size_t lo = 0, from = 0, to = 0, loop = 0;
};

// The last squares HeldPassSquares gave of points laid once (`stamp`: their
// laying's), kept for the next item of the same file: its items hold one
// loop at the pace of each key, and each point's squares are the same
// whatever range of them an item needs. [lo, hi) are the points they hold.
struct KeptPassSquares {
  std::uint64_t stamp = 0;
  const std::int16_t* frames = nullptr;
  std::size_t stride = 0, n = 0, from = 0, to = 0, hi = 0;
  bool own = false; // of points heard without a loop: [from, to) stands for none
  std::uint32_t channels = 0;
  double step = 0, gain = 0;
  DeltaLeak leak = DeltaLeak::k51;
  PassSquares squares;
  // The made and held squares from lo in turn, then the loop's pass where
  // they reach its end, summed for the items' windows.
  WholeSumsInTurn madeSums, heldSums;
};

// The file and frames read for the item before: the items of one sample
// (its whole, attack and loop) read one range, so it is read once, and
// their lanes share its points laid out by channel.
struct RateLossRead {
  bool valid = false;
  std::string path;
  std::uint32_t channels = 0, frames = 0, dataStart = 0, from = 0, to = 0;
  std::vector<std::uint8_t, UnsetWhereGrown<std::uint8_t>> data; // the frames' bytes
  // The first `laidFrames` frames' points by channel, each channel's last point
  // copied behind it; and the buffers they were laid in, kept for the next
  // samples once no lane reads them (fresh ones would cost their pages again).
  std::shared_ptr<LaidFrames> laid;
  std::size_t laidFrames = 0;
  std::vector<std::shared_ptr<LaidFrames>> kept;
  // How often points were laid in `laid`: what was laid of them before
  // stands for them while the count stays.
  std::uint64_t layings = 0;
  // A held loop [passesFrom, passesEnd) of the points laid now, laid pass
  // after pass (LayLoopPasses): the items of one sample mostly hold one
  // loop, over windows of a few lengths, and share it.
  std::shared_ptr<LaidFrames> passes;
  std::uint64_t passesLaying = 0;
  std::size_t passesFrom = 0, passesEnd = 0;
  // Each laying of `laid` or `passes` stamped anew, and the squares of the
  // blocks of the points last searched for a loudest window.
  std::uint64_t stamps = 0, laidStamp = 0, passesStamp = 0;
  BlockSquares blocks;
  // The squares of the points an item heard over its own loudest window.
  KeptPassSquares heardSquares;
};

// A kept buffer no lane reads any more, else a new one.
std::shared_ptr<LaidFrames> FreeLaidBuffer(RateLossRead& read) {
  for (const std::shared_ptr<LaidFrames>& buffer : read.kept)
    if (buffer.use_count() == 1) return buffer;
  return read.kept.emplace_back(std::make_shared<LaidFrames>());
}

// The read's first n frames by channel, for the lanes of its items: laid
// out once for all of them.
std::shared_ptr<const LaidFrames> LaidPoints(RateLossRead& read, std::size_t n) {
  if (read.laid && read.laidFrames == n) return read.laid;
  read.laid.reset();
  read.passes.reset();
  read.laid = FreeLaidBuffer(read);
  ++read.layings;
  read.laidStamp = ++read.stamps;
  const std::uint32_t channels = read.channels;
  LaidFrames& all = *read.laid;
  all.resize((n + 1) * channels);
  // Decoded straight from the bytes read, in one pass.
  ByteReader in(read.data);
  if (channels == 1) {
    in.GetLeI16s(0, std::span<std::int16_t>(all).first(n));
  } else {
    for (std::size_t i = 0; i < n; ++i)
      for (std::uint32_t c = 0; c < channels; ++c) all[c * (n + 1) + i] = in.GetLeI16(2 * (i * channels + c));
  }
  for (std::uint32_t c = 0; c < channels; ++c) all[c * (n + 1) + n] = all[c * (n + 1) + n - 1];
  read.laidFrames = n;
  return read.laid;
}

// The step between the positions of the points made of a file at
// fromRate: that of the resampling a target makes of the file, the rates'
// ratio, so that the points heard lie where the target's do.
double RateLossStep(std::int32_t fromRate, std::int32_t toRate) { return static_cast<double>(fromRate) / toRate; }

// The rate an item's points are made from: the one the target takes its
// frames at.
std::int32_t MadeFromRate(const WavRateLossItem& item) { return item.takenRate > 0 ? item.takenRate : item.fromRate; }

// Whether the points made are measured against those heard: at another
// rate, or, of a mix of a stereo pair, at its own (its sides are heard).
bool MeasuresMade(const WavRateLossItem& item, std::int32_t toRate) {
  return toRate != MadeFromRate(item) || !item.sides.empty();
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
                                         std::int32_t toRate, double step, bool ownRange = false, bool endsFile = false) {
  const auto rescaled = [&](std::size_t frames) {
    return static_cast<double>(RescaleBySampleRate(ctx, static_cast<std::int32_t>(std::min<std::size_t>(frames, 0x7FFFFFFF)), fromRate, toRate));
  };
  if (ownRange && fromRate > 0 && toRate > 0 && h1 > h0) {
    // The points whose positions lie within frames [h0, h1 - 1]; a range
    // ending with its file keeps the file's last point.
    const auto whole = endsFile ? static_cast<std::int64_t>(h1) * toRate / fromRate : std::numeric_limits<std::int64_t>::max();
    const OwnRangePoints own = RangeOwnPoints(static_cast<std::int32_t>(std::min<std::size_t>(h0, 0x7FFFFFFF)),
                                              static_cast<std::int32_t>(std::min<std::size_t>(h1 - h0, 0x7FFFFFFF)), fromRate,
                                              toRate, whole);
    if (own.count > 0) return {(own.first - 0.5) * step, (own.first + own.count - 0.5) * step};
    // Its rescaled length held to two thirds of what it comes to, as the
    // target holds it.
    const double first = rescaled(h0);
    const double kept = PointsKeepingTwoThirds(static_cast<std::int32_t>(std::min<std::size_t>(h1 - h0, 0x7FFFFFFF)), fromRate, toRate);
    const double last = first + std::max(rescaled(h1 - h0), std::min(kept, static_cast<double>(whole) - first));
    return {(first - 0.5) * step, (last - 0.5) * step};
  }
  const double first = rescaled(h0), last = first + rescaled(h1 - h0);
  return {(first - 0.5) * step, (last - 0.5) * step};
}

// The loss of a sound heard once and shorter than 50 ms at its rate: its
// level is its power over those 50 ms, so the points made count against the
// frames heard by the time they last.
bool HeardShort(const WavRateLossItem& item, std::size_t heard) {
  return item.heardOnce && static_cast<double>(heard) < item.fromRate / 20.0;
}

// The sum of the squares of each channel's points [h0, h1), its channel's
// `stride` after the one before.
double HeardSquares(const std::int16_t* measured, std::size_t stride, std::uint32_t channels, std::size_t h0, std::size_t h1) {
  const std::size_t heard = h1 - h0;
  if (static_cast<double>(heard * channels) <= kWholeSumMost) {
    std::int64_t squares = 0;
    for (std::uint32_t c = 0; c < channels; ++c) squares += SquaresOf(measured + c * stride + h0, heard);
    return static_cast<double>(squares);
  }
  double sum = 0;
  for (std::uint32_t c = 0; c < channels; ++c)
    for (std::size_t i = h0; i < h1; ++i) {
      const double x = measured[c * stride + i];
      sum += x * x;
    }
  return sum;
}

// HeardSquares of the lane's frames [h0, h1), the same to the bit: over a
// loop laid out pass after pass, each channel's frames up to its end, then
// its passes, whole ones at once (a key held far up hears a short loop over
// millions of frames).
double LaneSquares(const RateLossLane& lane, std::size_t h0, std::size_t h1) {
  const std::size_t end = lane.loopEnd, loop = end > lane.loopFrom ? end - lane.loopFrom : 0;
  const std::size_t cut = std::max(h0, end), passed = h1 > cut ? h1 - cut : 0;
  if (loop == 0 || passed < loop) return HeardSquares(lane.base, lane.stride, lane.channels, h0, h1);
  const std::size_t heard = h1 - h0, first = (cut - end) % loop;
  if (static_cast<double>(heard * lane.channels) <= kWholeSumMost) {
    std::int64_t squares = 0;
    for (std::uint32_t c = 0; c < lane.channels; ++c) {
      const std::int16_t* x = lane.base + c * lane.stride;
      if (h0 < end) squares += SquaresOf(x + h0, end - h0);
      squares += static_cast<std::int64_t>(passed / loop) * SquaresOf(x + end, loop) + SquaresOf(x + cut, passed % loop);
    }
    return static_cast<double>(squares);
  }
  double sum = 0;
  std::vector<double> pass(loop);
  for (std::uint32_t c = 0; c < lane.channels; ++c) {
    const std::int16_t* x = lane.base + c * lane.stride;
    for (std::size_t i = h0; i < end; ++i) {
      const double y = x[i];
      sum += y * y;
    }
    for (std::size_t i = 0; i < loop; ++i) {
      const double y = x[end + i];
      pass[i] = y * y;
    }
    sum = AddedInTurn(sum, pass, first, passed);
  }
  return sum;
}

// The power of a mix's sides (the item's `sides`) over the frames heard, in
// the units of a lane's `before`: the sum of the sides' sums of squares (a
// player pans the sides apart, each heard whole; the mix is one voice of
// their mean points, 3 dB under alike sides), point i of the lane being frame frameOf(i) of the `count` read
// from `first`. False where a side cannot be read or holds other frames
// than the mix's `frames`.
bool SidesPower(CallContext& ctx, const WavRateLossItem& item, std::uint32_t frames, std::uint32_t first, std::uint32_t count,
                const std::function<std::size_t(std::size_t)>& frameOf, std::size_t h0, std::size_t h1, double* power) {
  double sum = 0;
  std::uint32_t sides = 0;
  for (const std::string& path : item.sides) {
    WavFileRecord record;
    if (!ReadWavFileAt(ctx, path, record).ok() || record.bitsPerSample != 16 || record.channels < 1 || GetWavFrameCount(record) != frames)
      return false;
    const auto c = static_cast<std::uint32_t>(record.channels);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(count) * c * 2);
    const std::uint32_t start = record.dataStart + first * c * 2;
    if (!ReadFileRange(ctx, kWavImageType, path, nullptr, start, start + static_cast<std::uint32_t>(data.size()) - 1, data).ok())
      return false;
    ByteReader in(data);
    for (std::size_t i = h0; i < h1; ++i) {
      const std::size_t f = frameOf(i);
      if (f >= count) return false;
      for (std::uint32_t k = 0; k < c; ++k) {
        const double x = in.GetLeI16(2 * (f * c + k));
        sum += x * x;
      }
    }
    sides += c;
  }
  if (sides == 0) return false;
  *power = sum;
  return true;
}

// Reads an item's points and their power; false where nothing is left to
// resample (the item holds its result already). The lane's buffer and
// `read` are kept from the item before, so that their pages are not
// touched anew for each.
// The smallest step a delta code of the leak moves its decoder by, or
// between the SP-12's words (0: mu-law codes). A decoder holds a level by
// stepping about it both ways, so a table whose smallest steps up and down
// differ holds it no closer than the coarser (the Emax-I's 7 up, 1 down: a
// level of 9 steps played 1.7 dB louder).
std::int32_t SmallestDeltaStep(DeltaLeak leak) {
  if (leak == DeltaLeak::kSp12Words) return 16;
  if (leak == DeltaLeak::kMuLaw) return 0;
  const CodecTable& table = leak == DeltaLeak::k128 ? DeltaStepTable128() : DeltaStepTable51();
  std::int32_t up = 0, down = 0;
  for (const std::int32_t step : table) {
    if (step > 0 && (up == 0 || step < up)) up = step;
    if (step < 0 && (down == 0 || -step < down)) down = -step;
  }
  return std::max(up, down);
}

// Whether delta codes whose smallest step is `step` may play points of
// `power` (their mean square) louder by `decibels`: their decoder cannot
// hold still, and moves about such points by up to its smallest step (a
// sine 2 steps high played 2 dB louder in codes of 7); a power for which
// even twice that step's square adds less than the figure is safe.
bool CodesMayPlayLouder(double power, std::int32_t step, double decibels) {
  const double noise = 4.0 * step * step;
  return step > 0 && power * (std::pow(10.0, decibels / 10) - 1) <= noise;
}

// The smallest step between the values the codes of the leak hold: a delta
// code's, or the mu-law codes' nearest to zero.
std::int32_t SmallestHeldStep(DeltaLeak leak) {
  if (leak != DeltaLeak::kMuLaw) return SmallestDeltaStep(leak);
  static const std::int32_t smallest = [] {
    std::int32_t least = 0;
    for (const std::int16_t value : MuLawHeldPoints())
      if (value != 0 && (least == 0 || std::abs(value) < least)) least = std::abs(value);
    return least;
  }();
  return smallest;
}

// The codes of points so quiet that their noise may add this much (dB) to
// them are heard over their own loudest window too (WavRateLossItem::ownWindow).
inline constexpr double kOwnWindowNoise = 0.5;

// The squares of a pass (PassSquares), made afresh.
PassSquares HeldPassSquares(const HeldLoopPass& pass, std::uint32_t channels, double step, bool amplified, double gain,
                            bool coded, DeltaLeak leak, std::size_t j0, std::size_t j1, std::size_t warm) {
  PassSquares out;
  const std::size_t loop = pass.to > pass.from ? pass.to - pass.from : 0;
  const bool passes = loop > 0 && j1 > pass.to;
  out.lo = passes ? std::min(j0, pass.from) : j0;
  out.from = pass.from, out.to = pass.to, out.loop = passes ? loop : 0;
  const std::size_t hi = passes ? pass.to : std::min(pass.to, j1);
  out.made.assign(hi > out.lo ? hi - out.lo : 0, 0), out.held.assign(out.made.size(), 0);
  const DeltaCodeLookup codes = leak == DeltaLeak::k128 ? DeltaCodeLookup128() : DeltaCodeLookup51();
  const auto hold = [&](std::int32_t wanted, std::int32_t previous) {
    if (HoldsEachPoint(leak)) return static_cast<std::int32_t>(EachPointHeld(leak)[static_cast<std::size_t>(wanted + 32768)]);
    return leak == DeltaLeak::k128 ? HeldDeltaPoint<128>(codes, wanted, previous) : HeldDeltaPoint<51>(codes, wanted, previous);
  };
  for (std::uint32_t c = 0; c < channels; ++c) {
    const std::int16_t* in = pass.frames + c * pass.stride;
    std::int32_t previous = 0;
    for (std::size_t j = warm; j < hi; ++j) {
      const double p = static_cast<double>(j) * step;
      if (!(p < static_cast<double>(pass.n))) break;
      const auto i = static_cast<std::size_t>(p);
      const double f = p - static_cast<double>(i);
      const double y = static_cast<double>(in[i]) * (1 - f) + static_cast<double>(in[i + 1]) * f;
      // Not coded, the points are held as made: cut toward zero.
      double held = static_cast<double>(MadePoint(y)) * MadePoint(y);
      if (coded) {
        previous = hold(amplified ? AmplifiedPoint16(MadePoint(y), gain) : MadePoint(y), previous);
        held = static_cast<double>(previous) * previous;
      }
      if (j < out.lo) continue;
      const double made = static_cast<double>(MadePoint(y)) * MadePoint(y);
      out.made[j - out.lo] += made, out.held[j - out.lo] += held;
    }
  }
  return out;
}

// HeldPassSquares of points coded from the first, amplified by `gain`, of
// `pass` (`own`: no loop, [j0, j1) the points heard) as the points made
// [j0, j1) need them: those kept where they hold the same points, else
// made afresh and kept. Their [lo, to) may start before j0 and end past
// the points needed; each point the same.
const PassSquares& HeldPassSquaresKept(KeptPassSquares& kept, std::uint64_t stamp, const HeldLoopPass& pass, bool own,
                                       std::uint32_t channels, double step, double gain, DeltaLeak leak, std::size_t j0,
                                       std::size_t j1) {
  const std::size_t loop = pass.to > pass.from ? pass.to - pass.from : 0;
  const bool passes = !own && loop > 0 && j1 > pass.to;
  const std::size_t lo = passes ? std::min(j0, pass.from) : j0, hi = passes ? pass.to : std::min(pass.to, j1);
  const bool same = stamp != 0 && kept.stamp == stamp && kept.frames == pass.frames && kept.stride == pass.stride &&
                    kept.n == pass.n && kept.own == own && (own || (kept.from == pass.from && kept.to == pass.to)) &&
                    kept.channels == channels && kept.step == step && kept.gain == gain && kept.leak == leak &&
                    kept.squares.lo <= lo && hi <= kept.hi;
  if (!same) {
    kept = KeptPassSquares{.stamp = stamp, .frames = pass.frames, .stride = pass.stride, .n = pass.n, .from = pass.from,
                           .to = pass.to, .hi = hi, .own = own, .channels = channels, .step = step, .gain = gain,
                           .leak = leak, .squares = HeldPassSquares(pass, channels, step, true, gain, true, leak, j0, j1, 0),
                           .madeSums = {}, .heldSums = {}};
    const PassSquares& s = kept.squares;
    const bool held = !own && loop > 0 && hi == pass.to; // the loop's first pass among them
    for (auto [sums, squares] : {std::pair{&kept.madeSums, &s.made}, std::pair{&kept.heldSums, &s.held}}) {
      const std::span<const double> all(*squares);
      sums->Reset(all, held ? all.subspan(pass.from - s.lo, loop) : std::span<const double>());
    }
  }
  kept.squares.from = pass.from, kept.squares.to = pass.to, kept.squares.loop = passes ? loop : 0;
  return kept.squares;
}

// The sums of the made and held squares of the points made [j0, j1), each
// added to the sum before in turn.
std::pair<double, double> PassSquareSums(const PassSquares& s, std::size_t j0, std::size_t j1) {
  double made = 0, held = 0;
  for (std::size_t at = j0; at < std::min(j1, s.to); ++at) made += s.made[at - s.lo], held += s.held[at - s.lo];
  if (s.loop == 0 || j1 <= s.to) return {made, held};
  const std::size_t first = std::max(j0, s.to), place = (first - s.to) % s.loop, count = j1 - first;
  const std::size_t at = s.from - s.lo;
  made = AddedInTurn(made, std::span<const double>(s.made).subspan(at, s.loop), place, count);
  held = AddedInTurn(held, std::span<const double>(s.held).subspan(at, s.loop), place, count);
  return {made, held};
}

// The values of a walk of `window` over the squares (of `s`, made or held)
// of the points made [j0, j1) (LoudestRunsInTurn's, from PassSquaresFirst's
// first), as it adds each in turn and takes away the one a window before.
RunInTurn PassSquaresRun(const PassSquares& s, const std::vector<double>& squares, std::size_t j0, std::size_t j1,
                         std::size_t window) {
  const std::span<const double> all(squares);
  const std::span<const double> head = j0 < std::min(s.to, j1) ? all.subspan(j0 - s.lo, std::min(s.to, j1) - j0) : std::span<const double>();
  const std::span<const double> pass = s.loop > 0 ? all.subspan(s.from - s.lo, s.loop) : std::span<const double>();
  return {.head = head, .pass = pass, .window = window};
}
std::size_t PassSquaresFirst(const PassSquares& s, std::size_t j0) { return s.loop > 0 && j0 > s.to ? (j0 - s.to) % s.loop : 0; }

// The first point made at `step` whose position is `frame` or past it.
std::size_t FirstMadeAt(double frame, double step) {
  auto j = static_cast<std::size_t>(std::max(0.0, std::ceil(frame / step)));
  while (j > 0 && static_cast<double>(j - 1) * step >= frame) --j;
  while (static_cast<double>(j) * step < frame) ++j;
  return j;
}

// LoudestWindowStart of the lane's frames [from, to); over its loop's
// passes, in as many steps as the starts and a pass take. Points of the
// read's (`stamp` their laying's, else 0) keep their blocks' squares in `kept`.
std::size_t LaneLoudestWindowStart(const RateLossLane& lane, std::size_t window, std::size_t from, std::size_t to,
                                   BlockSquares* kept, std::uint64_t stamp) {
  return LoudestWindowStartOverPasses(std::span<const std::int16_t>(lane.base, lane.stride * lane.channels), lane.stride - 1,
                                      lane.channels, window, from, to, lane.loopFrom, lane.loopEnd, kept, stamp);
}

// WavRateLossItem::madeGain and codedGain of the lane's points (each
// channel's stride apart, coded from the first, as the target codes them):
// their made points' loudest run of the item's window's span among those of
// frames [h0, h1), against the frames' loudest window there; measured only
// for frames quiet enough that the codes' noise may add kOwnWindowNoise,
// or at any level at a pace (WavRateLossItem::ownPace).
// `at` is the first frame of that window, found by the caller.
// (A mix is measured against its sides' power elsewhere: not here.)
void OwnWindowGains(WavRateLossItem& item, const RateLossLane& lane, std::size_t h0, std::size_t h1, DeltaLeak leak,
                    const HeldLoopPass* pass, std::size_t at, KeptPassSquares& kept, std::uint64_t stamp) {
  if (item.loudestWindow <= 0 || static_cast<std::size_t>(item.loudestWindow) >= h1 - h0 || !item.sides.empty()) return;
  const std::int16_t* measured = lane.base;
  const std::size_t stride = lane.stride, n = lane.stride - 1;
  const std::uint32_t channels = lane.channels;
  const double step = lane.step;
  const auto frames = static_cast<std::size_t>(item.loudestWindow);
  const double beforeMean = LaneSquares(lane, at, at + frames) / static_cast<double>(frames * channels);
  const bool paced = item.ownPace > 0;
  if (!paced && !CodesMayPlayLouder(beforeMean * item.gain * item.gain, SmallestHeldStep(leak), kOwnWindowNoise)) return;
  // At a pace, the points the span plays, whole and the part of one more.
  const double span = paced ? std::max(1.0, item.loudestWindow / step * item.ownPace) : 0;
  const auto window = paced ? static_cast<std::size_t>(span)
                            : static_cast<std::size_t>(std::max(1L, std::lround(item.loudestWindow / step)));
  const double part = paced ? span - static_cast<double>(window) : 0;
  // By point heard, the channels' squares: of the lane's points, or, across
  // a held loop's end, of the points its pass holds.
  const std::size_t j0 = FirstMadeAt(static_cast<double>(h0), step);
  std::size_t j1 = FirstMadeAt(static_cast<double>(h1), step);
  // A held loop plays on past the frames laid for the span: a sharper
  // pace's run takes more of its passes, every start within one of them.
  if (paced && pass != nullptr && pass->to > pass->from) j1 = std::max(j1, j0 + window + 2 + (pass->to - pass->from));
  const HeldLoopPass own{.frames = measured, .stride = stride, .n = n, .from = j1, .to = j1, .kept = nullptr, .endFrame = 0};
  if (j1 - j0 < window + (part > 0 ? 1 : 0) || beforeMean <= 0) return;
  const PassSquares& heard =
      HeldPassSquaresKept(kept, stamp, pass != nullptr ? *pass : own, pass == nullptr, channels, step, item.gain, leak, j0, j1);
  // A part of a point more: the loudest runs either side, as the part
  // weighs them (never under the loudest run of the span itself). The
  // made and held squares' runs walked side by side.
  const std::array<RunInTurn, 4> runs = {
      PassSquaresRun(heard, heard.made, j0, j1, window), PassSquaresRun(heard, heard.held, j0, j1, window),
      PassSquaresRun(heard, heard.made, j0, j1, window + 1), PassSquaresRun(heard, heard.held, j0, j1, window + 1)};
  std::array<double, 4> most{};
  // The squares' sums made once for the items of the file, where exact.
  const std::size_t from = j0 - heard.lo, count = j1 - j0;
  bool whole = true;
  for (std::size_t k = 0; k < (part > 0 ? 4u : 2u) && whole; ++k)
    whole = (k % 2 == 0 ? kept.madeSums : kept.heldSums).Loudest(from, count, runs[k].window, &most[k]);
  if (!whole) LoudestRunsInTurn(std::span(runs).first(part > 0 ? 4 : 2), PassSquaresFirst(heard, j0), count, most);
  const auto loudest = [&](std::size_t k) { return part > 0 ? most[k] + part * (most[k + 2] - most[k]) : most[k]; };
  const double mostMade = loudest(0);
  const double mostCoded = loudest(1);
  const auto points = (static_cast<double>(window) + part) * std::max<std::uint32_t>(channels, 1);
  if (const double mean = mostMade / points; mean > 0) item.madeGain = 10 * std::log10(beforeMean / mean);
  if (const double mean = mostCoded / points; mean > 0) item.codedGain = 10 * std::log10(beforeMean * item.gain * item.gain / mean);
}

// Frames at fromRate rescaled to toRate, as the target's resampling counts them.
std::size_t RescaledFrames(CallContext& ctx, std::size_t frames, std::int32_t fromRate, std::int32_t toRate) {
  const auto count = static_cast<std::int32_t>(std::min<std::size_t>(frames, 0x7FFFFFFF));
  return static_cast<std::size_t>(std::max(0, RescaleBySampleRate(ctx, count, fromRate, toRate)));
}

// The points [from, to) a target holds a loop of frames [loopFrom, loopEnd)
// at, of a sample of frames [heardFrom, n) at the item's rate: its start
// and length rescaled; where they leave it past the sample's length cut
// alone, the writer holds the sample's points to the loop's end as far as
// the sample's rescaled end reaches, and holds the loop back inside only
// past that, its length kept (RescaleSampleInfo).
std::pair<std::size_t, std::size_t> HeldLoopPoints(CallContext& ctx, const WavRateLossItem& item, std::size_t heardFrom,
                                                   std::size_t loopFrom, std::size_t loopEnd, std::size_t n,
                                                   std::int32_t toRate) {
  const std::size_t at = RescaledFrames(ctx, loopFrom, MadeFromRate(item), toRate);
  const std::size_t length = RescaledFrames(ctx, loopEnd - loopFrom, MadeFromRate(item), toRate);
  const std::size_t first = RescaledFrames(ctx, heardFrom, MadeFromRate(item), toRate);
  const std::size_t cut = first + RescaledFrames(ctx, n - heardFrom, MadeFromRate(item), toRate);
  const std::size_t last = std::max(cut, std::min(at + length, RescaledFrames(ctx, n, MadeFromRate(item), toRate)));
  if (at + length > last && length <= last - first) return {last - length, last};
  return {at, at + length};
}

// HeardPositions of an item's frames [h0, h1) of the `count` it reads; of a
// loop heard alone to their end in a range the writer holds it back inside
// (WavRateLossItem::rangeFrom), those of the points it holds.
std::pair<double, double> HeardItemPositions(CallContext& ctx, const WavRateLossItem& item, std::size_t h0,
                                             std::size_t h1, std::size_t count, std::int32_t toRate, double step,
                                             bool endsFile) {
  const auto [first, last] = HeardPositions(ctx, h0, h1, MadeFromRate(item), toRate, step, item.ownRangeWords, endsFile);
  if (item.rangeFrom < 0 || static_cast<std::size_t>(item.rangeFrom) > h0 || h1 != count) return {first, last};
  const std::size_t back = RescaledFrames(ctx, h0, MadeFromRate(item), toRate) -
                           HeldLoopPoints(ctx, item, static_cast<std::size_t>(item.rangeFrom), h0, h1, count, toRate).first;
  return {first - static_cast<double>(back) * step, last - static_cast<double>(back) * step};
}

// Each channel's frames [0, end) of `all` (its n + 1 points apart), then
// the loop [from, end) over and over, into `points` (each channel's
// points.size() / channels apart): the frames up to the end as they are,
// then the passes laid so far copied behind them, twice as many each time
// (a key held far up hears a 3-frame loop a million times).
void LayLoopPasses(std::span<const std::int16_t> all, std::size_t n, std::uint32_t channels, std::size_t from,
                   std::size_t end, std::span<std::int16_t> points) {
  const std::size_t row = points.size() / channels;
  for (std::uint32_t c = 0; c < channels; ++c) {
    const auto in = all.begin() + static_cast<std::ptrdiff_t>(c * (n + 1));
    std::int16_t* const out = points.data() + c * row;
    const std::size_t first = std::min(end, row);
    std::copy(in, in + static_cast<std::ptrdiff_t>(first), out);
    if (row <= end || end <= from) continue;
    // Whole passes from the loop's end: each copy starts where a pass does.
    std::size_t laid = std::min(end - from, row - end);
    std::copy(in + static_cast<std::ptrdiff_t>(from), in + static_cast<std::ptrdiff_t>(from + laid), out + end);
    while (end + laid < row) {
      const std::size_t more = std::min(laid, row - end - laid);
      std::memcpy(out + end + laid, out + end, more * sizeof(std::int16_t));
      laid += more;
    }
  }
}

// A held loop's lane laid out pass after pass: the frames read (each
// channel's n + 1) up to the loop's end, then its frames [from, end) again
// for a window less one, so that each window that starts before its end
// lies among them. The passes are laid once for the items of the read that
// hold the same loop: a mono lane's passes laid for a longer window start
// with those of a shorter one (each point past the loop's end is its frame
// of the pass it lies in), and the lane reads no further than its own
// window's.
void LayOutReadLoopPasses(RateLossRead& read, RateLossLane* lane, std::size_t n, std::size_t from, std::size_t end,
                          std::size_t window) {
  const std::uint32_t channels = lane->channels;
  const std::size_t m = end + window - 1, size = (m + 1) * channels;
  const bool same = read.passes && read.passesLaying == read.layings && read.passesFrom == from && read.passesEnd == end &&
                    (channels == 1 ? read.passes->size() >= size : read.passes->size() == size);
  if (!same) {
    read.passes.reset();
    std::shared_ptr<LaidFrames> laid = FreeLaidBuffer(read);
    // A mono lane's passes laid for windows up to four times as long (or
    // a loop's end more, at most twice the points): the next item's window
    // may be longer.
    laid->resize(channels == 1 ? size + std::min(3 * window, end) : size);
    LayLoopPasses(std::span<const std::int16_t>(*lane->shared), n, channels, from, end, *laid);
    read.passes = std::move(laid);
    read.passesLaying = read.layings, read.passesFrom = from, read.passesEnd = end;
    read.passesStamp = ++read.stamps;
  }
  lane->shared = read.passes;
  lane->base = read.passes->data();
  lane->stride = m + 1;
  lane->n = m;
  lane->loopFrom = from, lane->loopEnd = end;
}


// The figures of a window of `heard` frames from h0 across a held loop's
// end (the lane's `before` their squares): the points made of its first
// pass and their codes, heard again after it. Made and coded afresh from
// where the pass before left them, its codes would climb from another value
// than those the target holds. The points are heard over as long as the
// frames last, a part of the point after the whole ones counted by its
// share: cut to whole points (22 frames at 11,025 Hz made 19 points at
// 10,000, not 19.95), a window of a few dozen at a loop's wrap read its
// loss 0.65 dB where the key played 0.71.
void HeldLoopWindowLoss(CallContext& ctx, WavRateLossItem& item, const RateLossLane& lane, const HeldLoopPass& pass,
                        std::size_t h0, std::size_t heard, std::int32_t toRate, bool coded, DeltaLeak leak) {
  const std::int32_t madeFrom = MadeFromRate(item);
  const std::size_t j0 = RescaledFrames(ctx, h0, madeFrom, toRate), j1 = j0 + RescaledFrames(ctx, heard, madeFrom, toRate);
  if (j1 <= j0) return;
  const double span = static_cast<double>(heard) * (static_cast<double>(toRate) / madeFrom);
  const double part = std::clamp(span - static_cast<double>(j1 - j0), 0.0, 1.0);
  const std::size_t first = std::min(j0, pass.from);
  const std::size_t warm = first - std::min(first, static_cast<std::size_t>(kHeardWarmUp));
  const PassSquares squares =
      HeldPassSquares(pass, lane.channels, lane.step, item.gain != 1, item.gain, coded, leak, j0, j1 + 1, warm);
  auto [after, held] = PassSquareSums(squares, j0, j1);
  if (part > 0) {
    const auto [afterNext, heldNext] = PassSquareSums(squares, j0, j1 + 1);
    after += part * (afterNext - after), held += part * (heldNext - held);
  }
  const double mean = lane.before / static_cast<double>(heard * lane.channels);
  const double points = (static_cast<double>(j1 - j0) + part) * lane.channels;
  if (MeasuresMade(item, toRate)) item.decibels = after <= 0 ? 96.0 : 10 * std::log10(mean / (after / points));
  if (coded) item.codedDecibels = held <= 0 ? 96.0 : 10 * std::log10(mean * item.gain * item.gain / (held / points));
}

// The power (of a frame's channel) under which the points a target makes
// of frames and holds as they are, cut toward zero, play a sound of so few
// steps quieter by a tenth of a dB or more than the points' own values.
inline constexpr double kFewStepsPower = 64.0 * 64.0;

// Where frames heard (from h0, `heard` of them, the lane's `before` their
// squares) are such a sound, resampled and not coded: their figure, of the
// points as the target holds them, over a held loop's end those of its
// first pass again; false for frames of other sounds. A -95 dB loop's points
// made of values of one or two steps lose 1.6 dB cut; their values, 0.5.
bool FewStepsWindowLoss(CallContext& ctx, WavRateLossItem& item, const RateLossLane& lane, const HeldLoopPass* pass,
                        std::size_t h0, std::size_t heard, std::int32_t toRate) {
  const std::int32_t madeFrom = MadeFromRate(item);
  if (toRate == madeFrom || !item.sides.empty() || HeardShort(item, heard) ||
      lane.before > kFewStepsPower * static_cast<double>(heard * lane.channels))
    return false;
  constexpr std::size_t kNoLoop = std::numeric_limits<std::size_t>::max();
  const HeldLoopPass own{.frames = lane.base, .stride = lane.stride, .n = lane.n, .from = kNoLoop, .to = kNoLoop, .kept = nullptr,
                         .endFrame = 0};
  const std::size_t j0 = RescaledFrames(ctx, h0, madeFrom, toRate), j1 = j0 + RescaledFrames(ctx, heard, madeFrom, toRate);
  if (j1 <= j0) return true;
  const double held = PassSquareSums(HeldPassSquares(pass != nullptr ? *pass : own, lane.channels, lane.step, false, 1, false,
                                                     DeltaLeak::k51, j0, j1, 0),
                                     j0, j1)
                          .second;
  const double mean = lane.before / static_cast<double>(heard * lane.channels);
  item.decibels = held <= 0 ? 96.0 : 10 * std::log10(mean / (held / static_cast<double>((j1 - j0) * lane.channels)));
  return true;
}

// The item's file's header into `read`, where it holds another file's.
bool OpenRateLossRead(CallContext& ctx, WavRateLossItem& item, RateLossRead& read) {
  if (read.valid && read.path == item.path) return true;
  read.valid = false;
  WavFileRecord record;
  item.result = ReadWavFileAt(ctx, item.path, record);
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
  return true;
}

bool StartRateLoss(CallContext& ctx, WavRateLossItem& item, std::int32_t toRate, bool coded, DeltaLeak leak,
                   RateLossLane* lane, RateLossRead& read) {
  item.decibels = 0, item.codedDecibels = 0, item.madeGain = 0, item.codedGain = 0, item.mixDecibels = 0, item.result = InitResultRecord();
  const std::int32_t madeFrom = MadeFromRate(item);
  // A mix kept at its rate is measured against its sides.
  if (item.fromRate <= 0 || toRate <= 0 || (toRate == madeFrom && !coded && item.sides.empty())) return false;
  if (!OpenRateLossRead(ctx, item, read)) return false;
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
    read.laid.reset();
  }
  std::vector<std::int16_t> points = std::move(lane->points);
  *lane = RateLossLane{};
  lane->item = &item;
  lane->channels = channels;
  lane->n = n;
  lane->step = RateLossStep(madeFrom, toRate);
  lane->gain = item.gain;
  lane->shared = LaidPoints(read, n);
  lane->base = lane->shared->data();
  lane->stride = n + 1;
  bool wrapped = false;
  HeldLoopPass pass; // of a lane laid out pass after pass
  // The frame (of those read) each of the lane's points is.
  std::function<std::size_t(std::size_t)> frameOf = [](std::size_t i) { return i; };
  const std::size_t heardFrom = std::min<std::size_t>(n, static_cast<std::size_t>(std::max(item.heardFrom, 0)));
  if (item.loudest > 0 && static_cast<std::size_t>(item.loudest) < n) {
    // The loudest frames, with the point after them as the interpolation's
    // next, in the lane's own points.
    const std::span<const std::int16_t> all(*lane->shared);
    const auto w = static_cast<std::size_t>(item.loudest);
    const std::size_t at = LoudestWindowStart(all, n, channels, w, 0, n, &read.blocks, read.laidStamp);
    // Each channel's w + 1 points in its place in a row of them.
    points.resize((w + 1) * channels);
    for (std::uint32_t c = 0; c < channels; ++c)
      std::copy(all.begin() + c * (n + 1) + at, all.begin() + c * (n + 1) + at + w + 1, points.begin() + c * (w + 1));
    lane->shared.reset();
    lane->points = std::move(points);
    lane->base = lane->points.data();
    lane->stride = w + 1;
    lane->n = n = w;
    frameOf = [at](std::size_t i) { return at + i; };
  } else if (const std::size_t end = std::min<std::size_t>(n, heardFrom + static_cast<std::size_t>(std::max(item.heardCount, 0)));
             item.loopOnFrom >= 0 && item.loudestWindow > 1 && static_cast<std::size_t>(item.loopOnFrom) >= heardFrom &&
             static_cast<std::size_t>(item.loopOnFrom) + 1 < end) {
    // (Windows that start before the frames heard are none of them.)
    const auto from = static_cast<std::size_t>(item.loopOnFrom);
    const auto [at, to] = HeldLoopPoints(ctx, item, heardFrom, from, end, n, toRate);
    pass = {.frames = lane->shared->data(), .stride = n + 1, .n = n, .from = at, .to = to, .kept = lane->shared, .endFrame = end};
    LayOutReadLoopPasses(read, lane, n, from, end, static_cast<std::size_t>(item.loudestWindow));
    lane->points = std::move(points);
    n = lane->n;
    wrapped = true;
    frameOf = [end, from](std::size_t i) { return i < end ? i : from + (i - end) % (end - from); };
  } else {
    lane->points = std::move(points);
  }
  // The frames heard, [h0, h1); the points past them are not needed: the
  // lane ends at h1, the point after it its interpolation's next.
  auto [h0, h1] = wrapped ? std::pair<std::size_t, std::size_t>{heardFrom, n} : HeardFrames(item, n);
  // The target plays the loop's points as it holds them, pass after pass.
  const bool passes = wrapped && pass.to > pass.from;
  // The loudest window of the frames heard, found once for the item's own
  // gains and for the frames it measures.
  const bool windowed = item.loudestWindow > 0 && static_cast<std::size_t>(item.loudestWindow) < h1 - h0;
  // The stamp of the read's points the lane reads, if it reads them.
  const std::uint64_t stamp = read.laid && lane->base == read.laid->data()       ? read.laidStamp
                              : read.passes && lane->base == read.passes->data() ? read.passesStamp
                                                                                  : 0;
  const std::size_t loudestAt =
      windowed ? LaneLoudestWindowStart(*lane, static_cast<std::size_t>(item.loudestWindow), h0, h1, &read.blocks, stamp) : h0;
  if (item.ownWindow && (coded || item.ownPace > 0)) {
    const std::int16_t* heard = passes ? pass.frames : lane->base;
    const std::uint64_t heardStamp = read.laid && heard == read.laid->data()       ? read.laidStamp
                                     : read.passes && heard == read.passes->data() ? read.passesStamp
                                                                                   : 0;
    OwnWindowGains(item, *lane, h0, h1, leak, passes ? &pass : nullptr, loudestAt, read.heardSquares, heardStamp);
  }
  if (windowed) {
    h0 = loudestAt;
    h1 = h0 + static_cast<std::size_t>(item.loudestWindow);
  }
  if (h1 <= h0) return false;
  if (h1 < n) {
    n = h1;
    lane->n = n;
  }
  const std::size_t heard = h1 - h0;
  lane->before = LaneSquares(*lane, h0, h1);
  if (!item.sides.empty()) {
    double sides = 0;
    if (SidesPower(ctx, item, frames, from, to - from, frameOf, h0, h1, &sides)) {
      if (sides > 0) item.mixDecibels = lane->before <= 0 ? 96.0 : 10 * std::log10(sides / lane->before);
      lane->before = sides;
    }
  }
  // Silent frames lose nothing: their figures stay 0.
  if (lane->before <= 0) return false;
  if (!coded && FewStepsWindowLoss(ctx, item, *lane, passes && h1 > pass.endFrame ? &pass : nullptr, h0, heard, toRate)) return false;
  if (passes && h1 > pass.endFrame) {
    HeldLoopWindowLoss(ctx, item, *lane, pass, h0, heard, toRate, coded, leak);
    return false;
  }
  lane->heard = heard;
  // The positions' rounding moves the count of points made by less than one.
  lane->madeMost = static_cast<double>(channels) * (std::ceil(static_cast<double>(heard) / lane->step) + 2);
  lane->madeAll = static_cast<double>(channels) * (std::ceil(static_cast<double>(n) / lane->step) + 2);
  if (item.namedAbove > 0 && !HeardShort(item, heard)) {
    // A sum of squares only grows, and the measure makes at most madeMost
    // points: once a sum passes the mean power it may fall to, times
    // madeMost, its figure stays below namedAbove, by a margin far wider
    // than the rounding of the figure's own arithmetic.
    const double mean = lane->before / static_cast<double>(heard * channels);
    const double enough = mean * lane->madeMost * std::pow(10.0, -(item.namedAbove - 1e-6) / 10);
    lane->afterEnough = MeasuresMade(item, toRate) ? enough : -RateLossLane::kNever;
    lane->heldEnough = coded ? enough * item.gain * item.gain : -RateLossLane::kNever;
    // Codes that may play them louder by the figure: measured to the end.
    if (coded && CodesMayPlayLouder(mean * item.gain * item.gain, SmallestDeltaStep(leak), item.namedAbove))
      lane->heldEnough = RateLossLane::kNever;
  }
  lane->heardAfterEnough = lane->afterEnough, lane->heardHeldEnough = lane->heldEnough;
  const bool endsFile = !wrapped && ((from == 0 && h1 == frames) || (item.endsSample && h1 == to - from));
  const auto [heardStart, heardEnd] = wrapped ? HeardPositions(ctx, h0, h1, madeFrom, toRate, lane->step, item.ownRangeWords, endsFile)
                                              : HeardItemPositions(ctx, item, h0, h1, to - from, toRate, lane->step, endsFile);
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
  const std::int32_t madeFrom = MadeFromRate(item);
  if (lane.decided) {
    // Neither can pass namedAbove: the bounds they lie under.
    if (MeasuresMade(item, toRate)) item.decibels = 10 * std::log10(before * lane.madeMost / lane.after);
    // (Points the codes may play louder are never decided: the codes' bound
    // is no figure of that.)
    if (coded) item.codedDecibels = std::max(0.0, 10 * std::log10(before * lane.gain * lane.gain * lane.madeMost / lane.held));
    return;
  }
  const double after = lane.after / static_cast<double>(std::max<std::size_t>(lane.made, 1));
  const double held = lane.held / static_cast<double>(std::max<std::size_t>(lane.made, 1));
  const double lasting =
      HeardShort(item, lane.heard) && lane.made > 0
          ? (static_cast<double>(lane.heard) / madeFrom) / (static_cast<double>(lane.made / lane.channels) / toRate)
          : 1.0;
  if (MeasuresMade(item, toRate)) item.decibels = after <= 0 ? 96.0 : 10 * std::log10(before / after * lasting);
  if (coded) item.codedDecibels = held <= 0 ? 96.0 : 10 * std::log10(before * lane.gain * lane.gain / held * lasting);
}

// The rounds of resampling a call of StepRateLossLanes makes for all its
// lanes before their codes follow: few enough that their made points stay
// in the first-level cache.
inline constexpr std::size_t kRateLossBlock = 256;

// The state of up to N lanes while they step, padded to whole groups of four
// (a padded lane never ends and its figures are not kept).
template <std::size_t N>
struct SteppedLanes {
  static constexpr std::size_t kPadded = (N + 3) / 4 * 4;
  std::array<const std::int16_t*, kPadded> in{};
  std::array<double, kPadded> end{}, step{}, p{}, after{};
};

// Up to `most` rounds of each lane's resampling: the sums of the squares of
// its points and, with Made, the points made of them (MadePoint; round
// r's of lane k at wanted[r * kPadded + k]). A round is made only where no
// lane has reached its end; answers the rounds made.
template <std::size_t N, bool Made>
std::size_t ResampleLanes(SteppedLanes<N>& s, std::size_t most, std::int32_t* wanted) {
  constexpr std::size_t kPadded = SteppedLanes<N>::kPadded;
  std::size_t r = 0;
  for (; r < most; ++r) {
    bool ended = false;
    for (std::size_t k = 0; k < N; ++k) ended |= !(s.p[k] < s.end[k]);
    if (ended) break;
    for (std::size_t k = 0; k < N; ++k) {
      const auto i = static_cast<std::size_t>(s.p[k]);
      const double f = s.p[k] - static_cast<double>(i);
      // in[k][i + 1] is the copy of the last point where i is the last.
      const double y = static_cast<double>(s.in[k][i]) * (1 - f) + static_cast<double>(s.in[k][i + 1]) * f;
      // Summed as held: cut toward zero (a quiet strike's values lost
      // 1.4973 dB, its points 1.5102).
      const auto cut = static_cast<double>(MadePoint(y));
      s.after[k] += cut * cut;
      if constexpr (Made) wanted[r * kPadded + k] = MadePoint(y);
      s.p[k] += s.step[k];
    }
  }
  return r;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, four lanes at a time on processors that have AVX2: the same
// operations on the same values in each lane (no fused multiply-add), so the
// same sums and points. Each lane's point and the one after it are read as
// one 32-bit word from its own address.
template <std::size_t N, bool Made>
__attribute__((target("avx2"))) std::size_t ResampleLanesByFour(SteppedLanes<N>& s, std::size_t most,
                                                                std::int32_t* wanted) {
  constexpr std::size_t kPadded = SteppedLanes<N>::kPadded, kVectors = kPadded / 4;
  const __m256d one = _mm256_set1_pd(1.0);
  __m256d p[kVectors], step[kVectors], end[kVectors], after[kVectors];
  for (std::size_t v = 0; v < kVectors; ++v) {
    p[v] = _mm256_loadu_pd(&s.p[4 * v]), step[v] = _mm256_loadu_pd(&s.step[4 * v]);
    end[v] = _mm256_loadu_pd(&s.end[4 * v]), after[v] = _mm256_loadu_pd(&s.after[4 * v]);
  }
  std::size_t r = 0;
  for (; r < most; ++r) {
    int live = 0xF;
    for (std::size_t v = 0; v < kVectors; ++v) live &= _mm256_movemask_pd(_mm256_cmp_pd(p[v], end[v], _CMP_LT_OQ));
    if (live != 0xF) break;
    for (std::size_t v = 0; v < kVectors; ++v) {
      const __m128i i = _mm256_cvttpd_epi32(p[v]);
      const __m256d f = _mm256_sub_pd(p[v], _mm256_round_pd(p[v], _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
      alignas(16) std::int32_t index[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(index), i);
      std::int32_t word[4];
      for (std::size_t k = 0; k < 4; ++k) std::memcpy(&word[k], s.in[4 * v + k] + index[k], 4);
      const __m128i pair = _mm_set_epi32(word[3], word[2], word[1], word[0]);
      const __m256d a = _mm256_cvtepi32_pd(_mm_srai_epi32(_mm_slli_epi32(pair, 16), 16));
      const __m256d b = _mm256_cvtepi32_pd(_mm_srai_epi32(pair, 16));
      const __m256d y = _mm256_add_pd(_mm256_mul_pd(a, _mm256_sub_pd(one, f)), _mm256_mul_pd(b, f));
      const __m256d cut = _mm256_round_pd(y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
      after[v] = _mm256_add_pd(after[v], _mm256_mul_pd(cut, cut));
      // MadePoint's cut toward zero.
      if constexpr (Made)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wanted + r * kPadded + 4 * v), _mm256_cvttpd_epi32(y));
      p[v] = _mm256_add_pd(p[v], step[v]);
    }
  }
  for (std::size_t v = 0; v < kVectors; ++v) _mm256_storeu_pd(&s.p[4 * v], p[v]), _mm256_storeu_pd(&s.after[4 * v], after[v]);
  return r;
}

// The same, eight lanes at a time on processors that have AVX-512: the same
// operations on the same values again (multiplications and additions kept
// apart, which the compiler would otherwise fuse there).
template <std::size_t N, bool Made>
__attribute__((target("avx512f"), optimize("fp-contract=off"))) std::size_t
ResampleLanesByEight(SteppedLanes<N>& s, std::size_t most, std::int32_t* wanted) {
  static_assert(SteppedLanes<N>::kPadded == 8);
  const __m512d one = _mm512_set1_pd(1.0);
  __m512d p = _mm512_loadu_pd(s.p.data()), after = _mm512_loadu_pd(s.after.data());
  const __m512d step = _mm512_loadu_pd(s.step.data()), end = _mm512_loadu_pd(s.end.data());
  std::size_t r = 0;
  for (; r < most; ++r) {
    if (_mm512_cmp_pd_mask(p, end, _CMP_LT_OQ) != 0xFF) break;
    const __m256i i = _mm512_maskz_cvttpd_epi32(kAll8, p);
    const __m512d f = _mm512_sub_pd(p, _mm512_maskz_roundscale_pd(kAll8, p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    alignas(32) std::int32_t index[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), i);
    alignas(32) std::int32_t word[8];
    for (std::size_t k = 0; k < 8; ++k) std::memcpy(&word[k], s.in[k] + index[k], 4);
    const __m256i pair = _mm256_load_si256(reinterpret_cast<const __m256i*>(word));
    const __m512d a = _mm512_maskz_cvtepi32_pd(kAll8, _mm256_srai_epi32(_mm256_slli_epi32(pair, 16), 16));
    const __m512d b = _mm512_maskz_cvtepi32_pd(kAll8, _mm256_srai_epi32(pair, 16));
    const __m512d y = _mm512_add_pd(_mm512_mul_pd(a, _mm512_sub_pd(one, f)), _mm512_mul_pd(b, f));
    const __m512d cut = _mm512_maskz_roundscale_pd(kAll8, y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    after = _mm512_add_pd(after, _mm512_mul_pd(cut, cut));
    // MadePoint's cut toward zero.
    if constexpr (Made) _mm256_storeu_si256(reinterpret_cast<__m256i*>(wanted + r * 8), _mm512_maskz_cvttpd_epi32(kAll8, y));
    p = _mm512_add_pd(p, step);
  }
  _mm512_storeu_pd(s.p.data(), p), _mm512_storeu_pd(s.after.data(), after);
  return r;
}

#endif

// ResampleLanes by the widest of its forms the processor has.
template <std::size_t N, bool Made>
std::size_t ResampleLanesOnThisProcessor(SteppedLanes<N>& s, std::size_t most, std::int32_t* wanted) {
#if defined(__x86_64__) && defined(__GNUC__)
  if constexpr (SteppedLanes<N>::kPadded == 8)
    if (RateLossByEight()) return ResampleLanesByEight<N, Made>(s, most, wanted);
  if (RateLossByFour()) return ResampleLanesByFour<N, Made>(s, most, wanted);
#endif
  return ResampleLanes<N, Made>(s, most, wanted);
}

// The points held of `rounds` made points of G lanes (lane k's at
// wanted[r * stride + k], held at the same place of `held`): their codes,
// each lane's chain after its own, the decoder's values in registers; or
// the values of their own codes (mu-law, or the SP-12's words).
template <std::size_t G, std::int32_t Leak>
void CodeLanes(const DeltaCodeLookup& table, const std::int32_t* wanted, std::size_t stride, std::size_t rounds,
               std::int32_t* previousOf, std::int32_t* held) {
  if constexpr (Leak == kMuLawLeak || Leak == kSp12WordsLeak) {
    const std::int16_t* const each = EachPointHeld(static_cast<DeltaLeak>(Leak)).data();
    for (std::size_t r = 0; r < rounds; ++r)
      for (std::size_t k = 0; k < G; ++k)
        held[r * stride + k] = each[static_cast<std::size_t>(wanted[r * stride + k] + 32768)];
    return;
  }
  const DeltaCodeLookup codes = table;
  std::array<std::int32_t, G> previous{};
  for (std::size_t k = 0; k < G; ++k) previous[k] = previousOf[k];
  for (std::size_t r = 0; r < rounds; ++r) {
#pragma GCC unroll 8
    for (std::size_t k = 0; k < G; ++k) {
      const std::int32_t value = HeldDeltaPoint<Leak>(codes, wanted[r * stride + k], previous[k]);
      previous[k] = value;
      held[r * stride + k] = value;
    }
  }
  for (std::size_t k = 0; k < G; ++k) previousOf[k] = previous[k];
}

// Steps N lanes side by side until one of them ends its channel: a block of
// rounds of every lane's resampling, then each lane's codes of the block, so
// that the resampling is made four lanes at a time and the decoder chains
// overlap with their state in registers. Each lane's sums take their terms in
// the order one lane alone would (held in whole numbers where Whole).
template <std::size_t N, std::int32_t Leak, bool Whole>
void StepRateLossLanes(const DeltaCodeLookup& table, RateLossLane* lanes) {
  constexpr std::size_t kPadded = SteppedLanes<N>::kPadded;
  static const std::int16_t kNoPoints[2] = {0, 0};
  SteppedLanes<N> s;
  std::array<double, N> held{};
  std::array<std::int64_t, N> heldWhole{};
  std::array<std::int32_t, N> previous{};
  std::array<double, N> afterEnough{}, heldEnough{}, gain{};
  std::array<bool, N> decided{};
  bool gained = false;
  for (std::size_t k = 0; k < kPadded; ++k) {
    if (k >= N) {
      s.in[k] = kNoPoints, s.end[k] = RateLossLane::kNever;
      continue;
    }
    const RateLossLane& l = lanes[k];
    s.in[k] = l.base + l.channel * l.stride;
    s.end[k] = l.end, s.step[k] = l.step, s.p[k] = l.p, s.after[k] = l.after;
    held[k] = l.held, heldWhole[k] = l.heldWhole, previous[k] = l.previous;
    afterEnough[k] = l.afterEnough, heldEnough[k] = l.heldEnough;
    gain[k] = l.gain, gained |= l.gain != 1;
  }
  alignas(32) std::array<std::int32_t, kRateLossBlock * kPadded> wanted, heldPoints;
  constexpr bool kCoded = Leak != 0;
  std::size_t rounds = 0;
  for (;;) {
    bool ended = false;
    for (std::size_t k = 0; k < N; ++k) ended |= !(s.p[k] < s.end[k]);
    // Now and then: a lane whose sums both passed what they need is done.
    if (rounds % 4096 == 4095)
      for (std::size_t k = 0; k < N; ++k)
        if (s.after[k] > afterEnough[k] && (Whole ? static_cast<double>(heldWhole[k]) : held[k]) > heldEnough[k])
          decided[k] = true, ended = true;
    if (ended) break;
    // A block ends at the next round that looks for lanes done.
    const std::size_t untilLook = rounds % 4096 == 4095 ? 4096 : 4095 - rounds % 4096;
    const std::size_t most = std::min(kRateLossBlock, untilLook);
    const std::size_t made = ResampleLanesOnThisProcessor<N, kCoded>(s, most, wanted.data());
    if constexpr (kCoded) {
      if (gained)
        for (std::size_t r = 0; r < made; ++r)
          for (std::size_t k = 0; k < N; ++k)
            wanted[r * kPadded + k] = AmplifiedPoint16(wanted[r * kPadded + k], gain[k]);
      CodeLanes<N, Leak>(table, wanted.data(), kPadded, made, previous.data(), heldPoints.data());
      // The squares of the points held, each lane's in their order.
      for (std::size_t r = 0; r < made; ++r)
        for (std::size_t k = 0; k < N; ++k) {
          const std::int32_t point = heldPoints[r * kPadded + k];
          if constexpr (Whole) heldWhole[k] += static_cast<std::int64_t>(point) * point;
          else held[k] += static_cast<double>(point) * point;
        }
    }
    rounds += made;
  }
  for (std::size_t k = 0; k < N; ++k) {
    RateLossLane& l = lanes[k];
    l.p = s.p[k], l.after = s.after[k], l.held = held[k], l.heldWhole = heldWhole[k], l.previous = previous[k];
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

// The writer's codes of the item started in `lane`, where they are of its
// very points: the whole file heard whole, measured to its end at another
// rate, at the leak 51 and no gain.
const HeldCodes* WrittenCodesOf(const HeldCodesOf* written, const WavRateLossItem& item, const RateLossLane& lane,
                                const RateLossRead& read, std::int32_t toRate, DeltaLeak leak) {
  if (written == nullptr || leak != DeltaLeak::k51 || item.fromRate == toRate || item.takenRate > 0 || item.first != 0 || item.gain != 1 ||
      !item.sides.empty() || item.namedAbove > 0 || item.loudest > 0 || item.loudestWindow > 0 || item.loopOnFrom >= 0 ||
      item.heardFrom != 0 || lane.n != read.frames || lane.madeAll > kWholeSumMost)
    return nullptr;
  const auto found = written->find(HeldCodesKey{read.path, item.fromRate, toRate, read.frames});
  if (found == written->end() || found->second.points.size() != lane.channels) return nullptr;
  return &found->second;
}

// An item resampled alone, its held squares the writer's: where the writer
// held as many points as were made, its figures; else it is to be coded.
void FinishWrittenRateLoss(RateLossLane& lane, std::int32_t toRate, std::size_t at, std::vector<std::size_t>* recoded) {
  std::uint64_t points = 0;
  std::int64_t squares = 0;
  for (std::size_t c = 0; c < lane.written->points.size(); ++c) points += lane.written->points[c], squares += lane.written->squares[c];
  if (points != lane.made) {
    recoded->push_back(at);
    return;
  }
  lane.held = static_cast<double>(squares);
  FinishRateLoss(lane, toRate, true, false);
}

// A group's lanes whose channel ended go on to their next channel, or
// finish (`finish`) and leave the group.
template <typename Finish>
void RetireRateLossLanes(std::array<RateLossLane, kRateLossLanes>& lanes, std::size_t& active, const Finish& finish) {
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
    finish(l);
    if (k != active - 1) std::swap(lanes[k], lanes[active - 1]);
    --active;
  }
}

// StepRateLossLanes of the measure's leak and sums.
void StepRateLossLanesFor(std::size_t active, const DeltaCodeLookup& codes, RateLossLane* lanes, bool coded,
                          DeltaLeak leak, bool whole) {
  const bool by128 = leak == DeltaLeak::k128;
  if (!coded) StepRateLossLanesOf<0, false>(active, codes, lanes);
  else if (leak == DeltaLeak::kMuLaw && whole) StepRateLossLanesOf<kMuLawLeak, true>(active, codes, lanes);
  else if (leak == DeltaLeak::kMuLaw) StepRateLossLanesOf<kMuLawLeak, false>(active, codes, lanes);
  else if (leak == DeltaLeak::kSp12Words && whole) StepRateLossLanesOf<kSp12WordsLeak, true>(active, codes, lanes);
  else if (leak == DeltaLeak::kSp12Words) StepRateLossLanesOf<kSp12WordsLeak, false>(active, codes, lanes);
  else if (by128 && whole) StepRateLossLanesOf<128, true>(active, codes, lanes);
  else if (by128) StepRateLossLanesOf<128, false>(active, codes, lanes);
  else if (whole) StepRateLossLanesOf<51, true>(active, codes, lanes);
  else StepRateLossLanesOf<51, false>(active, codes, lanes);
}

// The items (by index) measured up to kRateLossLanes side by side; with `whole`,
// those of too many points for whole-number sums are left to `large`. The
// items whose held points a writer's codes stand for (`written`) are
// resampled in lanes of their own, uncoded, beside the others (so that a
// file read serves both), and those it cannot stand for after all left to
// `recoded`.
void RunRateLossLanes(CallContext& ctx, std::span<WavRateLossItem> items, std::span<const std::size_t> order,
                      std::int32_t toRate, bool coded, DeltaLeak leak, bool whole, std::vector<std::size_t>* large,
                      const HeldCodesOf* written = nullptr, std::vector<std::size_t>* recoded = nullptr) {
  constexpr std::size_t kLanes = kRateLossLanes;
  std::array<RateLossLane, kLanes> lanes, plain;
  RateLossLane pending;
  bool held = false; // pending holds an item started
  RateLossRead read;
  std::size_t active = 0, plainActive = 0, next = 0;
  const DeltaCodeLookup codes = leak == DeltaLeak::k128 ? DeltaCodeLookup128() : DeltaCodeLookup51();
  for (;;) {
    // At most kRateLossLanes items' points are held in each group.
    RetireRateLossLanes(lanes, active, [&](RateLossLane& l) { FinishRateLoss(l, toRate, coded, whole); });
    RetireRateLossLanes(plain, plainActive, [&](RateLossLane& l) {
      FinishWrittenRateLoss(l, toRate, static_cast<std::size_t>(l.item - items.data()), recoded);
    });
    // The group the next item waits for room in, if any.
    const std::size_t* blocked = nullptr;
    for (;;) {
      if (!held) {
        if (next >= order.size()) break;
        const std::size_t at = order[next++];
        if (!StartRateLoss(ctx, items[at], toRate, coded, leak, &pending, read)) continue;
        pending.written = coded ? WrittenCodesOf(written, items[at], pending, read, toRate, leak) : nullptr;
        if (pending.written == nullptr && whole && pending.madeAll > kWholeSumMost) {
          large->push_back(at);
          continue;
        }
        held = true;
      }
      // The slot's buffers go back to `pending` for the next item.
      std::size_t& count = pending.written != nullptr ? plainActive : active;
      if (count == kLanes) {
        blocked = &count;
        break;
      }
      std::swap((pending.written != nullptr ? plain : lanes)[count++], pending);
      held = false;
    }
    if (active == 0 && plainActive == 0) return;
    // Only a full group steps while items are left: the other fills
    // meanwhile, so that each steps all its lanes side by side.
    if (active > 0 && blocked != &plainActive) StepRateLossLanesFor(active, codes, lanes.data(), coded, leak, whole);
    if (plainActive > 0 && blocked != &active) StepRateLossLanesOf<0, false>(plainActive, codes, plain.data());
  }
}

} // namespace

double AddedInTurn(double sum, std::span<const double> pass, std::size_t first, std::size_t count) {
  const std::size_t n = pass.size();
  if (n == 0) return sum;
  std::size_t i = first % n;
  const auto add = [&](std::size_t k) {
    for (; k > 0; --k, --count) {
      sum += pass[i];
      if (++i == n) i = 0;
    }
  };
  const bool jumps = std::all_of(pass.begin(), pass.end(), [](double v) { return v >= 0 && std::isfinite(v); });
  const std::size_t block = 2 * n;
  while (count > 0) {
    if (!jumps || count < 2 * block || !(sum >= std::numeric_limits<double>::min()) || !std::isfinite(sum)) {
      add(std::min(count, block));
      continue;
    }
    int e = 0;
    (void)std::frexp(sum, &e);
    const double top = std::ldexp(1.0, e), unit = std::ldexp(1.0, e - 53);
    const double start = sum;
    add(block);
    if (!(sum < top) || std::fmod(start / unit, 2.0) != std::fmod(sum / unit, 2.0)) continue;
    // Whole numbers of units below 2^53.
    const auto units = static_cast<std::uint64_t>((sum - start) / unit), room = static_cast<std::uint64_t>((top - sum) / unit);
    std::size_t more = count / block;
    if (units > 0) more = std::min<std::size_t>(more, (room - 1) / units);
    sum += static_cast<double>(more * units) * unit;
    count -= more * block;
  }
  return sum;
}

namespace {

// The values in turn of a head and then a pass taken again and again from
// its `first`, one after another.
class ValuesInTurn {
public:
  ValuesInTurn(std::span<const double> head, std::span<const double> pass, std::size_t first, std::size_t at)
      : head_(head), pass_(pass), at_(at) {
    if (at_ >= head_.size()) place_ = (first + (at_ - head_.size())) % pass_.size();
    else place_ = first % pass_.size();
  }
  double Next() {
    if (at_ < head_.size()) return head_[at_++];
    const double out = pass_[place_];
    if (++place_ == pass_.size()) place_ = 0;
    return out;
  }

private:
  std::span<const double> head_, pass_;
  std::size_t at_ = 0, place_ = 0;
};

// The sums a walk of a window over a pass's values made: whether each lay
// above zero among the normal numbers, the largest unit of their last
// place, the least room any had below its next power of two, and the
// largest of those left after a step.
struct RunSpread {
  bool normal = true;
  double unit = 0, room = std::numeric_limits<double>::infinity(), most = 0;
  void Add(double sum) {
    if (!(sum > 0) || !std::isnormal(sum)) {
      normal = false;
      return;
    }
    const int e = std::ilogb(sum);
    unit = std::max(unit, std::ldexp(1.0, e - 52));
    room = std::min(room, std::ldexp(1.0, e + 1) - sum);
  }
};

// A window's sum walked over a pass of values: each step adds the value
// at `in` and takes away the one at `out`, both moving on by one.
struct PassRun {
  std::span<const double> pass;
  std::size_t in = 0, out = 0;
  double sum = 0, most = 0;
  void Walk(std::size_t steps, RunSpread* spread = nullptr) {
    const std::size_t n = pass.size();
    for (; steps > 0; --steps) {
      sum += pass[in];
      if (spread != nullptr) spread->Add(sum);
      sum -= pass[out];
      if (spread != nullptr) spread->Add(sum), spread->most = std::max(spread->most, sum);
      most = std::max(most, sum);
      if (++in == n) in = 0;
      if (++out == n) out = 0;
    }
  }
};

// The largest k with k * d below `room` (d above 0).
std::size_t TimesBelow(double room, double d) {
  double k = std::floor(room / d);
  while (k > 0 && std::fma(k, d, -room) >= 0) --k;
  while (std::fma(k + 1, d, -room) < 0) ++k;
  return static_cast<std::size_t>(k);
}

// The rest of PassRun's `left` steps, jumped where the walk repeats. Each
// sum a step leaves is a rounding of the one before plus a value, so that
// it never falls where the one before rises: the sums at the starts of the
// pass's periods rise all along or never. Where they do not rise, no later
// period's sums pass the first's. Where they rise, a block of periods that
// moves each of its sums by d, a whole number of twice its last unit, in
// the same power of two, rounds the same a block later: the next blocks
// move them by d again while each stays below its power of two.
double JumpedPassRun(PassRun& run, std::size_t left) {
  const std::size_t n = run.pass.size();
  if (left >= n) {
    const double start = run.sum;
    run.Walk(n);
    left -= n;
    if (!(run.sum > start)) return run.most;
  }
  for (std::size_t periods = 2; left > 0;) {
    const std::size_t block = periods * n;
    if (left < block) {
      run.Walk(left);
      break;
    }
    const double start = run.sum;
    RunSpread spread;
    run.Walk(block, &spread);
    left -= block;
    // The sum and the pass's place as a block before: all repeats.
    if (run.sum == start) return run.most;
    const double d = run.sum - start;
    if (!spread.normal || !(d > 0) || !(run.sum <= 2 * start)) continue;
    if (std::fmod(d, 2 * spread.unit) != 0) {
      periods *= 2;
      continue;
    }
    const std::size_t k = std::min(left / block, TimesBelow(spread.room, d));
    const double moved = static_cast<double>(k) * d;
    run.sum += moved;
    run.most = std::max(run.most, spread.most + moved);
    left -= k * block;
  }
  return run.most;
}

} // namespace

namespace {

constexpr std::array<double, 1> kNoPass{0.0};

// The rest of LoudestRunInTurn's walk of a window within the values (0 <
// window <= count), from step i on: `sum` the window's sum so far,
// `most` the largest of them.
double RunInTurnFrom(std::span<const double> head, std::span<const double> pass, std::size_t first, std::size_t count,
                     std::size_t window, std::size_t i, double sum, double most) {
  if (pass.empty()) pass = kNoPass;
  const std::size_t h = head.size(), n = pass.size();
  for (const std::size_t inHead = std::min(count, h); i < inHead; ++i) {
    sum += head[i];
    sum -= head[i - window];
    most = std::max(most, sum);
  }
  ValuesInTurn in(head, pass, first, i), out(head, pass, first, i - window);
  for (; i < count && i - window < h; ++i) {
    sum += in.Next();
    sum -= out.Next();
    most = std::max(most, sum);
  }
  if (i >= count) return most;
  PassRun run{.pass = pass, .in = (first + (i - h)) % n, .out = (first + (i - window - h)) % n, .sum = sum, .most = most};
  return JumpedPassRun(run, count - i);
}

// The sum of a window's first values in turn.
double FirstWindowInTurn(std::span<const double> head, std::span<const double> pass, std::size_t first,
                         std::size_t window) {
  double sum = 0;
  const std::size_t h = head.size();
  for (std::size_t k = 0; k < std::min(window, h); ++k) sum += head[k];
  if (window > h) sum = AddedInTurn(sum, pass.empty() ? std::span<const double>(kNoPass) : pass, first, window - h);
  return sum;
}

// Up to kSideBySide walks of windows within their heads, steps [from, to)
// taken side by side, each as alone.
inline constexpr std::size_t kSideBySide = 4;
template <std::size_t L>
void WalkSideBySide(const RunInTurn* runs, double* sums, double* mosts, std::size_t from, std::size_t to) {
  const double* x[L];
  std::size_t w[L];
  double s[L], m[L];
  for (std::size_t k = 0; k < L; ++k) x[k] = runs[k].head.data(), w[k] = runs[k].window, s[k] = sums[k], m[k] = mosts[k];
  for (std::size_t i = from; i < to; ++i)
    for (std::size_t k = 0; k < L; ++k) {
      s[k] += x[k][i];
      s[k] -= x[k][i - w[k]];
      m[k] = std::max(m[k], s[k]);
    }
  for (std::size_t k = 0; k < L; ++k) sums[k] = s[k], mosts[k] = m[k];
}

} // namespace

double LoudestRunInTurn(std::span<const double> head, std::span<const double> pass, std::size_t first,
                        std::size_t count, std::size_t window) {
  if (pass.empty()) pass = kNoPass;
  if (window == 0 || window > count) {
    double sum = 0, most = 0;
    ValuesInTurn in(head, pass, first, 0), out(head, pass, first, 0);
    for (std::size_t i = 0; i < count; ++i) {
      sum += in.Next();
      if (i >= window) sum -= out.Next();
      if (i + 1 >= window) most = std::max(most, sum);
    }
    return most;
  }
  // The first window's sum, then the windows that start in the head.
  const double sum = FirstWindowInTurn(head, pass, first, window);
  return RunInTurnFrom(head, pass, first, count, window, window, sum, std::max(0.0, sum));
}

void LoudestRunsInTurn(std::span<const RunInTurn> runs, std::size_t first, std::size_t count, std::span<double> most) {
  for (std::size_t g = 0; g < runs.size(); g += kSideBySide) {
    const std::size_t lanes = std::min(kSideBySide, runs.size() - g);
    const RunInTurn* group = runs.data() + g;
    // Side by side from the longest window's first step to the heads' end.
    std::size_t from = 0;
    bool within = true;
    for (std::size_t k = 0; k < lanes; ++k) {
      within = within && group[k].window > 0 && group[k].window <= count && group[k].head.size() == group[0].head.size();
      from = std::max(from, group[k].window);
    }
    const std::size_t to = std::min(count, group[0].head.size());
    if (!within || lanes == 1 || to <= from) {
      for (std::size_t k = 0; k < lanes; ++k)
        most[g + k] = LoudestRunInTurn(group[k].head, group[k].pass, first, count, group[k].window);
      continue;
    }
    std::array<double, kSideBySide> sums{}, mosts{};
    for (std::size_t k = 0; k < lanes; ++k) {
      const std::span<const double> head = group[k].head;
      const std::size_t w = group[k].window;
      double sum = FirstWindowInTurn(head, group[k].pass, first, w), best = std::max(0.0, sum);
      for (std::size_t i = w; i < from; ++i) {
        sum += head[i];
        sum -= head[i - w];
        best = std::max(best, sum);
      }
      sums[k] = sum, mosts[k] = best;
    }
    if (lanes == 4) WalkSideBySide<4>(group, sums.data(), mosts.data(), from, to);
    else if (lanes == 3) WalkSideBySide<3>(group, sums.data(), mosts.data(), from, to);
    else WalkSideBySide<2>(group, sums.data(), mosts.data(), from, to);
    for (std::size_t k = 0; k < lanes; ++k)
      most[g + k] = RunInTurnFrom(group[k].head, group[k].pass, first, count, group[k].window, to, sums[k], mosts[k]);
  }
}

void WholeSumsInTurn::Reset(std::span<const double> head, std::span<const double> pass) {
  head_ = head, pass_ = pass, largest_ = 0, sums_.assign(1, 0);
  whole_ = true;
  for (const std::span<const double> values : {head, pass})
    for (const double v : values) {
      whole_ = whole_ && v >= 0 && v < 0x1p40 && v == std::floor(v);
      largest_ = std::max(largest_, v);
    }
}

namespace {

// The largest of q[s + w] - q[s] for s in [from, last].
std::int64_t MostWindowSum(const std::int64_t* q, std::size_t from, std::size_t last, std::size_t w) {
  std::int64_t most = q[from + w] - q[from];
  for (std::size_t s = from + 1; s <= last; ++s) most = std::max(most, q[s + w] - q[s]);
  return most;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx512f"))) std::int64_t MostWindowSumByEight(const std::int64_t* q, std::size_t from,
                                                                     std::size_t last, std::size_t w) {
  __m512i a = _mm512_set1_epi64(q[from + w] - q[from]), b = a;
  std::size_t s = from;
  for (; s + 16 <= last + 1; s += 16) {
    const __m512i lo0 = _mm512_loadu_si512(q + s), hi0 = _mm512_loadu_si512(q + s + w);
    const __m512i lo1 = _mm512_loadu_si512(q + s + 8), hi1 = _mm512_loadu_si512(q + s + 8 + w);
    a = _mm512_maskz_max_epi64(kAll8, a, _mm512_sub_epi64(hi0, lo0));
    b = _mm512_maskz_max_epi64(kAll8, b, _mm512_sub_epi64(hi1, lo1));
  }
  std::array<std::int64_t, 8> each{};
  _mm512_storeu_si512(each.data(), _mm512_maskz_max_epi64(kAll8, a, b));
  const std::int64_t most = *std::max_element(each.begin(), each.end());
  return s <= last ? std::max(most, MostWindowSum(q, s, last, w)) : most;
}
#endif

// MostWindowSum of the starts [from, last] in blocks: the sums before each
// value never fall (the values are 0 or more), so that no window of a
// block's starts is larger than the sum from its first start to its last
// window's end; the blocks whose bound tops the largest found so far are
// searched (the one of the largest bound first: a sound's loudest part is
// short), the same largest. A group of blocks is bound alike, so that its
// blocks are bound only where it may top the largest: bounding every block
// of a long sound for each of its keys' windows was most of the search.
std::int64_t MostWindowSumOfBlocks(const std::int64_t* q, std::size_t from, std::size_t last, std::size_t w) {
  constexpr std::size_t B = 64, G = 64 * B;
  const auto end = [&](std::size_t b, std::size_t size) { return std::min(b + size - 1, last); };
  const auto bound = [&](std::size_t b, std::size_t size) { return q[end(b, size) + w] - q[b]; };
  const auto search = [&](std::size_t b) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (RateLossByEight()) return MostWindowSumByEight(q, b, end(b, B), w);
#endif
    return MostWindowSum(q, b, end(b, B), w);
  };
  // The largest bound's block within the group of the largest bound.
  std::size_t group = from;
  for (std::size_t g = from + G; g <= last; g += G)
    if (bound(g, G) > bound(group, G)) group = g;
  std::size_t top = group;
  for (std::size_t b = group + B; b <= end(group, G); b += B)
    if (bound(b, B) > bound(top, B)) top = b;
  std::int64_t best = search(top);
  for (std::size_t g = from; g <= last; g += G)
    if (bound(g, G) > best)
      for (std::size_t b = g; b <= end(g, G); b += B)
        if (b != top && bound(b, B) > best) best = std::max(best, search(b));
  return best;
}

} // namespace

bool WholeSumsInTurn::Loudest(std::size_t at, std::size_t count, std::size_t window, double* most) {
  const std::size_t h = head_.size(), n = pass_.size();
  if (!whole_ || window == 0 || window > count || static_cast<double>(count + 1) * largest_ >= 0x1p53) return false;
  // The windows that start past the head and a pass repeat those a pass before.
  std::size_t last = at + count - window;
  if (n == 0 && at + count > h) return false;
  if (n > 0) last = std::min(last, std::max(at, h) + n - 1);
  const std::size_t need = last + window + 1;
  sums_.reserve(need);
  for (std::size_t k = sums_.size() - 1; k + 1 < need; ++k) {
    const double v = k < h ? head_[k] : pass_[(k - h) % n];
    sums_.push_back(sums_.back() + static_cast<std::int64_t>(v));
  }
  *most = std::max(0.0, static_cast<double>(MostWindowSumOfBlocks(sums_.data(), at, last, window)));
  return true;
}

namespace {

void RunWavRateLosses(CallContext& ctx, std::span<WavRateLossItem> items, std::int32_t toRate, bool coded,
                      DeltaLeak leak, const HeldCodesOf* written) {
  std::vector<std::size_t> order(items.size()), large, recoded;
  for (std::size_t i = 0; i < items.size(); ++i) order[i] = i;
  // The items of one file go together, so that its range is read and laid
  // out once for them (the widest range first), those of one loop with the
  // longest window first, whose passes the shorter ones share.
  const auto key = [&](std::size_t i) {
    const WavRateLossItem& t = items[i];
    const std::int64_t to = t.count > 0 ? std::int64_t{t.first} + t.count : std::numeric_limits<std::int64_t>::max();
    return std::make_tuple(std::string_view(t.path), t.first, -to, t.loopOnFrom, t.heardFrom, t.heardCount, -std::int64_t{t.loudestWindow});
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  RunRateLossLanes(ctx, items, order, toRate, coded, leak, coded, &large, written, &recoded);
  if (!recoded.empty()) RunRateLossLanes(ctx, items, recoded, toRate, coded, leak, coded, &large);
  if (!large.empty()) RunRateLossLanes(ctx, items, large, toRate, coded, leak, false, nullptr);
}

// The figures of a window of part of a frame more than `below`'s, from
// those of the whole window one frame longer: as the part weighs each. A
// measure that failed counts as it does alone.
void WeighPartFrame(WavRateLossItem& below, const WavRateLossItem& above, double part) {
  if (!above.result.ok()) return;
  if (!below.result.ok()) {
    const double keep = below.loudestPart;
    below = above, below.loudestWindow -= 1, below.loudestPart = keep;
    return;
  }
  const auto between = [part](double a, double b) { return a + part * (b - a); };
  below.decibels = between(below.decibels, above.decibels);
  below.codedDecibels = between(below.codedDecibels, above.codedDecibels);
  below.madeGain = between(below.madeGain, above.madeGain);
  below.codedGain = between(below.codedGain, above.codedGain);
  below.mixDecibels = between(below.mixDecibels, above.mixDecibels);
}

} // namespace

void SetLoudestSpan(WavRateLossItem& item, double frames) {
  const double span = std::clamp(frames, 1.0, 1073741824.0), whole = std::floor(span);
  item.loudestWindow = static_cast<std::int32_t>(whole);
  // (A part too small to tell apart from none is none.)
  item.loudestPart = span - whole < 1e-9 ? 0 : span - whole;
}

void GetWavRateLosses(CallContext& ctx, std::span<WavRateLossItem> items, std::int32_t toRate, bool coded,
                      DeltaLeak leak, const HeldCodesOf* written) {
  // A window of part of a frame more is measured with the whole one a frame
  // longer beside it, side by side with the rest.
  std::vector<std::size_t> parted;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].loudestWindow > 0 && items[i].loudestPart > 0) parted.push_back(i);
  if (parted.empty()) return RunWavRateLosses(ctx, items, toRate, coded, leak, written);
  std::vector<WavRateLossItem> all(items.begin(), items.end());
  for (const std::size_t i : parted) {
    WavRateLossItem above = items[i];
    above.loudestWindow += 1, above.loudestPart = 0;
    all.push_back(std::move(above));
  }
  RunWavRateLosses(ctx, all, toRate, coded, leak, written);
  for (std::size_t j = 0; j < parted.size(); ++j) {
    WavRateLossItem& below = all[parted[j]];
    WeighPartFrame(below, all[items.size() + j], below.loudestPart);
  }
  std::move(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(items.size()), items.begin());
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
