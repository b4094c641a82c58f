#include "internal/wav_resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "files/unique_names.h"
#include "diskops/file_check.h"
#include "media/location_text.h"
#include "prefs/working_folders.h"
#include "wav/rate_fitting.h"
#include "wav/wav_file.h"
#include "wav/wav_output.h"
#include "wav/wav_transform.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

const WavWriteSteps kResampleTarget{434, kProblemOpeningTemporary, 435, kProblemWritingTemporary, 439,
                                    kProblemWritingTemporary, 2042, kProblemClosingTemporary};
const WavReadSteps kResampleSource{436, kProblemOpening, 437, kProblemInitializing, 438, kProblemReading, 2043,
                                   kProblemClosing};

// Only like channel counts are resampled, from and to a real rate.
ResultRecord CheckResampling(const std::string& label, const WavFileRecord& source, const WavFileRecord& target) {
  if (source.bitsPerSample == 16 && source.channels >= 1 && source.channels <= 2 && target.channels >= 1 && target.channels <= source.channels &&
      source.sampleRate > 0 && target.sampleRate > 0)
    return InitResultRecord();
  return MakeResult(4924, 'E',
                    Format("%s file %s can not be converted from %d channel(s) at %d Hz to %d channel(s) at %d Hz.",
                           label.c_str(), source.name.c_str(), source.channels, source.sampleRate, target.channels,
                           target.sampleRate));
}

// Where the linear interpolation stands: p is the source position of
// output frame j, between frames floor(p) and floor(p) + 1 (the last frame
// standing in past the end). `held` is the frame before the block, when
// the pair spans two blocks.
struct Interpolation {
  double step = 0.0;
  double p = 0.0;
  std::uint32_t j = 0;
  std::uint32_t S = 0, T = 0;
  std::size_t at = 0; // bytes of the output block made
  std::array<double, 2> held{};
};

// The points of source data bytes blockStart..blockEnd - 1 (whole frames),
// read from them at `points`, each converted once for the frames that ask it.
struct BlockView {
  const double* points;
  std::uint64_t blockStart, blockEnd;
};

constexpr std::uint64_t kNoneWanted = ~std::uint64_t{0};

// The positions p, p + step, (p + step) + step, ... exactly as that chained
// sum rounds them, without waiting on each addition. While p and its sum
// with step stay below the next power of two, p is a multiple of its ulp u,
// and so every sum rounds to p + d, d the multiple of u nearest to step (a
// step halfway between two multiples would round by the parity of p: such
// a stretch is added one by one). So p_k = p + k*d there, exactly: each
// product and sum is a multiple of u below that power.
class PositionChain {
public:
  PositionChain(double p, double step) : step_(step) { Rebase(p); }
  double Position() const { return base_ + static_cast<double>(k_) * d_; }
  void Advance() {
    if (k_ < steps_) {
      ++k_;
      return;
    }
    Rebase(Position() + step_);
  }
  // How many advances from here stay p + k*d, and those advances taken at once.
  std::uint64_t EvenSteps() const { return steps_ - k_; }
  void Skip(std::uint64_t count) { k_ += count; }
  double base() const { return base_; }
  double d() const { return d_; }
  std::uint64_t k() const { return k_; }

private:
  void Rebase(double p) {
    base_ = p;
    k_ = 0;
    steps_ = 0;
    d_ = 0.0;
    if (!(p > 0.0) || !std::isfinite(p) || !(step_ > 0.0)) return;
    int exponent = 0;
    (void)std::frexp(p, &exponent); // 2^(exponent-1) <= p < 2^exponent
    const double limit = std::ldexp(1.0, exponent);
    const double inUlps = std::ldexp(step_, 53 - exponent); // step / u, exact
    if (!(inUlps < 0x1p52) || inUlps - std::floor(inUlps) == 0.5) return;
    d_ = std::nearbyint(inUlps) * std::ldexp(1.0, exponent - 53);
    // The last k whose sum with step stays below the limit; the comparisons
    // are exact, since rounding keeps order and the limit is a double.
    const auto fits = [&](std::uint64_t k) { return (p + static_cast<double>(k) * d_) + step_ < limit; };
    if (!fits(0)) return;
    constexpr std::uint64_t kMost = std::uint64_t{1} << 32;
    std::uint64_t k = kMost;
    if (d_ > 0.0) k = static_cast<std::uint64_t>(std::min((limit - p) / d_, static_cast<double>(kMost)));
    while (k > 0 && !fits(k)) --k;
    while (k < kMost && fits(k + 1)) ++k;
    steps_ = k + 1;
  }

