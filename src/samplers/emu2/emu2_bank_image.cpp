#include "samplers/emu2/emu2_bank_image.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "bank/sample_codecs.h"
#include "bank/sample_limits.h"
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
  std::int64_t Bytes() const {
    const std::int64_t frames = record.channels > 0 ? static_cast<std::int64_t>(data.size()) / (2 * record.channels) : 0;
    return static_cast<std::int64_t>(record.channels) * (lead + frames + tail);
  }
};

ResultRecord LoadEiiWavPart(CallContext& ctx, const WavFileRecord& wav, const BankRecord& bank, EiiWavPart* part) {
  part->record = wav;
  const std::string label = WavLabel(ctx);
  const auto found = std::find_if(bank.samples.begin(), bank.samples.end(),
                                  [&](const BankSample& s) { return plat::CompareNamesIgnoringCase(s.sourceText, wav.path) == 0; });
  if (found != bank.samples.end()) {
    part->lead = found->leadPoints;
    part->tail = found->tailPoints;
  } else {
    part->lead = 2, part->tail = 0;
    (void)EvaluateSample(ctx, kSamplerEmulatorII, 0, &part->lead, &part->tail);
  }
  ResultRecord r = ReadWavFile(ctx, 1, part->record);
  if (!r.ok() || part->record.channels < 1 || part->record.bitsPerSample != 16 ||
      part->record.dataEnd < part->record.dataStart)
    return MakeResult(589, 'E',
                      Format("Problem opening %s %s %s. Error is %u.%s", label.c_str(), wav.name.c_str(),
                             wav.path.c_str(), 13u, r.ok() ? "" : (" " + r.text).c_str()));
  part->data.assign(static_cast<std::size_t>(part->record.dataEnd - part->record.dataStart + 1), 0);
  std::uint64_t got = 0;
  r = ReadFileRange(ctx, kImageTypeNone, wav.path, nullptr, part->record.dataStart, part->record.dataEnd, part->data, &got);
  if (!r.ok() || got != part->data.size())
    return MakeResult(591, 'E',
                      Format("Problem reading data from %s %s %s. Error is %u.%s", label.c_str(), wav.name.c_str(),
                             wav.path.c_str(), 38u, r.ok() ? "" : (" " + r.text).c_str()));
  return InitResultRecord();
}

// One channel of a part as it is encoded: its points (the part's, decoded
// once), where its codes go, and the decoder's value, which starts at 0.
struct EiiLane {
  const std::int16_t* in = nullptr;
  std::size_t stride = 0; // points from one frame to the next
  std::size_t left = 0;   // frames still to encode
  std::uint8_t* out = nullptr;
  std::int32_t previous = 0;
};

constexpr std::size_t kEiiLanes = 4;

// The code of a point after the decoder's value `previous`, which moves on:
// the encoder's table looked up here, a call only past its ends. The
// decoder's value is not held to 16 bits.
inline std::uint8_t EncodeEiiPoint(const DeltaCodeLookup& codes, std::int32_t sample, std::int32_t& previous) {
  const std::int32_t leak = previous / 51;
  const std::int64_t entry = static_cast<std::int64_t>(sample) - previous + leak - codes.lowest;
  if (entry < 0 || entry >= codes.size) [[unlikely]] {
    const DeltaCode code = EncodeDeltaByte51(0, previous, sample - previous);
    previous += code.step;
    return code.code;
  }
  previous += codes.steps[entry] - leak;
  return codes.codes[entry];
}

// `frames` frames of N lanes side by side, so that their decoder chains
// overlap; pointers and decoders' values stay in locals.
template <std::size_t N>
void EncodeEiiLanes(const DeltaCodeLookup& table, EiiLane* lanes, std::size_t frames) {
  // A copy of the table's fields: the codes stored may alias anything else,
  // a local not.
  const DeltaCodeLookup codes = table;
  std::array<const std::int16_t*, N> in{};
  std::array<std::size_t, N> stride{};
  std::array<std::uint8_t*, N> out{};
  std::array<std::int32_t, N> previous{};
  for (std::size_t i = 0; i < N; ++i)
    in[i] = lanes[i].in, stride[i] = lanes[i].stride, out[i] = lanes[i].out, previous[i] = lanes[i].previous;
  for (std::size_t f = 0; f < frames; ++f)
#pragma GCC unroll 4
    for (std::size_t i = 0; i < N; ++i) {
      out[i][f] = EncodeEiiPoint(codes, *in[i], previous[i]);
      in[i] += stride[i];
    }
  for (std::size_t i = 0; i < N; ++i) {
    lanes[i].in = in[i];
    lanes[i].out = out[i] + frames;
    lanes[i].previous = previous[i];
    lanes[i].left -= frames;
  }
}

