#include "samplers/emax/bank_sample_writing.h"

#include <algorithm>

#include "catalogue/image_types.h"
#include "samplers/emax/bank_parameters.h"
#include "bank/sample_codecs.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/labels.h"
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

ResultRecord StreamSampleData(CallContext& ctx, const BankHeader& header, const BankSample& sample,
                              const WavFileRecord& wav, const SampleDataSink& sink) {
  const std::int64_t unit = header.samplerCode + 1;
  const std::int64_t points = static_cast<std::int64_t>(sample.end) - sample.start;
  const std::int64_t lead = std::clamp<std::int64_t>(sample.leadPoints, 0, points);
  const std::int64_t body = std::max<std::int64_t>(0, points - lead - sample.tailPoints);
  DeltaEncoder128 encoder;
  std::vector<std::uint8_t> words, block;
  std::int64_t position = unit * sample.start;
  // The sample's points are laid out once (lead, body, tail); the blocks
  // only cut that layout.
  for (std::int64_t first = 0; first < points; first += kPointBlock) {
    const std::int64_t last = std::min(points, first + kPointBlock); // exclusive
    block.assign(static_cast<std::size_t>(unit * (last - first)), 0);
    const std::int64_t bodyFirst = std::max(first, lead);
    const std::int64_t bodyLast = std::min(last, lead + body);
    if (bodyLast > bodyFirst) {
      const std::int64_t count = bodyLast - bodyFirst;
      const std::int64_t from = bodyFirst - lead;
      const std::size_t at = static_cast<std::size_t>(unit * (bodyFirst - first));
      // Emax II points are the WAV's own 16-bit little-endian words: they are
      // read into their place; Emax-I points are delta codes of them.
      if (unit != 2) words.assign(static_cast<std::size_t>(2 * count), 0);
      const std::span<std::uint8_t> into =
          unit == 2 ? std::span<std::uint8_t>(block).subspan(at, static_cast<std::size_t>(2 * count))
                    : std::span<std::uint8_t>(words);
      ResultRecord r = ReadWavFrames(ctx, nullptr, nullptr, wav, 0, static_cast<std::int32_t>(2 * from),
                                     static_cast<std::int32_t>(2 * (from + count) - 1), -1, into);
      if (!r.ok()) return r;
      if (unit != 2) {
        ByteReader in(words);
        ByteWriter out(block);
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
          out.PutU8(at + i, encoder.Encode(in.GetLeI16(2 * i)));
      }
    }
    ResultRecord r = sink(position, block);
    if (!r.ok()) return r;
    position += static_cast<std::int64_t>(block.size());
  }
  return InitResultRecord();
}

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
                          const std::string& sePath, const SampleDataSink& sink) {
  if (sample.romFlag != 1) return MakeResult(625, 'F', "SE data can only be created for SE sample areas.");
  std::vector<std::uint8_t> source;
  ResultRecord r = ReadSourceFile(ctx, sePath, static_cast<std::int64_t>(sample.end) - sample.start, &source);
  if (!r.ok()) return r;
  const std::vector<std::uint8_t> bytes = ComposeSeBytes(header.samplerCode, source);
  if (bytes.empty()) return r;
  const std::int64_t f = header.samplerCode + 1;
  return sink(f * sample.start, bytes);
}

} // namespace

ResultRecord WriteBankSampleData(CallContext& ctx, const BankRecord& bank, ImageType imageType,
                                 const WavRecordList& wavs, const std::string& sePath, const SampleDataSink& sink) {
  const std::int64_t memory = static_cast<std::int64_t>(bank.sampleDataEnd) - kParameterBlockSize;
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::clamp<std::int64_t>(memory, 0, kClearBlock)), 0);
  for (std::int64_t at = 0; at < memory; at += kClearBlock) {
    const std::int64_t n = std::min(kClearBlock, memory - at);
    ResultRecord r = sink(at, std::span<const std::uint8_t>(zeros).first(static_cast<std::size_t>(n)));
    if (!r.ok()) return r;
  }
  // One lookup table of the WAV files for all samples.
  WavRecordList list = wavs;
  const WavPathIndex byPath(list);
  for (int n = 1; n <= bank.sampleCount; ++n) {
    const BankSample* s = FindSampleByNumber(bank.samples, n);
    if (s == nullptr)
      return MakeResult(604, 'F', Format("Inconsistency in bank %s. Sample %d not found.", bank.name.c_str(), n));
    if (s->romFlag == 1) {
      if (!IsEmaxBankFileType(imageType)) return RefuseImageType(ctx, true);
      ResultRecord r = WriteSeBytes(ctx, bank, *s, sePath, sink);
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
    ResultRecord r = StreamSampleData(ctx, bank, *s, *wav, sink);
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

ResultRecord WriteBankSampleData(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                 const WavRecordList& wavs, const std::string& sePath) {
  return WriteBankSampleData(ctx, bank, location.imageType, wavs, sePath, LocationSink(ctx, location));
}

ResultRecord WriteSeData(CallContext& ctx, BankHeader header, LocationRecord location, BankSample sample,
                         const std::string& sePath) {
  if (!IsEmaxBankFileType(location.imageType))
    return RefuseImageType(ctx, true);
  return WriteSeBytes(ctx, header, sample, sePath, LocationSink(ctx, location));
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