  double step_;
  double base_ = 0.0, d_ = 0.0;
  std::uint64_t k_ = 0, steps_ = 0; // advances by d while k_ < steps_
};

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define QORV_RESAMPLE_AVX2 1
// Mono frames four at a time on processors that have AVX2: the same
// operations on the same values as two at a time below. The positions are
// taken to 32 bits, which holds below 2^31; past it the conversion gives
// its marker, the last frame of the four looks to lie past the block, and
// the four are left to the loop below.
__attribute__((target("avx2"))) std::uint64_t InnerMonoFramesByFour(double chainBase, double chainStep, double k,
                                                                    std::uint64_t count, const double* from,
                                                                    std::uint64_t firstFrame, std::uint64_t innerEnd,
                                                                    std::int16_t* out) {
  const __m256d base = _mm256_set1_pd(chainBase), d = _mm256_set1_pd(chainStep);
  __m256d ks = _mm256_set_pd(k + 3.0, k + 2.0, k + 1.0, k);
  const __m256d four = _mm256_set1_pd(4.0);
  std::uint64_t n = 0;
  for (; n + 4 <= count; n += 4, ks = _mm256_add_pd(ks, four)) {
    const __m256d p = _mm256_add_pd(base, _mm256_mul_pd(ks, d));
    const __m128i whole = _mm256_cvttpd_epi32(p);
    // The positions rise: the first and the last frame bound the four.
    const std::int64_t w0 = _mm_cvtsi128_si32(whole), w3 = _mm_extract_epi32(whole, 3);
    if (w0 < 0 || w3 < 0 || static_cast<std::uint64_t>(w0) < firstFrame ||
        static_cast<std::uint64_t>(w3) + 1 >= innerEnd)
      break;
    const std::int64_t w1 = _mm_extract_epi32(whole, 1), w2 = _mm_extract_epi32(whole, 2);
    const __m256d fraction = _mm256_sub_pd(p, _mm256_cvtepi32_pd(whole));
    const auto pair = [&](std::int64_t w) { return _mm_loadu_pd(from + (static_cast<std::uint64_t>(w) - firstFrame)); };
    const __m256d pairs02 = _mm256_set_m128d(pair(w2), pair(w0));
    const __m256d pairs13 = _mm256_set_m128d(pair(w3), pair(w1));
    const __m256d a = _mm256_unpacklo_pd(pairs02, pairs13), v = _mm256_unpackhi_pd(pairs02, pairs13);
    const __m256d value = _mm256_add_pd(a, _mm256_mul_pd(fraction, _mm256_sub_pd(v, a)));
    // Between a and v, so inside 16 bits: the packing saturates nothing.
    const __m128i points = _mm256_cvttpd_epi32(value);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), _mm_packs_epi32(points, points));
  }
  return n;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}
#endif

