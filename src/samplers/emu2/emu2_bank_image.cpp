#include "samplers/emu2/emu2_bank_image.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <memory>
#include <vector>

#include "bank/sample_codecs.h"
#include "bank/sample_limits.h"
#include "bank/sample_location.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "files/host_files.h"
#include "samplers/emu2/emu2_bank.h"
#include "wav/wav_file.h"
#include "platform/name_match.h"

namespace qorv {

// One channel of a part as it is encoded: its points (the part's, decoded
// once), where its codes go, and the decoder's value, which starts at 0.
struct EiiLane {
  const std::int16_t* in = nullptr;
  std::size_t stride = 0; // points from one frame to the next
  std::size_t left = 0;   // frames still to encode
  std::uint8_t* out = nullptr;
  std::int32_t previous = 0;
  std::size_t tail = 0; // the words after the run's frames that the sampler plays
  // The sum of the squares of the decoded values so far, and where it goes
  // once the run is encoded (none: nowhere).
  std::int64_t squares = 0;
  std::int64_t* squaresTo = nullptr;
};

// A bank's sample memory laid out, its codes still to be made: the points
// of its parts, decoded once, and a run for each channel of each part.
struct EiiSampleRuns {
  std::vector<std::vector<std::int16_t>> points;
  std::vector<EiiLane> runs;
  // Each part's file, rate and frames, and its channels' runs from `firstRun`;
  // the runs' sums of squares, by run.
  struct Part {
    std::string path;
    std::int32_t rate = 0;
    std::uint32_t frames = 0;
    std::size_t firstRun = 0, channels = 0;
  };
  std::vector<Part> parts;
  std::vector<std::int64_t> squares;
};

namespace {

std::string WavLabel(CallContext& ctx) {
  std::string label;
  if (!GetImageTypeLabel(ctx, kImageTypeWav, kMediumName, kAsWritten, kAsWritten, kBlankPunctuation, kWithoutFamily,
                         kFirstFamilyVariant, label)
           .ok() ||
      label.empty())
    label = "WAV file";
  return label;
}

// One WAV file's part of the sample memory: its header read, its data, and
// the pads of the bank sample it stands for.
struct EiiWavPart {
  WavFileRecord record;
  std::vector<std::uint8_t> data;
  int lead = 0;
  int tail = 0;
  int heardTail = 0; // the tail's words before those its readers take for guard words
  std::int64_t Bytes() const {
    const std::int64_t frames = record.channels > 0 ? static_cast<std::int64_t>(data.size()) / (2 * record.channels) : 0;
    return static_cast<std::int64_t>(record.channels) * (lead + frames + tail);
  }
};

ResultRecord LoadEiiWavPart(CallContext& ctx, const WavFileRecord& wav, const BankRecord& bank, EiiWavPart* part,
                            std::vector<std::uint8_t>* made) {
  part->record = wav;
  const std::string label = WavLabel(ctx);
  const auto found = std::find_if(bank.samples.begin(), bank.samples.end(),
                                  [&](const BankSample& s) { return plat::CompareNamesIgnoringCase(s.sourceText, wav.path) == 0; });
  if (found != bank.samples.end()) {
    part->lead = found->leadPoints;
    part->tail = found->tailPoints;
    part->heardTail = static_cast<int>(
        std::max<std::int64_t>(0, part->tail - std::min<std::int64_t>(part->tail, GuardTailWords(ctx, kSamplerEmulatorII, *found))));
  } else {
    part->lead = 2, part->tail = 0;
    (void)EvaluateSample(ctx, kSamplerEmulatorII, 0, &part->lead, &part->tail);
  }
  // A data chunk made in memory: the record is the made file's.
  ResultRecord r = made != nullptr ? InitResultRecord() : ReadWavFile(ctx, 1, part->record);
  if (!r.ok() || part->record.channels < 1 || part->record.bitsPerSample != 16 ||
      part->record.dataEnd < part->record.dataStart)
    return MakeResult(589, 'E',
                      Format("Problem opening %s %s %s. Error is %u.%s", label.c_str(), wav.name.c_str(),
                             wav.path.c_str(), 13u, r.ok() ? "" : (" " + r.text).c_str()));
  const auto length = static_cast<std::size_t>(part->record.dataEnd - part->record.dataStart + 1);
  if (made != nullptr) {
    if (made->size() != length)
      return MakeResult(591, 'E',
                        Format("Problem reading data from %s %s %s. Error is %u.", label.c_str(), wav.name.c_str(),
                               wav.path.c_str(), 38u));
    part->data = std::move(*made);
    return InitResultRecord();
  }
  part->data.assign(length, 0);
  std::uint64_t got = 0;
  r = ReadFileRange(ctx, kImageTypeNone, wav.path, nullptr, part->record.dataStart, part->record.dataEnd, part->data, &got);
  if (!r.ok() || got != part->data.size())
    return MakeResult(591, 'E',
                      Format("Problem reading data from %s %s %s. Error is %u.%s", label.c_str(), wav.name.c_str(),
                             wav.path.c_str(), 38u, r.ok() ? "" : (" " + r.text).c_str()));
  return InitResultRecord();
}

// The words after a run's frames that the sampler plays (those before the
// guard words its readers take for the tail), once the frames are encoded:
// a code of 0 holds the decoder's value (less its leak), so they are codes
// back to silence, else a sound that ends loud plays on over them as a
// fading step.
void EncodeEiiTail(const EiiLane& lane) {
  std::int32_t value = lane.previous;
  for (std::size_t i = 0; i < lane.tail; ++i) {
    lane.out[i] = DeltaCodeTowardSilence51(value);
    value = DecodeDeltaByte51(0, value, lane.out[i]);
  }
}

constexpr std::size_t kEiiLanes = 8;

// The encoder's table with each entry's code and step in one word (the
// step times 256 plus the code): one load a point.
struct EiiCodeTable {
  std::vector<std::int32_t> entries;
  std::int64_t lowest = 0;
};

const EiiCodeTable& PackedCodes51() {
  static const EiiCodeTable table = [] {
    const DeltaCodeLookup codes = DeltaCodeLookup51();
    EiiCodeTable t;
    t.lowest = codes.lowest;
    t.entries.resize(static_cast<std::size_t>(codes.size));
    for (std::size_t i = 0; i < t.entries.size(); ++i)
      t.entries[i] = static_cast<std::int32_t>(codes.steps[i]) * 256 + codes.codes[i];
    return t;
  }();
  return table;
}

// A decoder's value stopped at the ends of 16 bits. Values pass them seldom:
// a branch keeps the stop off the chain of the values, where a clamp would
// lengthen every step.
[[gnu::always_inline]] inline std::int32_t HeldTo16Bits(std::int32_t v) {
  if (static_cast<std::uint32_t>(v + 32768) > 65535u) [[unlikely]]
    return v < 0 ? -32768 : 32767;
  return v;
}

// The code of a point after the decoder's value `previous`, which moves on:
// the encoder's table looked up here, a call only past its ends. The value
// stops at the ends of 16 bits as the sampler's decoder does, so that the
// next code starts from what it plays. `fromLowest` is the point less the
// table's lowest entry, worked out off the chain.
[[gnu::always_inline]] inline std::uint8_t EncodeEiiPoint(const std::int32_t* entries, std::uint32_t size,
                                                          std::int32_t fromLowest, std::int64_t lowest,
                                                          std::int32_t& previous) {
  const std::int32_t leak = DeltaLeakOf<51>(previous);
  const auto entry = static_cast<std::uint32_t>(fromLowest - previous + leak);
  if (entry >= size) [[unlikely]] {
    const auto sample = static_cast<std::int32_t>(fromLowest + lowest);
    const DeltaCode code = EncodeDeltaByte51(0, previous, sample - previous);
    previous = HeldTo16Bits(previous + code.step);
    return code.code;
  }
  const std::int32_t packed = entries[entry];
  previous = HeldTo16Bits(previous + (packed >> 8) - leak);
  return static_cast<std::uint8_t>(packed & 0xFF);
}

// The frames a block of lanes takes at a time: their points and codes laid
// side by side, frame by frame, in buffers that stay in the first-level cache.
constexpr std::size_t kEiiBlockFrames = 256;

// `frames` frames of N lanes of one stride side by side, so that their
// decoder chains overlap: each block's points are first laid frame by frame
// (less the table's lowest entry), so that the chains read and write
// through one index and keep their values in registers.
template <std::size_t N, std::size_t Stride>
void EncodeEiiLanes(const EiiCodeTable& table, EiiLane* lanes, std::size_t frames) {
  const std::int32_t* const entries = table.entries.data();
  const auto size = static_cast<std::uint32_t>(table.entries.size());
  const std::int64_t lowest = table.lowest;
  const auto bias = static_cast<std::int32_t>(lowest);
  std::array<std::int32_t, N> previous{};
  std::array<std::int64_t, N> squares{};
  for (std::size_t i = 0; i < N; ++i) previous[i] = lanes[i].previous, squares[i] = lanes[i].squares;
  alignas(32) std::array<std::int32_t, kEiiBlockFrames * N> in;
  alignas(32) std::array<std::uint8_t, kEiiBlockFrames * N> out;
  for (std::size_t done = 0; done < frames;) {
    const std::size_t block = std::min(kEiiBlockFrames, frames - done);
    for (std::size_t i = 0; i < N; ++i) {
      const std::int16_t* from = lanes[i].in + done * Stride;
      for (std::size_t f = 0; f < block; ++f) in[f * N + i] = from[f * Stride] - bias;
    }
    for (std::size_t f = 0; f < block; ++f)
#pragma GCC unroll 8
      for (std::size_t i = 0; i < N; ++i) {
        out[f * N + i] = EncodeEiiPoint(entries, size, in[f * N + i], lowest, previous[i]);
        squares[i] += static_cast<std::int64_t>(previous[i]) * previous[i];
      }
    for (std::size_t i = 0; i < N; ++i) {
      std::uint8_t* to = lanes[i].out + done;
      for (std::size_t f = 0; f < block; ++f) to[f] = out[f * N + i];
    }
    done += block;
  }
  for (std::size_t i = 0; i < N; ++i) {
    lanes[i].in += frames * Stride;
    lanes[i].out += frames;
    lanes[i].previous = previous[i];
    lanes[i].squares = squares[i];
    lanes[i].left -= frames;
  }
}

template <std::size_t Stride>
void EncodeEiiLanesOfStride(const EiiCodeTable& table, EiiLane* lanes, std::size_t active, std::size_t frames) {
  switch (active) {
  case 1: EncodeEiiLanes<1, Stride>(table, lanes, frames); break;
  case 2: EncodeEiiLanes<2, Stride>(table, lanes, frames); break;
  case 3: EncodeEiiLanes<3, Stride>(table, lanes, frames); break;
  case 4: EncodeEiiLanes<4, Stride>(table, lanes, frames); break;
  case 5: EncodeEiiLanes<5, Stride>(table, lanes, frames); break;
  case 6: EncodeEiiLanes<6, Stride>(table, lanes, frames); break;
  case 7: EncodeEiiLanes<7, Stride>(table, lanes, frames); break;
  default: EncodeEiiLanes<8, Stride>(table, lanes, frames); break;
  }
}

// Every run encoded, up to eight at a time: a lane whose run ends takes the
// next one, so that the chains overlap whatever the runs' lengths.
void EncodeEiiRuns(const EiiCodeTable& table, std::span<const EiiLane> runs) {
  static_assert(kEiiLanes == 8);
  std::array<EiiLane, kEiiLanes> lanes{};
  std::size_t active = 0, next = 0;
  for (;;) {
    // The lanes still going first, then the next runs.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active; ++i)
      if (lanes[i].left > 0) {
        lanes[kept++] = lanes[i];
      } else {
        EncodeEiiTail(lanes[i]);
        if (lanes[i].squaresTo != nullptr) *lanes[i].squaresTo = lanes[i].squares;
      }
    active = kept;
    while (active < kEiiLanes && next < runs.size()) {
      if (runs[next].left > 0) lanes[active++] = runs[next];
      ++next;
    }
    if (active == 0) return;
    std::size_t frames = lanes[0].left;
    bool oneStride = true;
    for (std::size_t i = 1; i < active; ++i) {
      frames = std::min(frames, lanes[i].left);
      oneStride = oneStride && lanes[i].stride == lanes[0].stride;
    }
    if (oneStride && lanes[0].stride == 1) {
      EncodeEiiLanesOfStride<1>(table, lanes.data(), active, frames);
    } else if (oneStride && lanes[0].stride == 2) {
      EncodeEiiLanesOfStride<2>(table, lanes.data(), active, frames);
    } else {
      // Lanes of unlike strides, each on its own.
      for (std::size_t i = 0; i < active; ++i) {
        EiiLane& lane = lanes[i];
        for (std::size_t f = 0; f < frames; ++f) {
          lane.out[f] = EncodeEiiPoint(table.entries.data(), static_cast<std::uint32_t>(table.entries.size()),
                                       lane.in[f * lane.stride] - static_cast<std::int32_t>(table.lowest),
                                       table.lowest, lane.previous);
          lane.squares += static_cast<std::int64_t>(lane.previous) * lane.previous;
        }
        lane.in += frames * lane.stride;
        lane.out += frames;
        lane.left -= frames;
      }
    }
  }
}

// WriteEiiSampleMemory but for the codes, which EncodeEiiRuns then makes,
// and the zeros between them: the caller's memory holds zeros already.
ResultRecord LayEiiSampleRuns(CallContext& ctx, const WavRecordList& wavs, const BankRecord& bank,
                              std::span<std::uint8_t> memory, std::vector<std::vector<std::uint8_t>>* data,
                              EiiSampleRuns* laid) {
  std::vector<EiiWavPart> parts(wavs.size());
  std::int64_t needed = 0;
  for (std::size_t i = 0; i < wavs.size(); ++i) {
    std::vector<std::uint8_t>* made = data != nullptr && i < data->size() ? &(*data)[i] : nullptr;
    ResultRecord r = LoadEiiWavPart(ctx, wavs[i], bank, &parts[i], made);
    if (!r.ok()) return r;
    needed += parts[i].Bytes();
  }
  // Checked before any byte is placed: the samples must end below the top
  // of the bank's memory.
  if (needed > static_cast<std::int64_t>(memory.size()))
    return MakeResult(kEiiCodeSampleMemoryFull, 'E',
                      Format("Emulator II bank %s can not be created. Its samples need %lld bytes, but only %lld "
                             "bytes of sample memory are free.",
                             bank.name.c_str(), static_cast<long long>(needed),
                             static_cast<long long>(memory.size())));
  // Each part's points decoded once through the bounded reader; each
  // channel of each part is its own run of codes from a decoder at 0,
  // placed after the lead pads.
  laid->points.resize(parts.size());
  std::size_t at = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    EiiWavPart& part = parts[k];
    std::vector<std::int16_t>& points = laid->points[k];
    const auto channels = static_cast<std::size_t>(part.record.channels);
    const std::size_t frames = part.data.size() / (2 * channels);
    points.resize(frames * channels);
    ByteReader(part.data).GetLeI16s(0, std::span<std::int16_t>(points));
    std::vector<std::uint8_t>().swap(part.data);
    laid->parts.push_back({part.record.path, part.record.sampleRate, static_cast<std::uint32_t>(frames), laid->runs.size(), channels});
    for (std::size_t c = 0; c < channels; ++c) {
      at += static_cast<std::size_t>(std::max(part.lead, 0));
      laid->runs.push_back({points.data() + c, channels, frames, memory.data() + at, 0,
                            static_cast<std::size_t>(std::max(part.heardTail, 0)), 0, nullptr});
      at += frames + static_cast<std::size_t>(std::max(part.tail, 0));
    }
  }
  // Sized once the runs are all laid: each run points at its own sum.
  laid->squares.assign(laid->runs.size(), 0);
  for (std::size_t k = 0; k < laid->runs.size(); ++k) laid->runs[k].squaresTo = &laid->squares[k];
  return InitResultRecord();
}

} // namespace