// Every run encoded, up to four at a time: a lane whose run ends takes the
// next one, so that the chains overlap whatever the runs' lengths.
void EncodeEiiRuns(const DeltaCodeLookup& codes, std::span<const EiiLane> runs) {
  std::array<EiiLane, kEiiLanes> lanes{};
  std::size_t active = 0, next = 0;
  for (;;) {
    // The lanes still going first, then the next runs.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active; ++i)
      if (lanes[i].left > 0) lanes[kept++] = lanes[i];
    active = kept;
    while (active < kEiiLanes && next < runs.size()) {
      if (runs[next].left > 0) lanes[active++] = runs[next];
      ++next;
    }
    if (active == 0) return;
    std::size_t frames = lanes[0].left;
    for (std::size_t i = 1; i < active; ++i) frames = std::min(frames, lanes[i].left);
    switch (active) {
    case 1: EncodeEiiLanes<1>(codes, lanes.data(), frames); break;
    case 2: EncodeEiiLanes<2>(codes, lanes.data(), frames); break;
    case 3: EncodeEiiLanes<3>(codes, lanes.data(), frames); break;
    default: EncodeEiiLanes<4>(codes, lanes.data(), frames); break;
    }
  }
}

} // namespace

ResultRecord WriteEiiSampleMemory(CallContext& ctx, const WavRecordList& wavs, const BankRecord* bank,
                                  std::span<std::uint8_t> memory) {
  if (bank == nullptr) return InitResultRecord();
  std::vector<EiiWavPart> parts(wavs.size());
  std::int64_t needed = 0;
  for (std::size_t i = 0; i < wavs.size(); ++i) {
    ResultRecord r = LoadEiiWavPart(ctx, wavs[i], *bank, &parts[i]);
    if (!r.ok()) return r;
    needed += parts[i].Bytes();
  }
  // Checked before any byte is placed: the samples must end below the top
  // of the bank's memory.
  if (needed > static_cast<std::int64_t>(memory.size()))
    return MakeResult(kEiiCodeSampleMemoryFull, 'E',
                      Format("Emulator II bank %s can not be created. Its samples need %lld bytes, but only %lld "
                             "bytes of sample memory are free.",
                             bank->name.c_str(), static_cast<long long>(needed),
                             static_cast<long long>(memory.size())));
  std::fill(memory.begin(), memory.end(), std::uint8_t{0});
  // Each part's points decoded once through the bounded reader; each
  // channel of each part is its own run of codes from a decoder at 0,
  // placed after the lead pads.
  std::vector<std::vector<std::int16_t>> points(parts.size());
  std::vector<EiiLane> runs;
  std::size_t at = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    EiiWavPart& part = parts[k];
    const auto channels = static_cast<std::size_t>(part.record.channels);
    const std::size_t frames = part.data.size() / (2 * channels);
    points[k].resize(frames * channels);
    ByteReader(part.data).GetLeI16s(0, std::span<std::int16_t>(points[k]));
    std::vector<std::uint8_t>().swap(part.data);
    for (std::size_t c = 0; c < channels; ++c) {
      at += static_cast<std::size_t>(std::max(part.lead, 0));
      runs.push_back({points[k].data() + c, channels, frames, memory.data() + at, 0});
      at += frames + static_cast<std::size_t>(std::max(part.tail, 0));
    }
  }
  // Each code waits on the decoder's value of the one before: runs are
  // encoded side by side, so that their chains overlap.
  EncodeEiiRuns(DeltaCodeLookup51(), runs);
  return InitResultRecord();
}

ResultRecord BuildEiiBankImage(CallContext& ctx, const BankRecord& bank, const WavRecordList& wavs,
                               std::vector<std::uint8_t>* image) {
  const std::int32_t end = bank.sampleParameterAddress;
  if (end < kEiiHeaderSize || end > kEiiHighestOffset)
    return MakeResult(kEiiCodeEncodedTooLong, 'E',
                      Format("Emulator II bank %s can not be created. Its parameters need %d bytes, but only %d "
                             "bytes are reserved for them.",
                             bank.name.c_str(), end, kEiiHighestOffset));
  std::vector<std::uint8_t> memory(static_cast<std::size_t>(kEiiHighestOffset), 0);
  std::int32_t length = 0;
  ResultRecord r = TranslateBankToEii(ctx, &bank, std::span(memory).first(static_cast<std::size_t>(end)), &length);
  if (r.ok()) r = WriteEiiSampleMemory(ctx, wavs, &bank, std::span(memory).subspan(static_cast<std::size_t>(end)));
  if (!r.ok()) return r;
  if (image != nullptr) *image = std::move(memory);
  return InitResultRecord();
}

} // namespace qorv