#if defined(__SSE2__)
// Up to `count` frames from the chain's position on, while both points of
// each lie inside the block short of `innerEnd`, each made as the one-by-one
// loop makes it (the same operations on the same values, two at a time);
// answers how many were made. The chain stays where it was.
template <std::uint32_t Channels>
std::uint64_t InnerFrames(const PositionChain& chain, std::uint64_t count, const double* from, std::uint64_t firstFrame,
                          std::uint64_t innerEnd, std::int16_t* out) {
  const __m128d base = _mm_set1_pd(chain.base()), d = _mm_set1_pd(chain.d());
  const auto k = static_cast<double>(chain.k());
  std::uint64_t n = 0;
  if constexpr (Channels == 1) {
#if defined(QORV_RESAMPLE_AVX2)
    if (HasAvx2()) n = InnerMonoFramesByFour(chain.base(), chain.d(), k, count, from, firstFrame, innerEnd, out);
#endif
    __m128d ks = _mm_set_pd(k + static_cast<double>(n) + 1.0, k + static_cast<double>(n));
    const __m128d two = _mm_set1_pd(2.0);
    for (; n + 2 <= count; n += 2, ks = _mm_add_pd(ks, two)) {
      const __m128d p = _mm_add_pd(base, _mm_mul_pd(ks, d));
      const auto w0 = static_cast<std::int64_t>(_mm_cvtsd_f64(p));
      const auto w1 = static_cast<std::int64_t>(_mm_cvtsd_f64(_mm_unpackhi_pd(p, p)));
      if (static_cast<std::uint64_t>(w0) < firstFrame || static_cast<std::uint64_t>(w1) + 1 >= innerEnd) break;
      const __m128d fraction = _mm_sub_pd(p, _mm_set_pd(static_cast<double>(w1), static_cast<double>(w0)));
      const __m128d pair0 = _mm_loadu_pd(from + (static_cast<std::uint64_t>(w0) - firstFrame));
      const __m128d pair1 = _mm_loadu_pd(from + (static_cast<std::uint64_t>(w1) - firstFrame));
      const __m128d a = _mm_unpacklo_pd(pair0, pair1), v = _mm_unpackhi_pd(pair0, pair1);
      const __m128d value = _mm_add_pd(a, _mm_mul_pd(fraction, _mm_sub_pd(v, a)));
      // Between a and v, so inside 16 bits: the packing saturates nothing.
      const __m128i points = _mm_cvttpd_epi32(value);
      const int both = _mm_cvtsi128_si32(_mm_packs_epi32(points, points));
      std::memcpy(out + n, &both, sizeof both);
    }
  } else {
    for (; n < count; ++n) {
      const double p = chain.base() + (k + static_cast<double>(n)) * chain.d();
      const auto w = static_cast<std::int64_t>(p);
      if (static_cast<std::uint64_t>(w) < firstFrame || static_cast<std::uint64_t>(w) + 1 >= innerEnd) break;
      const __m128d fraction = _mm_set1_pd(p - static_cast<double>(w));
      const double* const pair = from + (static_cast<std::uint64_t>(w) - firstFrame) * 2;
      const __m128d a = _mm_loadu_pd(pair), v = _mm_loadu_pd(pair + 2);
      const __m128d value = _mm_add_pd(a, _mm_mul_pd(fraction, _mm_sub_pd(v, a)));
      const __m128i points = _mm_cvttpd_epi32(value);
      const int both = _mm_cvtsi128_si32(_mm_packs_epi32(points, points));
      std::memcpy(out + 2 * n, &both, sizeof both);
    }
  }
  return n;
}
#endif

// The blocks of a thread's resamplings, kept from one file to the next (at
// most a few blocks' worth): fresh memory would cost its page faults again
// for every file of a bank.
struct ResampleBlocks {
  std::vector<std::uint8_t> source, output;
  std::vector<double> points;
  std::vector<std::int16_t> made;
};

ResampleBlocks& ThreadBlocks() {
  thread_local ResampleBlocks blocks;
  return blocks;
}

template <typename T>
T* AtLeast(std::vector<T>& buffer, std::size_t size) {
  if (buffer.size() < size) buffer.resize(size);
  return buffer.data();
}

