#include "samplers/emax/bank_sample_writing.h"

#include <algorithm>

#include "catalogue/image_types.h"
#include "samplers/emax/bank_parameters.h"
#include "bank/sample_codecs.h"
#include "bank/sample_location.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "wav/wav_frames.h"

namespace qorv {

namespace {

constexpr std::int64_t kClearBlock = 0x80000;
constexpr std::int64_t kPointBlock = 0x40000;

// SE and sequence data go only into bank files: 624 for SE data, 621 for sequences.
ResultRecord RefuseImageType(CallContext& ctx, bool se) {
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx, kImageTypeEmaxIBank, kMediumName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily,
                                     kFirstFamilyVariant, label);
  if (!r.ok()) return r;
  label += " file";
  if (se) return MakeResult(624, 'F', Format("SE data can only be created for %ss.", label.c_str()));
  return MakeResult(621, 'F', Format("Sequence data can only be created for %ss.", label.c_str()));
}

ResultRecord ReadSourceFile(CallContext& ctx, const std::string& path, std::int64_t count,
                            std::vector<std::uint8_t>* out) {
  out->assign(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), 0);
  if (count <= 0) return InitResultRecord();
  return ReadFileRange(ctx, kImageTypeNone, path, nullptr, 0, static_cast<std::uint64_t>(count - 1), *out);
}

} // namespace

std::vector<std::uint8_t> ComposeSeBytes(int samplerCode, std::span<const std::uint8_t> source) {
  if (samplerCode == kSamplerCodeEmaxI) return std::vector<std::uint8_t>(source.begin(), source.end());
  std::vector<std::uint8_t> out;
  out.reserve(2 * source.size());
  for (std::uint8_t b : source) out.push_back(0x05), out.push_back(b);
  return out;
}

namespace {

// Where the sample memory's bytes go: through a sink, or straight into
// bytes laid out in memory from `offset` on, where a write behind the end
// leaves zeros before it.
class SampleDestination {
public:
  explicit SampleDestination(const SampleDataSink& sink) : sink_(&sink) {}
  explicit SampleDestination(const SampleMemory& memory) : memory_(memory) {}
  ResultRecord Put(std::int64_t position, std::span<const std::uint8_t> bytes) const {
    if (sink_ != nullptr) return (*sink_)(position, bytes);
    const std::span<std::uint8_t> room = Room(position, bytes.size());
    std::copy(bytes.begin(), bytes.end(), room.begin());
    return InitResultRecord();
  }
  // `count` zero bytes from the position. What the memory gains is zero
  // already: it gains it only as the samples are laid down (and at Reach),
  // each block zeroed right before its points are written over it.
  ResultRecord Clear(std::int64_t position, std::span<const std::uint8_t> zeros) const {
    if (sink_ != nullptr) return (*sink_)(position, zeros);
    const std::size_t at = memory_.offset + static_cast<std::size_t>(position);
    const std::size_t held = memory_.bytes->size();
    if (at < held) std::fill_n(memory_.bytes->begin() + static_cast<std::ptrdiff_t>(at), std::min(held - at, zeros.size()), 0);
    return InitResultRecord();
  }
  // The memory reaches the position: zeros where nothing was laid down.
  void Reach(std::int64_t position) const { (void)Room(position, 0); }
  // The memory's bytes from the position, to be filled in place; empty
  // through a sink. Zeros where nothing was laid down.
  std::span<std::uint8_t> Room(std::int64_t position, std::size_t count) const {
    return Grown(position, count, true);
  }
  // The same for a caller that writes every byte of it: only the memory
  // before it is zeroed where nothing was laid down.
  std::span<std::uint8_t> RoomToFill(std::int64_t position, std::size_t count) const {
    return Grown(position, count, false);
  }

private:
  std::span<std::uint8_t> Grown(std::int64_t position, std::size_t count, bool zeroed) const {
    if (sink_ != nullptr) return {};
    BankFileBytes& bytes = *memory_.bytes;
    const std::size_t at = memory_.offset + static_cast<std::size_t>(position);
    const std::size_t held = bytes.size();
    if (held < at + count) bytes.resize(at + count);
    const std::size_t zerosEnd = zeroed ? at + count : at;
    if (held < zerosEnd)
      std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(held), bytes.begin() + static_cast<std::ptrdiff_t>(zerosEnd), 0);
    return std::span<std::uint8_t>(bytes).subspan(at, count);
  }