ResultRecord WriteEiiSampleMemory(CallContext& ctx, const WavRecordList& wavs, const BankRecord* bank,
                                  std::span<std::uint8_t> memory, std::vector<std::vector<std::uint8_t>>* data) {
  if (bank == nullptr) return InitResultRecord();
  EiiSampleRuns laid;
  ResultRecord r = LayEiiSampleRuns(ctx, wavs, *bank, memory, data, &laid);
  // Cleared only once the samples are known to fit: a failure leaves the memory as it was.
  if (r.ok()) std::fill(memory.begin(), memory.end(), std::uint8_t{0});
  // Each code waits on the decoder's value of the one before: runs are
  // encoded side by side, so that their chains overlap.
  if (r.ok()) EncodeEiiRuns(PackedCodes51(), laid.runs);
  return r;
}

struct EiiBankImages::Drafts {
  std::deque<std::vector<std::uint8_t>> images;
  std::deque<EiiSampleRuns> laid;
};

EiiBankImages::EiiBankImages() : drafts_(std::make_unique<Drafts>()) {}
EiiBankImages::~EiiBankImages() = default;

ResultRecord EiiBankImages::Add(CallContext& ctx, const BankRecord& bank, const WavRecordList& wavs,
                                std::vector<std::vector<std::uint8_t>>* data) {
  const std::int32_t end = bank.sampleParameterAddress;
  if (end < kEiiHeaderSize || end > kEiiHighestOffset)
    return MakeResult(kEiiCodeEncodedTooLong, 'E',
                      Format("Emulator II bank %s can not be created. Its parameters need %d bytes, but only %d "
                             "bytes are reserved for them.",
                             bank.name.c_str(), end, kEiiHighestOffset));
  // Fresh zeros: the parameters are written before the samples' area, which stays as it is between the runs.
  std::vector<std::uint8_t> memory(static_cast<std::size_t>(kEiiHighestOffset), 0);
  std::int32_t length = 0;
  EiiSampleRuns laid;
  ResultRecord r = TranslateBankToEii(ctx, &bank, std::span(memory).first(static_cast<std::size_t>(end)), &length);
  if (r.ok())
    r = LayEiiSampleRuns(ctx, wavs, bank, std::span(memory).subspan(static_cast<std::size_t>(end)), data, &laid);
  if (!r.ok()) return r;
  // The runs point into the image's memory and the points, whose buffers
  // stay where they are as both move into the drafts.
  drafts_->images.push_back(std::move(memory));
  drafts_->laid.push_back(std::move(laid));
  return r;
}