// The output frames whose source frames the block holds, up to a full
// output block; returns the source byte to read on to, or kNoneWanted when
// the output block is full or the frames are all made. The pair of each
// frame comes from its position alone, so that nothing but p carries from
// frame to frame, and the channel count is fixed.
template <std::uint32_t Channels>
std::uint64_t InterpolateFrames(Interpolation& st, const BlockView& view, std::span<std::int16_t> output) {
  constexpr std::uint32_t frameSize = 2 * Channels;
  // Locals throughout: the fields are read once and written back at the end.
  const std::uint64_t last = st.S - 1;
  const double step = st.step;
  const double* const from = view.points;
  const std::uint64_t firstFrame = view.blockStart / frameSize, endFrame = view.blockEnd / frameSize;
  std::size_t at = st.at;
  // The rest of the output block's points; it holds whole frames.
  const std::span<std::int16_t> room = output.subspan(std::min(at / 2, output.size()));
  std::int16_t* const out = room.data();
  const std::uint32_t frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(room.size() / Channels, st.T - st.j));
  PositionChain chain(st.p, step);
  const std::array<double, 2> held = st.held;
  std::uint64_t wanted = kNoneWanted;
  std::uint32_t n = 0;
  // Frames whose pair lies in the block short of the source's last frame
  // need neither the kept frame nor the clamp to the last one.
  const std::uint64_t innerEnd = std::min(last, endFrame);
  for (; n < frames; ++n) {
#if defined(__SSE2__)
    // Where the positions step evenly, the frames inside the block go two at a time.
    if (const std::uint64_t even = std::min<std::uint64_t>(chain.EvenSteps(), frames - n); even >= 2) {
      const std::uint64_t made = InnerFrames<Channels>(chain, even, from, firstFrame, innerEnd,
                                                       out + static_cast<std::size_t>(n) * Channels);
      chain.Skip(made);
      n += static_cast<std::uint32_t>(made);
      if (n == frames) break;
    }
#endif
    const double p = chain.Position();
    // p >= 0 and below 2^32: its floor, through the signed conversions the
    // processor has.
    const auto whole = static_cast<std::int64_t>(p);
    const auto below = static_cast<std::uint64_t>(whole);
    const double fraction = p - static_cast<double>(whole);
    std::int16_t* const frame = out + static_cast<std::size_t>(n) * Channels;
    if (below >= firstFrame && below + 1 < innerEnd) {
      const double* const pair = from + (below - firstFrame) * Channels;
      for (std::uint32_t c = 0; c < Channels; ++c) {
        const double a = pair[c], v = pair[Channels + c];
        const double value = a + fraction * (v - a);
        frame[c] = static_cast<std::int16_t>(static_cast<int>(value));
      }
      chain.Advance();
      continue;
    }
    const std::uint64_t prev = std::min(below, last), next = std::min(below + 1, last);
    if (next >= endFrame) {
      // The later frame lies behind the block: the earlier one, when the block
      // holds it, is kept for the next block.
      if (prev < endFrame)
        for (std::uint32_t c = 0; c < Channels; ++c)
          st.held[c] = from[(prev - firstFrame) * Channels + c];
      wanted = (prev < endFrame ? next : prev) * frameSize;
      break;
    }
    for (std::uint32_t c = 0; c < Channels; ++c) {
      // Before the block only the frame kept from the last one can be asked.
      const double a = prev >= firstFrame ? from[(prev - firstFrame) * Channels + c] : held[c];
      const double v = from[(next - firstFrame) * Channels + c];
      // Between a and v, so inside 16 bits: the conversion truncates toward zero.
      const double value = a + fraction * (v - a);
      frame[c] = static_cast<std::int16_t>(static_cast<int>(value));
    }
    chain.Advance();
  }
  st.p = chain.Position();
  st.j += n;
  st.at = at + static_cast<std::size_t>(n) * frameSize;
  return wanted;
}

} // namespace