  const SampleDataSink* sink_ = nullptr;
  SampleMemory memory_{};
};

// The points of one sample, in blocks; in memory each block is made in its
// place. `chunk`, when given, is the WAV's data chunk made in memory: the
// points are taken from it, the file is not read.
ResultRecord StreamSample(CallContext& ctx, const BankHeader& header, const BankSample& sample,
                          const WavFileRecord& wav, const SampleDestination& destination,
                          const std::vector<std::uint8_t>* chunk = nullptr) {
  const std::int64_t unit = header.samplerCode + 1;
  const std::int64_t points = static_cast<std::int64_t>(sample.end) - sample.start;
  const std::int64_t lead = std::clamp<std::int64_t>(sample.leadPoints, 0, points);
  const std::int64_t body = std::max<std::int64_t>(0, points - lead - sample.tailPoints);
  DeltaEncoder128 encoder;
  std::int32_t silence = 0; // the decoder's value over the tail
  const std::int64_t tail = points - lead - body;
  const std::int64_t heardTail = unit == 2 ? 0 : tail - std::min(tail, GuardTailWords(ctx, kSamplerEmaxI, sample));
  std::vector<std::uint8_t> words, own;
  std::int64_t position = unit * sample.start;
  // The sample's points are laid out once (lead, body, tail); the blocks
  // only cut that layout.
  for (std::int64_t first = 0; first < points; first += kPointBlock) {
    const std::int64_t last = std::min(points, first + kPointBlock); // exclusive
    const auto length = static_cast<std::size_t>(unit * (last - first));
    std::span<std::uint8_t> block = destination.Room(position, length);
    const bool inPlace = !block.empty();
    if (!inPlace) {
      own.resize(length);
      block = own;
    }
    const std::int64_t bodyFirst = std::max(first, lead);
    const std::int64_t bodyLast = std::min(last, lead + body);
    // Zeros outside the sound; the sound's own bytes are all written below.
    const std::size_t soundFrom = static_cast<std::size_t>(unit * (std::max(bodyFirst, first) - first));
    const std::size_t soundTo = bodyLast > bodyFirst ? static_cast<std::size_t>(unit * (bodyLast - first)) : soundFrom;
    std::fill(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(soundFrom), 0);
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(soundTo), block.end(), 0);
    if (bodyLast > bodyFirst) {
      const std::int64_t count = bodyLast - bodyFirst;
      const std::int64_t from = bodyFirst - lead;
      const std::size_t at = soundFrom;
      // Emax II points are the WAV's own 16-bit little-endian words: they are
      // read into their place; Emax-I points are delta codes of them.
      if (unit != 2) words.assign(static_cast<std::size_t>(2 * count), 0);
      const std::span<std::uint8_t> into =
          unit == 2 ? block.subspan(at, static_cast<std::size_t>(2 * count)) : std::span<std::uint8_t>(words);
      if (chunk != nullptr) {
        // The caller checked that the chunk holds the whole sound.
        const auto first = static_cast<std::ptrdiff_t>(2 * from);
        std::copy(chunk->begin() + first, chunk->begin() + first + static_cast<std::ptrdiff_t>(into.size()), into.begin());
      } else {
        ResultRecord r = ReadWavFrames(ctx, nullptr, nullptr, wav, 0, static_cast<std::int32_t>(2 * from),
                                       static_cast<std::int32_t>(2 * (from + count) - 1), -1, into);
        if (!r.ok()) return r;
      }
      if (unit != 2) {
        ByteReader in(words);
        ByteWriter out(block);
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
          out.PutU8(at + i, encoder.Encode(in.GetLeI16(2 * i)));
      }
    }
    // An Emax-I code of 0 holds the decoder's value (less its leak): the
    // words after the sound that the sampler plays (those before the guard
    // words its readers take for the tail) are codes back to silence, else
    // a sound that ends loud plays on over them as a fading step.
    if (unit != 2) {
      ByteWriter out(block);
      for (std::int64_t i = std::max(first, lead + body); i < std::min(last, lead + body + heardTail); ++i) {
        if (i == lead + body) silence = encoder.value();
        const std::uint8_t code = DeltaCodeTowardSilence128(silence);
        silence = DecodeDeltaByte128(0, silence, code);
        out.PutU8(static_cast<std::size_t>(i - first), code);
      }
    }
    if (!inPlace) {
      ResultRecord r = destination.Put(position, block);
      if (!r.ok()) return r;
    }
    position += static_cast<std::int64_t>(length);
  }
  return InitResultRecord();
}

} // namespace

