/*
 * Fetches the sample of one layer of a key, or of both, and writes it as a mono or stereo WAV
 * file. DownloadKeySampleToWav first checks that the sampler still matches the record it was
 * given, since addresses and lengths come from that record. It then receives, unpacks and measures
 * layer by layer into LayerData, and WriteKeyLayersAsWav turns those layers into loops, trimmed
 * channels and the file. On the Emulator II one open port serves the check and the samples; for
 * the Emax family it is closed after the check.
 */
#include "link/key_unload.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "bank/sample_codecs.h"
#include "bank/sample_location.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "link/link_model.h"
#include "link/sample_dump_wire.h"
#include "link/sample_dumps.h"
#include "link/sampler_check.h"
#include "ports/link_port.h"
#include "records/bank_record.h"
#include "samplers/emu2/emu2_link.h"
#include "wav/wav_file.h"
#include "wav/wav_loops.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

// Extra room, in points, for a sample that runs on past its reported length.
constexpr std::int64_t kTwoMegaPoints = 2097152;

} // namespace

// Flattens the record into bare numbers known by position alone. FillSampleFromLinkEntry takes
// them in this order, so moving a word here changes what it reads.
std::array<std::int32_t, 19> KeySampleWords(const SamplerKeySample& s) {
  return {s.sampleLength,         s.sampleRate,      s.sustainLoopOn,   s.releaseLoopOn,
          s.backwardPlay,         s.forwardBackwardLoop, s.truncated,   s.truncationStart,
          s.truncatedLength,      s.sampleStart,     s.sharingVoiceCount, s.sustainLoop[0],
          s.sustainLoop[1],       s.releaseLoop[0],  s.releaseLoop[1],  s.truncatedSustainLoop[0],
          s.truncatedSustainLoop[1], s.truncatedReleaseLoop[0], s.truncatedReleaseLoop[1]};
}