ResultRecord PlanResampledWavRecord(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target) {
  target.bitsPerSample = source.bitsPerSample;
  target.status = source.status;
  target.loopsInFile = source.loopsInFile;
  target.loopsKept = source.loopsKept;
  target.loops = source.loops;
  target.fileSize = target.dataStart = target.dataEnd = 0;
  const auto sourceFrames = static_cast<std::int32_t>(GetWavFrameCount(source));
  const std::int32_t frames = std::max(RescaleBySampleRate(ctx, sourceFrames, source.sampleRate, target.sampleRate), 0);
  for (auto& kind : target.loops)
    for (WavLoop& loop : kind) {
      if (loop.used != 1) continue;
      loop.start = static_cast<std::uint32_t>(
          RescaleBySampleRate(ctx, static_cast<std::int32_t>(loop.start), source.sampleRate, target.sampleRate));
      loop.end = static_cast<std::uint32_t>(
          RescaleBySampleRate(ctx, static_cast<std::int32_t>(loop.end) - 1, source.sampleRate, target.sampleRate) + 1);
    }
  // Rescaled ends may pass the rescaled frames: loops stay inside them.
  KeepLoopsInsideFrames(ctx, target, static_cast<std::uint32_t>(frames));
  const std::uint64_t dataLength = static_cast<std::uint64_t>(std::max(target.bitsPerSample / 8, 0)) *
                                   static_cast<std::uint32_t>(frames) *
                                   static_cast<std::uint32_t>(std::max(target.channels, 0));
  const auto header = static_cast<std::uint32_t>(MakeWavHeader(ctx, 0, target).size());
  target.dataStart = header;
  target.dataEnd = static_cast<std::uint32_t>(header + dataLength - 1);
  target.fileSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(header + dataLength, 0xFFFFFFFFu));
  return InitResultRecord();
}