std::size_t EiiBankImages::Count() const { return drafts_->images.size(); }

void EiiBankImages::Encode(std::vector<WrittenCodes>* written) {
  std::vector<EiiLane> runs;
  for (const EiiSampleRuns& laid : drafts_->laid) runs.insert(runs.end(), laid.runs.begin(), laid.runs.end());
  EncodeEiiRuns(PackedCodes51(), runs);
  if (written != nullptr)
    for (const EiiSampleRuns& laid : drafts_->laid)
      for (const EiiSampleRuns::Part& part : laid.parts) {
        WrittenCodes& codes = written->emplace_back();
        codes.path = part.path, codes.rate = part.rate, codes.frames = part.frames;
        codes.squares.assign(laid.squares.begin() + static_cast<std::ptrdiff_t>(part.firstRun),
                             laid.squares.begin() + static_cast<std::ptrdiff_t>(part.firstRun + part.channels));
      }
  drafts_->laid.clear();
}

std::vector<std::uint8_t> EiiBankImages::Take(std::size_t i) { return std::move(drafts_->images[i]); }

void EiiBankImages::Clear() { drafts_->images.clear(), drafts_->laid.clear(); }

ResultRecord BuildEiiBankImage(CallContext& ctx, const BankRecord& bank, const WavRecordList& wavs,
                               std::vector<std::uint8_t>* image, std::vector<std::vector<std::uint8_t>>* data) {
  EiiBankImages images;
  ResultRecord r = images.Add(ctx, bank, wavs, data);
  if (!r.ok()) return r;
  images.Encode();
  if (image != nullptr) *image = images.Take(0);
  return InitResultRecord();
}

} // namespace qorv