ResultRecord StreamSampleData(CallContext& ctx, const BankHeader& header, const BankSample& sample,
                              const WavFileRecord& wav, const SampleDataSink& sink) {
  return StreamSample(ctx, header, sample, wav, SampleDestination(sink));
}

namespace {

// A sample whose WAV file is only planned, in memory: Emax II points are the
// data's own words, made straight where they go between the zeros; Emax-I
// points are delta codes, of the data made into `scratch` (kept from sample
// to sample).
ResultRecord MakeSample(CallContext& ctx, const BankHeader& header, const BankSample& sample, const WavFileRecord& wav,
                        const SampleDestination& destination, const PlannedWavFiles& planned,
                        std::vector<std::uint8_t>& scratch) {
  WavFileRecord made = wav;
  if (header.samplerCode + 1 != 2) {
    scratch.resize(static_cast<std::size_t>(GetWavDataLength(wav)));
    ResultRecord r = planned.MakeDataInto(ctx, made, scratch);
    if (!r.ok()) return r;
    return StreamSample(ctx, header, sample, wav, destination, &scratch);
  }
  const std::int64_t points = static_cast<std::int64_t>(sample.end) - sample.start;
  const std::int64_t lead = std::clamp<std::int64_t>(sample.leadPoints, 0, points);
  const std::int64_t body = std::max<std::int64_t>(0, points - lead - sample.tailPoints);
  // Lead, sound and tail cover the room: the plan fills the sound's room whole or fails.
  const std::span<std::uint8_t> room =
      destination.RoomToFill(2 * static_cast<std::int64_t>(sample.start), static_cast<std::size_t>(2 * points));
  std::fill(room.begin(), room.begin() + 2 * lead, 0);
  std::fill(room.begin() + 2 * (lead + body), room.end(), 0);
  return planned.MakeDataInto(ctx, made, room.subspan(static_cast<std::size_t>(2 * lead), static_cast<std::size_t>(2 * body)));
}

} // namespace

namespace {

// The sink of a bank's location: the positions count from the sample memory.
SampleDataSink LocationSink(CallContext& ctx, const LocationRecord& location) {
  return [&ctx, &location](std::int64_t position, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return InitResultRecord();
    return WriteDataToLocation(ctx, location, static_cast<std::uint64_t>(position),
                               static_cast<std::uint64_t>(position) + bytes.size() - 1, bytes, "S");
  };
}

ResultRecord WriteSeBytes(CallContext& ctx, const BankHeader& header, const BankSample& sample,
                          const std::string& sePath, const SampleDestination& destination) {
  if (sample.romFlag != 1) return MakeResult(625, 'F', "SE data can only be created for SE sample areas.");
  std::vector<std::uint8_t> source;
  ResultRecord r = ReadSourceFile(ctx, sePath, static_cast<std::int64_t>(sample.end) - sample.start, &source);
  if (!r.ok()) return r;
  const std::vector<std::uint8_t> bytes = ComposeSeBytes(header.samplerCode, source);
  if (bytes.empty()) return r;
  const std::int64_t f = header.samplerCode + 1;
  return destination.Put(f * sample.start, bytes);
}

} // namespace