namespace {

// The data chunk of a resampled file made in memory: what the file would
// take from the header on, without the file.
class WavDataInMemory {
public:
  explicit WavDataInMemory(std::vector<std::uint8_t>* data) : data_(*data) { data_.clear(); }
  ResultRecord Create(CallContext&, const std::string&) { return InitResultRecord(); }
  ResultRecord WriteHeader(const std::uint8_t*, std::size_t) { return InitResultRecord(); }
  // Room for the whole file at once: the chunk does not move as it grows.
  void Expect(std::uint64_t bytes) const { data_.reserve(static_cast<std::size_t>(bytes)); }
  ResultRecord WriteData(const std::uint8_t* bytes, std::size_t count) {
    data_.insert(data_.end(), bytes, bytes + count);
    return InitResultRecord();
  }

private:
  std::vector<std::uint8_t>& data_;
};

// The data chunk made straight into bytes laid out for it elsewhere, which
// it fills exactly.
class WavDataInPlace {
public:
  explicit WavDataInPlace(std::span<std::uint8_t> into) : into_(into) {}
  ResultRecord Create(CallContext&, const std::string&) { return InitResultRecord(); }
  ResultRecord WriteHeader(const std::uint8_t*, std::size_t) { return InitResultRecord(); }
  void Expect(std::uint64_t) const {}
  ResultRecord WriteData(const std::uint8_t* bytes, std::size_t count) {
    if (count > into_.size() - at_) return Misfit();
    std::copy_n(bytes, count, into_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ += count;
    return InitResultRecord();
  }
  bool Full() const { return at_ == into_.size(); }
  // The next `count` bytes of the room, to be filled where they lie; empty
  // where they do not fit.
  std::span<std::uint8_t> Next(std::size_t count) {
    if (count > into_.size() - at_) return {};
    const std::span<std::uint8_t> next = into_.subspan(at_, count);
    at_ += count;
    return next;
  }
  ResultRecord Misfit() const {
    return MakeResult(kWavDataRoomMisfit, 'F',
                      Format("Internal error. The room for the data of a WAV file is %u bytes, not its size.",
                             static_cast<unsigned>(into_.size())));
  }

private:
  std::span<std::uint8_t> into_;
  std::size_t at_ = 0;
};

ResultRecord FinishResampling(ResultRecord r, WavSourceFile& in, WavOutputFile& out) {
  return FinishWavStreams(r, in, out);
}

ResultRecord FinishResampling(ResultRecord r, WavSourceFile& in, WavDataInMemory&) {
  in.Close(r);
  return r;
}

ResultRecord FinishResampling(ResultRecord r, WavSourceFile& in, WavDataInPlace& out) {
  if (r.ok() && !out.Full()) r = out.Misfit();
  in.Close(r);
  return r;
}

// The resampling, into the file of the target or into memory: `place`
// (the data vector or the room of WavDataInMemory or WavDataInPlace) takes
// the data chunk in place of the file.
template <class Output, class Place = std::nullptr_t>
ResultRecord ResampleInto(CallContext& ctx, const WavFileRecord& source, const WavFileRecord& target,
                          Place place = nullptr) {
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return r;
  r = CheckResampling("WAV", source, target);
  if (!r.ok()) return r;
  r = target.channels == source.channels ? InitResultRecord() : CheckResampling("WAV", target, source);
  if (!r.ok()) return r;
  const std::string sourceName = GetWavNameText(ctx, source);
  const std::string targetName = GetWavNameText(ctx, target);
  const std::uint32_t frameSize = static_cast<std::uint32_t>(target.channels) * 2;
  const std::uint32_t sourceLength = GetWavFrameCount(source) * frameSize; // whole frames
  const std::uint32_t S = GetWavFrameCount(source);
  const std::uint32_t D = GetWavDataLength(target);
  const std::uint32_t T = D / frameSize;
  r = CheckWavFileSize(ctx, noun, targetName, target.fileSize);
  if (!r.ok()) return r;

  Output out = [&] {
    if constexpr (std::is_same_v<Output, WavOutputFile>)
      return WavOutputFile(kResampleTarget, noun, targetName);
    else
      return Output(place);
  }();
  r = out.Create(ctx, target.path);
  if (!r.ok()) return r;
  const std::vector<std::uint8_t> header = MakeWavHeader(ctx, D, target);
  // Only at the same rate: frames cut to as many at another rate are still
  // stepped by the rates' ratio (6 at 24 kHz copied to 27,778 Hz as they
  // were played 253 cents sharp).
  const bool sameFrames =
      T == S && T > 0 && target.channels == source.channels && target.sampleRate == source.sampleRate;
  // A file that may take its frames where they lie gets its size only when it does not.
  if (!(std::is_same_v<Output, WavOutputFile> && sameFrames)) out.Expect(header.size() + static_cast<std::uint64_t>(T) * frameSize);
  r = out.WriteHeader(header.data(), header.size());
  WavSourceFile in(ctx, kResampleSource, noun, sourceName);
  if (r.ok()) r = in.Open(source.path, source.dataStart);

  // Blocks no larger than the data they hold, in the thread's buffers, which
  // are not cleared: only bytes read or made are used.
  const std::size_t blockSize = std::min(sourceLength, kWavBlockSize);
  ResampleBlocks& blocks = ThreadBlocks();
  std::uint8_t* const block = AtLeast(blocks.source, blockSize);
  const std::uint64_t targetLength = static_cast<std::uint64_t>(T) * frameSize;
  const std::size_t outputSize = static_cast<std::size_t>(std::min<std::uint64_t>(targetLength, kWavBlockSize));
  const std::span<std::uint8_t> output(AtLeast(blocks.output, outputSize), outputSize);
  std::uint64_t blockStart = 0; // source data byte of block[0]
  std::uint32_t blockLength = 0;
  bool firstBlock = true;
  // Reads on until the block holds source data byte `byte`; bytes only move forward.
  auto loadFor = [&](std::uint64_t byte) {
    while (r.ok() && byte >= blockStart + blockLength) {
      blockStart += blockLength;
      blockLength = static_cast<std::uint32_t>(std::min<std::uint64_t>(sourceLength - blockStart, kWavBlockSize));
      static constexpr MediumText kLater = kProblemReading;
      r = firstBlock ? in.Read(block, blockLength) : in.Read(block, blockLength, 441, &kLater);
      firstBlock = false;
    }
  };

  // As many frames as the source has, at its rate: each is its own source frame (the
  // interpolation's step is 1 and its fraction 0), so the frames go across
  // as they are, without a value computed for each.
  if (r.ok() && sameFrames) {
    // A file held in memory takes them where the source has them, without a copy.
    if constexpr (std::is_same_v<Output, WavOutputFile>) {
      if (out.TakeData(in, source.dataStart, targetLength)) return FinishResampling(r, in, out);
      out.Expect(header.size() + targetLength);
    }
    static constexpr MediumText kLater = kProblemReading;
    for (std::uint64_t done = 0; r.ok() && done < targetLength;) {
      const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(targetLength - done, blockSize));
      // In place, the frames are read straight where they go, not through the block.
      std::uint8_t* to = block;
      if constexpr (std::is_same_v<Output, WavDataInPlace>) {
        const std::span<std::uint8_t> room = out.Next(n);
        if (room.empty()) return FinishResampling(out.Misfit(), in, out);
        to = room.data();
      }
      r = done == 0 ? in.Read(to, n) : in.Read(to, n, 441, &kLater);
      if constexpr (!std::is_same_v<Output, WavDataInPlace>)
        if (r.ok()) r = out.WriteData(block, n);
      done += n;
    }
    return FinishResampling(r, in, out);
  }
  if (r.ok() && T > 0 && S > 0) {
    Interpolation state;
    // The rates' ratio, not the frame counts': the target's frames are the
    // source's cut to whole ones, and a step stretched over them would play
    // a short sound sharp by what the cut took (43 frames at 24,000 Hz made
    // 39 at 22,050 Hz, +22 cents).
    state.step = static_cast<double>(source.sampleRate) / static_cast<double>(target.sampleRate);
    state.S = S;
    state.T = T;
    // The block's points, read once for all the frames that ask them.
    double* const points = AtLeast(blocks.points, blockSize / 2);
    const std::span<std::int16_t> made(AtLeast(blocks.made, outputSize / 2), outputSize / 2);
    const auto readPoints = [&] {
      // The block's bytes through the bounded reader, checked once for all its points.
      ByteReader bytes(block, blockLength);
      bytes.GetLeI16s(0, std::span<double>(points, blockLength / 2));
    };
    loadFor(0);
    readPoints();
    while (r.ok() && state.j < T) {
      const BlockView view{points, blockStart, blockStart + blockLength};
      const std::uint64_t wanted = target.channels == 1 ? InterpolateFrames<1>(state, view, made)
                                                        : InterpolateFrames<2>(state, view, made);
      if (wanted != kNoneWanted) {
        loadFor(wanted);
        readPoints();
        continue;
      }
      // The points made, written through the bounded writer once for the
      // block: in place, straight where they go, not through the output block.
      const std::span<const std::int16_t> points(made.data(), state.at / 2);
      if constexpr (std::is_same_v<Output, WavDataInPlace>) {
        const std::span<std::uint8_t> room = out.Next(state.at);
        if (room.size() != state.at) r = out.Misfit();
        else ByteWriter(room).PutLe16s(0, points);
      } else {
        ByteWriter(output).PutLe16s(0, points);
        r = out.WriteData(output.data(), state.at);
      }
      state.at = 0;
    }
  }
  return FinishResampling(r, in, out);
}

} // namespace