namespace {

// One layer on its way from the link to the file: points is the length the record gives, extended
// that length plus the room for further points, head and tail the points to cut from pcm at either
// edge, two bytes apiece.
struct LayerData {
  BankSample body;
  std::int64_t points = 0;
  std::int64_t extended = 0;
  std::vector<std::uint8_t> pcm; // 16-bit little-endian
  int head = 0;
  int tail = 0;
};

// Bytes that the given points take on the wire. RS422 packs the bits and rounds up: 1001 points of
// 12 bits are 12012 bits, or 1502 bytes. MIDI takes whole bytes per point, 2 for 12 bits, 3 for 16
// and 1 otherwise, so the same 1001 points take 2002.
std::int64_t ReceivedBytes(int medium, int bits, std::int64_t points) {
  if (medium == kPortMediumRs422) return (points * bits + 7) / 8;
  return points * (bits == 12 ? 2 : bits == 16 ? 3 : 1);
}

// The received layers as one WAV file: the loops from the looping layer, the edges cut, the channels equal in length.
ResultRecord WriteKeyLayersAsWav(CallContext& ctx, const KeySampleUnload& u, const SamplerKeyRecord& key,
                                 std::array<LayerData, 2>& layers, int first, int last, int loopLayer, SamplerType samplerType,
                                 int truncated) {
  ResultRecord r = InitResultRecord();
  LayerData& loops = layers[static_cast<std::size_t>(loopLayer)];
  const SamplerKeySample& loopSample = key.samples[static_cast<std::size_t>(loopLayer)];
  SampleEdgeShifts shifts;
  if (truncated == 1) {
    r = GetSampleEdgeShifts(ctx, 1, samplerType, nullptr, loops.head, loops.tail, loops.body,
                            static_cast<std::uint32_t>(loopSample.sampleStart),
                            static_cast<std::uint32_t>(loopSample.sampleStart + loopSample.sampleLength), &shifts);
    if (r.code != 0) return r;
  }
  WavFileRecord wav;
  wav.id = 0;
  wav.name = u.file.location.name;
  wav.path = u.file.location.fullPath;
  wav.status = 1;
  wav.channels = last > first ? 2 : 1;
  wav.bitsPerSample = 16;
  wav.sampleRate = layers[static_cast<std::size_t>(first)].body.rate;
  const auto m = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
  int sustainUsed = 0, releaseUsed = 0;
  // Has to run before head and tail are replaced below: it takes the measured values, and reports
  // which loops went in, which decides the trims.
  r = SetWavLoopsFromBankSample(ctx,
                                {.writeLoops = u.writeLoops,
                                 .samplerType = u.linkSamplerType,
                                 .cut = truncated,
                                 .referenceStart = loopSample.sampleStart,
                                 .lead = loops.head,
                                 .trail = loops.tail,
                                 .startMargin = m(shifts.start),
                                 .endMargin = m(shifts.end),
                                 .firstLoopStartMargin = m(shifts.loopStart),
                                 .secondLoopStartMargin = m(shifts.loop2Start),
                                 .firstLoopEndMargin = m(shifts.loopEnd),
                                 .secondLoopEndMargin = m(shifts.loop2End)},
                                loops.body, &sustainUsed, &releaseUsed, wav);
  if (r.code != 0) return r;
  const int loopCount = sustainUsed + releaseUsed;
  if (truncated == 1) {
    // Cuts less from the start where loops in use need margin, by the larger one when both are
    // used. With start 40, loopStart 10 and loop2Start 25, the trim is 25 and the head 15; a
    // negative result becomes 0.
    const std::int32_t startTrim = sustainUsed && releaseUsed ? std::max(m(shifts.loopStart), m(shifts.loop2Start))
                                   : sustainUsed             ? m(shifts.loopStart)
                                   : releaseUsed             ? m(shifts.loop2Start)
                                                             : 0;
    const std::int32_t endTrim = sustainUsed && releaseUsed ? std::max(m(shifts.loopEnd), m(shifts.loop2End))
                                 : sustainUsed             ? m(shifts.loopEnd)
                                 : releaseUsed             ? m(shifts.loop2End)
                                                           : 0;
    // Both layers get the same cut, or the channels would no longer line up.
    for (int layer = first; layer <= last; ++layer) {
      layers[static_cast<std::size_t>(layer)].head = std::max(0, m(shifts.start) - startTrim);
      layers[static_cast<std::size_t>(layer)].tail = std::max(0, m(shifts.end) - endTrim);
    }
  }
  // Layers of unequal length make one file of the longer; the shorter channel ends in silence.
  std::int64_t frames = 0;
  for (int layer = first; layer <= last; ++layer) {
    LayerData& d = layers[static_cast<std::size_t>(layer)];
    const std::int64_t n = std::max<std::int64_t>(d.extended - d.head - d.tail, 0);
    std::vector<std::uint8_t> trimmed(static_cast<std::size_t>(n) * 2, 0);
    if (n > 0) std::memcpy(trimmed.data(), d.pcm.data() + static_cast<std::size_t>(d.head) * 2, trimmed.size());
    d.pcm = std::move(trimmed);
    frames = std::max(frames, n);
  }
  for (int layer = first; layer <= last; ++layer) layers[static_cast<std::size_t>(layer)].pcm.resize(static_cast<std::size_t>(frames) * 2, 0);
  const std::vector<std::uint8_t>& left = layers[static_cast<std::size_t>(first)].pcm;
  const std::span<const std::uint8_t> right =
      last > first ? std::span<const std::uint8_t>(layers[1].pcm) : std::span<const std::uint8_t>();
  r = WriteWavFile(ctx, wav, left, right, static_cast<std::uint32_t>(frames));
  if (r.code != 0) return r;
  // Set after the file is written, so a failed write leaves the 0 from the start of the download.
  if (u.loopsWritten != nullptr) *u.loopsWritten = loopCount > 0 ? 1 : 0;
  return r;
}

} // namespace

ResultRecord UnpackEmaxPacked12(CallContext& ctx, std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  ResultRecord r = Unpack12Bit(ctx, packed, out);
  if (r.code != 0 || packed.size() % 3 != 2) return r;
  // An odd point count ends in a group of two bytes: its one sample.
  const std::size_t at = packed.size() - 2;
  // 1502 packed bytes are 500 full groups and a rest of two: those groups gave samples 0 to 999,
  // so the last one is sample 1000, at byte 2000 of out.
  const std::size_t sample = packed.size() / 3 * 2;
  if ((sample + 1) * 2 > out.size()) return r;
  // Twelve bits move up to fill a 16-bit sample, 0x0ABC to 0xABC0.
  const int word = (ByteReader(packed).GetLe16(at) & 0x0FFF) << 4;
  ByteWriter(out).PutLe16(sample * 2, static_cast<std::uint32_t>(word));
  return r;
}