namespace {

ResultRecord WriteSampleMemory(CallContext& ctx, const BankRecord& bank, ImageType imageType, const WavRecordList& wavs,
                               const std::string& sePath, const SampleDestination& destination,
                               const PlannedWavFiles* planned = nullptr) {
  const std::int64_t memory = static_cast<std::int64_t>(bank.sampleDataEnd) - kParameterBlockSize;
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::clamp<std::int64_t>(memory, 0, kClearBlock)), 0);
  for (std::int64_t at = 0; at < memory; at += kClearBlock) {
    const std::int64_t n = std::min(kClearBlock, memory - at);
    ResultRecord r = destination.Clear(at, std::span<const std::uint8_t>(zeros).first(static_cast<std::size_t>(n)));
    if (!r.ok()) return r;
  }
  // One lookup table of the WAV files for all samples.
  WavRecordList list = wavs;
  const WavPathIndex byPath(list);
  std::vector<std::uint8_t> scratch;
  for (int n = 1; n <= bank.sampleCount; ++n) {
    const BankSample* s = FindSampleByNumber(bank.samples, n);
    if (s == nullptr)
      return MakeResult(604, 'F', Format("Inconsistency in bank %s. Sample %d not found.", bank.name.c_str(), n));
    if (s->romFlag == 1) {
      if (!IsEmaxBankFileType(imageType)) return RefuseImageType(ctx, true);
      ResultRecord r = WriteSeBytes(ctx, bank, *s, sePath, destination);
      if (!r.ok()) return r;
      continue;
    }
    const WavFileRecord* wav = byPath.Find(ctx, s->sourceText);
    if (wav == nullptr)
      return MakeResult(605, 'F', Format("Inconsistency in bank %s. Wav for sample %d not found.", bank.name.c_str(), n));
    const std::int64_t bytes = 2 * (static_cast<std::int64_t>(s->end) - s->start - s->leadPoints - s->tailPoints);
    if (wav->bitsPerSample != 16 || wav->channels != 1 || wav->sampleRate != s->rate ||
        static_cast<std::int64_t>(GetWavDataLength(*wav)) != bytes)
      return MakeResult(606, 'F', Format("Inconsistency: WAV %s does not correspond to sample %d in bank %s",
                                         wav->path.c_str(), n, bank.name.c_str()));
    ResultRecord r = planned != nullptr ? MakeSample(ctx, bank, *s, *wav, destination, *planned, scratch)
                                        : StreamSample(ctx, bank, *s, *wav, destination);
    if (!r.ok()) return r;
  }
  if (memory > 0) destination.Reach(memory);
  return InitResultRecord();
}

} // namespace

ResultRecord WriteBankSampleData(CallContext& ctx, const BankRecord& bank, ImageType imageType,
                                 const WavRecordList& wavs, const std::string& sePath, const SampleDataSink& sink) {
  return WriteSampleMemory(ctx, bank, imageType, wavs, sePath, SampleDestination(sink));
}

ResultRecord WriteBankSampleData(CallContext& ctx, const BankRecord& bank, ImageType imageType,
                                 const WavRecordList& wavs, const std::string& sePath, const SampleMemory& memory,
                                 const PlannedWavFiles* planned) {
  return WriteSampleMemory(ctx, bank, imageType, wavs, sePath, SampleDestination(memory), planned);
}

ResultRecord WriteBankSampleData(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                 const WavRecordList& wavs, const std::string& sePath) {
  return WriteBankSampleData(ctx, bank, location.imageType, wavs, sePath, LocationSink(ctx, location));
}

ResultRecord WriteSeData(CallContext& ctx, BankHeader header, LocationRecord location, BankSample sample,
                         const std::string& sePath) {
  if (!IsEmaxBankFileType(location.imageType))
    return RefuseImageType(ctx, true);
  const SampleDataSink sink = LocationSink(ctx, location);
  return WriteSeBytes(ctx, header, sample, sePath, SampleDestination(sink));
}

ResultRecord WriteSequenceData(CallContext& ctx, const BankHeader& header, ImageType imageType,
                               const std::string& sequencePath, const SampleDataSink& sink) {
  if (!IsEmaxBankFileType(imageType))
    return RefuseImageType(ctx, false);
  if (header.sequenceDataSize <= 0) return InitResultRecord();
  const std::int64_t count = header.samplerCode == kSamplerCodeEmaxI ? header.sequenceDataSize : header.sequenceDataSize / 2;
  std::vector<std::uint8_t> source;
  ResultRecord r = ReadSourceFile(ctx, sequencePath, count, &source);
  if (!r.ok()) return r;
  const std::vector<std::uint8_t> bytes = ComposeSeBytes(header.samplerCode, source);
  if (bytes.empty()) return r;
  return sink(static_cast<std::int64_t>(header.sampleDataEnd) - kParameterBlockSize, bytes);
}

ResultRecord WriteSequenceData(CallContext& ctx, BankHeader header, LocationRecord location,
                               const std::string& sequencePath) {
  return WriteSequenceData(ctx, header, location.imageType, sequencePath, LocationSink(ctx, location));
}

} // namespace qorv