ResultRecord ResampleWavFile(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target) {
  return ResampleInto<WavOutputFile>(ctx, source, target);
}

namespace {

std::string ImportLabel(CallContext& ctx) {
  std::string label;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &label, &ok);
  if (ok != 1) label = "WAV";
  return label;
}

} // namespace

ResultRecord CheckWavForImport(CallContext& ctx, const WavFileRecord& source, const WavFileRecord& target) {
  return CheckResampling(ImportLabel(ctx), source, target);
}

namespace {

// PrepareWavForImport, the target's data into its file or, given `data`,
// into memory, or given `into`, into that room.
ResultRecord PrepareForImport(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target,
                              std::vector<std::uint8_t>* data, const std::span<std::uint8_t>* into = nullptr) {
  const std::string label = ImportLabel(ctx);
  ResultRecord r = CheckResampling(label, source, target);
  if (!r.ok()) return r;
  r = PlanResampledWavRecord(ctx, source, target);
  if (!r.ok()) return r;
  if (into != nullptr) {
    // Nothing is made where the room is not the size of the data.
    const std::uint32_t frameSize = static_cast<std::uint32_t>(target.channels) * 2;
    WavDataInPlace room(*into);
    if (static_cast<std::uint64_t>(GetWavDataLength(target) / frameSize) * frameSize != into->size())
      return room.Misfit();
  }

  WavFileRecord working = source;
  const bool mixed = target.channels == 1 && source.channels == 2;
  if (mixed) {
    working.id = 1;
    int extensionLength = 0;
    working.name = Format("%sM%s", CopyNameWithoutExtension(ctx, source.name, &extensionLength).c_str(),
                          CopyFileExtension(ctx, source.name, nullptr).c_str());
    working.path = Format("%s%s", GetTypeFolder(ctx, kImageTypeTemporary).c_str(), working.name.c_str());
    UniqueNameRequest request;
    InitUniqueNameRequest(ctx, &request);
    request.kind = 0;
    BuildFileNameRecord(ctx, MakeLocationFromWavRecord(ctx, working), &request.sourceRecord);
    LocationList taken{MakeLocationFromWavRecord(ctx, target)};
    request.locationList = &taken;
    request.checkWhere = 2;
    r = GenerateUniqueFileName(ctx, &request);
    if (!r.ok()) return r;
    if (request.found != 1)
      return MakeResult(1890, 'E',
                        Format("Internal error. It's not possible to determine a unique file names during %s "
                               "conversion. You may have to clean up the temporary folder.",
                               label.c_str()));
    working.name = request.resultRecord.location.name;
    working.path = request.resultRecord.location.fullPath;
    r = MixStereoWavToMono(ctx, source, working);
    if (!r.ok()) {
      (void)DeleteTemporaryFile(ctx, working.path); // the mix's own failure is the one that counts
      return r;
    }
  }
  if (into != nullptr) r = ResampleInto<WavDataInPlace>(ctx, working, target, *into);
  else if (data != nullptr) r = ResampleInto<WavDataInMemory>(ctx, working, target, data);
  else r = ResampleWavFile(ctx, working, target);
  if (mixed) (void)DeleteTemporaryFile(ctx, working.path); // a temporary file; the resampling decides
  return r;
}

} // namespace