ResultRecord DownloadKeySampleToWav(CallContext& ctx, const PortSettings& settings, const SamplerStatus& status,
                                    const SamplerKeyRecord& key, const KeySampleUnload& u) {
  if (u.loopsWritten != nullptr) *u.loopsWritten = 0;
  // Two types are at work: linkSamplerType picks the protocol family, while status.samplerType
  // picks word size and coding.
  const int family = LinkModelOf(u.linkSamplerType).keyLinkFamily;
  const bool eii = family == kLinkFamilyEmuII;
  const std::string sampler = eii ? LinkFamilySamplerName(ctx, kLinkFamilyEmuII) : DumpSamplerName(ctx);
  const SamplerType samplerType = status.samplerType;
  const int truncated = eii ? u.truncatedPart : 0;
  PortRecord record;
  ClearPortRecord(ctx, record);
  auto close = [&](ResultRecord result) {
    (void)CloseLinkPort(ctx, family, u.medium, 0, settings, record); // the unload's outcome is what counts
    return result;
  };
  ResultRecord r = OpenLinkPort(ctx, family, u.medium, eii ? kOpenComputerControl : kOpenMidiSpeed, settings, record);
  if (r.code != 0) return close(r);
  // The parameter read takes 12 percent of the share on the Emulator II. Subtracting it, rather
  // than taking 88 percent, makes both parts add up to the share in spite of rounding.
  const int sampleShare = eii ? u.share - u.share * 120 / 1000 : u.share;
  std::vector<std::uint8_t> bankData;
  if (eii) {
    BankRecord bank;
    std::int32_t size = 0, second = 0;
    r = ReceiveEiiBankHeader(ctx, settings, record, bank, &size, &second);
    if (r.code == 0) {
      bankData.assign(static_cast<std::size_t>(std::max(size, 0)), 0);
      r = ReceiveEiiBankData(ctx, settings, record, {0, size, 0, u.progressOn, 1, u.share * 120 / 1000, u.level, u.step},
                             bankData.data());
    }
    if (r.code != 0) return close(r);
  }
  int change = 0;
  SamplerCheck check;
  check.linkFamily = family;
  check.medium = u.medium;
  check.layerSelection = u.layerSelection;
  // The check gets a pointer to the data, so they may be dropped only after it returns.
  check.bankData = eii ? &bankData : nullptr;
  check.level = u.level;
  check.step = u.step;
  r = CheckSamplerUnchanged(ctx, settings, record, check, status, key, &change);
  if (r.code != 0) return close(r);
  bankData.clear();
  // r says whether the check could run, change whether the sampler differs. Going on after a
  // change would fetch by outdated addresses and lengths.
  if (change != 0)
    return close(MakeResult(1056, 'E',
                            Format("Some changes have been applied on the %s. The bank information known by QORV does not correspond to the actual bank on the %s anymore.",
                                   sampler.c_str(), sampler.c_str())));
  if (!eii) (void)CloseLinkPort(ctx, family, u.medium, 0, settings, record); // every dump opens its own

  const int first = u.layerSelection == 1 ? 1 : 0;
  const int last = u.layerSelection == 0 ? 0 : 1;
  const LinkModel& model = LinkModelOf(samplerType);
  const int bits = model.sampleWordBits;
  const bool remainingMode = model.unloadsBeyondTwoMegaPoints && GetPortSetting(settings, 20) == 1;
  std::array<LayerData, 2> layers;
  int loopLayer = -1;
  for (int layer = first; layer <= last; ++layer) {
    LayerData& d = layers[static_cast<std::size_t>(layer)];
    const SamplerKeySample& s = key.samples[static_cast<std::size_t>(layer)];
    const auto words = KeySampleWords(s);
    r = FillSampleFromLinkEntry(ctx, words, 0, layer + 1, -1, samplerType, &d.body, truncated);
    if (r.code != 0) return close(r);
    // A sustain loop outranks a release loop, and among equals the lower layer wins: release in
    // layer 0 and sustain in layer 1 picks 1, sustain in both picks 0.
    if (d.body.sustainLoop == 1 && (loopLayer < 0 || layers[static_cast<std::size_t>(loopLayer)].body.sustainLoop != 1))
      loopLayer = layer;
    else if (d.body.releaseLoop == 1 && loopLayer < 0)
      loopLayer = layer;
    // A record without a sample can hold a length of -1, taken here as 0 points.
    d.points = std::max<std::int64_t>(truncated == 1 ? s.truncatedLength : s.sampleLength, 0);
    d.extended = d.points + (remainingMode ? kTwoMegaPoints : 0);
    std::int64_t receiveSize = ReceivedBytes(u.medium, bits, d.extended);
    const std::int64_t firstPart = ReceivedBytes(u.medium, bits, d.points);
    // 16-bit words over RS422 already have the layout of pcm and are copied without unpacking.
    const bool sameBuffer = model.sampleCoding == LinkSampleCoding::kWords16 && u.medium == kPortMediumRs422;
    std::vector<std::uint8_t> received(static_cast<std::size_t>(receiveSize), 0);
    int remaining = 0;
    if (eii) {
      const std::int32_t address = s.sampleStart + (truncated == 1 ? s.truncationStart : 0);
      r = ReceiveEiiBankData(ctx, settings, record,
                             {address, static_cast<std::int32_t>(receiveSize), 0, u.progressOn, last > first ? 2 : 1, sampleShare,
                              u.level, u.step},
                             received.data());
    } else {
      SampleDumpDownload q;
      q.samplerType = samplerType;
      q.medium = u.medium;
      q.dataFormat = samplerType + 1;
      q.channel = status.midiChannel;
      q.keyNumber = key.keyNumber;
      q.layer = layer;
      q.destination = received.data();
      q.destinationSize = static_cast<int>(receiveSize);
      // Marks where the regular part ends in the buffer; remaining then tells whether anything
      // came after it.
      q.firstPartSize = static_cast<int>(firstPart);
      q.remainingReceived = &remaining;
      q.progress = {.progressOn = u.progressOn, .progressLevel = u.level, .progressStep = u.step,
                    .progressShare = sampleShare};
      q.progressDivisor = last > first ? 2 : 1;
      r = DownloadSampleDump(ctx, settings, q);
    }
    if (r.code != 0) return close(r);
    if (remainingMode) {
      // The buffer was sized for the longest case. If nothing followed, it shrinks to the regular
      // part so that no empty points are decoded; otherwise the body's end moves out to cover the
      // added points.
      if (remaining == 0) {
        d.extended = d.points;
        receiveSize = firstPart;
        received.resize(static_cast<std::size_t>(receiveSize));
      } else {
        d.body.end += static_cast<std::int32_t>(kTwoMegaPoints);
      }
    }
    d.pcm.assign(static_cast<std::size_t>(d.extended) * 2 + 1, 0);
    if (sameBuffer) {
      std::memcpy(d.pcm.data(), received.data(), std::min(received.size(), d.pcm.size()));
    } else if (model.sampleCoding == LinkSampleCoding::kPacked12) {
      r = u.medium == kPortMediumRs422 ? UnpackEmaxPacked12(ctx, received, d.pcm) : UnpackSysex12(ctx, received, d.pcm);
    } else if (model.sampleCoding == LinkSampleCoding::kWords16) {
      r = UnpackSysex16(ctx, received, d.pcm);
    } else {
      r = DecodeDelta51Samples(ctx, received, d.pcm);
    }
    if (r.code != 0) return close(r);
    d.pcm.resize(static_cast<std::size_t>(d.extended) * 2);
    r = ComputeSampleOffsetsFromData(ctx, samplerType, d.body, d.pcm, 16, &d.head, &d.tail);
    if (r.code != 0) return close(r);
  }
  if (last > first) {
    // The smaller cut serves both layers: heads of 30 and 50 become 30, which keeps the channels
    // aligned and takes no more from either than was measured.
    const int head = std::min(layers[0].head, layers[1].head), tail = std::min(layers[0].tail, layers[1].tail);
    for (LayerData& d : layers) d.head = head, d.tail = tail;
  }
  if (eii) (void)CloseLinkPort(ctx, family, u.medium, 0, settings, record); // the data are in
  // Without loops the first layer still has to supply the body and edges that the writer reads.
  if (loopLayer < 0) loopLayer = first;
  return WriteKeyLayersAsWav(ctx, u, key, layers, first, last, loopLayer, samplerType, truncated);
}

} // namespace qorv