ResultRecord PrepareWavForImport(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target) {
  return PrepareForImport(ctx, source, target, nullptr);
}

ResultRecord PrepareWavDataForImport(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target,
                                     std::vector<std::uint8_t>& data) {
  return PrepareForImport(ctx, source, target, &data);
}

ResultRecord PrepareWavDataForImport(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target,
                                     std::span<std::uint8_t> into) {
  return PrepareForImport(ctx, source, target, nullptr, &into);
}

ResultRecord CopyWavRangeForImport(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target,
                                   std::int32_t first, std::int32_t last) {
  if (first < 0 || last < 0 || last < first) {
    DetailTextRecord words;
    DescribeLocation(ctx, MakeLocationFromWavRecord(ctx, source), &words);
    return MakeResult(2240, 'F',
                      Format("Internal error. Invalid data range to be read from %s. Reasoncode is %d/%d. QORV can "
                             "not continue",
                             words.name.c_str(), first, last));
  }
  WavFileRecord temporary = source;
  const std::string folder = GetTypeFolder(ctx, kImageTypeTemporary);
  for (int n = 0;; ++n) {
    temporary.name = Format("%d_%s", n, source.name.c_str());
    temporary.path = Format("%s%s", folder.c_str(), temporary.name.c_str());
    std::int32_t free = 0; // existence only: 1 when there is no such file
    const ResultRecord r = ValidateFileOfType(ctx, 0, 0, MakeLocationFromWavRecord(ctx, temporary), &free, nullptr);
    if (!r.ok()) return r;
    if (free == 1) break;
  }
  ResultRecord r = CopyWavFrameRange(ctx, source, temporary, first, last);
  if (r.ok()) r = PrepareWavForImport(ctx, temporary, target);
  (void)DeleteFileChecked(ctx, temporary.path); // a temporary copy; its deletion is not reported
  return r;
}

} // namespace qorv
