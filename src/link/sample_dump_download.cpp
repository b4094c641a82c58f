/*
 * Receives sample and bank dumps from the sampler and hands them over in memory or as a bank file.
 * A request is sent first; after that each handshake acknowledges one packet and asks for the
 * next. Packets gather in a local buffer, and the caller's memory is written only when the dump
 * has not been stopped by a failure. The bank functions are layers on top of the sample download:
 * one fixes its parameters for a bank image, the other stores that image and converts it where the
 * target type differs.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "files/file_ops.h"
#include "link/link_model.h"
#include "link/preset_exchange.h"
#include "link/sample_dump_wire.h"
#include "link/sample_dumps.h"
#include "ports/link_port.h"
#include "ports/link_timing.h"
#include "ports/sysex.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "samplers/emax/emax_image_layouts.h"
#include "screen/progress.h"

namespace qorv {

namespace {

// Opens the wire, sets the timeout and asks for the dump; a failure is what the wire closes with.
ResultRecord OpenAndRequestDump(CallContext& ctx, DumpWire& wire, const PortSettings& settings,
                                const SampleDumpDownload& d, int channel, int* drain) {
  const std::string sampler = DumpSamplerName(ctx);
  const std::string bankSampler = LinkFamilySamplerName(ctx, kLinkFamilyEmax);
  const bool rs422 = d.medium == kPortMediumRs422;
  ResultRecord r = wire.Open(kOpenMidiSpeed);
  if (r.code != 0) return r;
  // A bank image is requested only after the sampler has reported its own type. The check uses
  // this reported type, not the type in `d`.
  if (d.dataFormat == kDumpBankImage) {
    SamplerStatus status;
    PresetExchangeLink link;
    link.linkFamily = kLinkFamilyEmax;
    link.medium = d.medium;
    r = ReadSamplerStatus(ctx, link, settings, wire.record(), *drain, status);
    if (r.code != 0) return r;
    *drain = 0;
    if (LinkModelOf(status.samplerType).bankTransfer != LinkBankTransfer::kEmaxBankFile)
      return MakeResult(1099, 'E',
                        Format("The connected sampler is not an %s sampler. Bank downloads are only possible on %s samplers.",
                               bankSampler.c_str(), bankSampler.c_str()));
  }
  // `drain` is 1 only for the first exchange after the RS422 port has been opened, so it is
  // cleared as soon as one exchange has used it.
  std::vector<std::uint8_t> answer;
  r = wire.Exchange(DumpTimeoutMessage(settings), 5, 2, *drain, &answer);
  *drain = 0;
  if (r.code != 0)
    return MakeResult(kDumpTimeoutNotSet, Format(kDumpTimeoutNotSetText, sampler.c_str(),
                                        r.code, r.text.c_str()));
  int status = 0;
  if ((r = CheckSysexResponse(ctx, answer.data(), 5, 0x18, 0x02, 0x38, 0, &status)).code != 0) return r;

  // Data bytes inside a system exclusive message must keep their top bit clear, hence the mask.
  const auto key = static_cast<std::uint8_t>(d.keyNumber & 0x7F);
  const auto layer = static_cast<std::uint8_t>(d.layer & 0x7F);
  // MIDI uses the request of the Sample Dump Standard, with key and layer in the place of the two
  // sample number bytes. The 21 byte answer is the dump header; its type is checked, but the
  // length it announces is not used.
  if (!rs422) {
    r = wire.Exchange({0xF0, 0x7E, static_cast<std::uint8_t>(channel), 0x03, key, layer, 0xF7}, 21, 2, 0, &answer);
    if (r.code == 0) r = CheckSysexResponse(ctx, answer.data(), 21, 0x7E, -1, 0x01, 0, &status);
    else r = MakeResult(kDumpDownloadRequestNotSent, Format(kDumpDownloadRequestNotSentText, r.code, r.text.c_str()));
    if (r.code != 0) return r;
  } else {
    std::vector<std::uint8_t> request;
    int answerSize = 10;
    if (d.dataFormat == kDumpBankImage) request = {0xF0, 0x18, 0x02, 0x09, 0xF7}, answerSize = 5;
    else request = {0xF0, 0x18, 0x02, static_cast<std::uint8_t>(d.dataFormat == kDumpEmaxIISamples ? 0x0A : 0x07), key, layer, 0xF7};
    int got = 0;
    // The answer's bytes are not judged: any answer of the length will do.
    r = wire.ExchangeBlock(request, answerSize, 2, 0, &answer, &got);
    if (r.code != 0)
      return MakeResult(kDumpDownloadRequestNotSent, Format(kDumpDownloadRequestNotSentText, r.code,
                                          r.text.c_str()));
    // The wait must come before the close. The port is then opened again with the external clock
    // for the packets, and `drain` is set once more because the port is fresh.
    const int speedDelay = GetPortSetting(settings, 24);
    if (speedDelay != 0) WaitMilliseconds(static_cast<std::uint32_t>(speedDelay));
    (void)wire.Close(InitResultRecord()); // the reopening tells whether the port is usable
    if ((r = wire.Open(kOpenExternalClock)).code != 0) return r;
    *drain = 1;
  }
  return r;
}

} // namespace

ResultRecord DownloadSampleDump(CallContext& ctx, const PortSettings& settings, const SampleDumpDownload& d) {
  const bool rs422 = d.medium == kPortMediumRs422;
  // A negative size counts as 0, which leaves no packets and a single round that sends one
  // handshake and expects no data.
  const int size = std::max(d.destinationSize, 0);
  const int packets = (size + kDumpPacketData - 1) / kDumpPacketData;
  // In this mode the sampler may or may not have more data after the first part. Only the exchange
  // that follows the first part shows which, so silence at that point is a normal end and not an
  // error.
  const bool remainingMode =
      LinkModelOf(d.samplerType).unloadsBeyondTwoMegaPoints && d.dataFormat != kDumpBankImage && GetPortSetting(settings, 20) == 1;
  const int firstPackets = remainingMode ? (std::max(d.firstPartSize, 0) + kDumpPacketData - 1) / kDumpPacketData : packets;
  int remaining = remainingMode ? 1 : 0;
  // The buffer is rounded up to whole packets because each packet is copied in full. With 120 data
  // bytes per packet, 250 bytes need 3 packets and a buffer of 360. The zero fill also stands in
  // for a second part that never comes.
  std::vector<std::uint8_t> received(static_cast<std::size_t>(packets) * kDumpPacketData, 0);
  const int channel = rs422 ? 0 : d.channel & 0x7F;
  int drain = rs422 ? 1 : 0;
  const ProgressPart& p = d.progress;
  const int divisor = d.progressDivisor;
  // Besides the switch, a divisor of 0 turns the progress steps off, which keeps the divisions by
  // it from being reached.
  const bool progress = p.progressOn != 0 && divisor != 0;
  if (progress) BeginProgressStep(ctx, p.progressLevel, p.progressStep + 1, firstPackets, p.progressShare / divisor);

  DumpWire wire(ctx, settings, d.medium);
  ResultRecord r = OpenAndRequestDump(ctx, wire, settings, d, channel, &drain);
  if (r.code != 0) return wire.Close(r);
  std::vector<std::uint8_t> answer;
  int status = 0;
  int number = 0, lastReceived = 0, perPacket = 0, total = 0, offset = 0;
  int lastHandshake = 0;
  bool ack = true, stopped = false;
  ResultRecord outcome = InitResultRecord();
  int deeperLevel = -1;
  // There is one round more than there are packets: round `index` acknowledges packet index - 1
  // and receives packet `index`. The last round only sends the final handshake and expects 0 bytes
  // back. With 3 packets that makes 4 successful rounds.
  for (int index = 0; index <= packets && !stopped;) {
    // The second progress level waits until the first packet beyond the first part has arrived, so
    // it does not appear for a sample that ends there.
    if (remainingMode && index == firstPackets + 1 && progress) {
      deeperLevel = p.progressLevel + 1;
      BeginProgressLevel(ctx, "UNLOADING REMAINING 2M SAMPLE POINTS", "The sample is longer than 2M sample points.",
                         "QORV is unloading the remaining 2M sample points...", 1, deeperLevel);
      ShowProgressLevel(ctx, deeperLevel);
      BeginProgressStep(ctx, deeperLevel, 0, packets - firstPackets, 1000 / divisor);
    }
    // Kept for the cancel message, since `number` may already have moved on when the dump stops.
    lastHandshake = number;
    const std::vector<std::uint8_t> handshake = {0xF0, 0x7E, static_cast<std::uint8_t>(channel),
                                                 static_cast<std::uint8_t>(ack ? 0x7F : 0x7E), static_cast<std::uint8_t>(number), 0xF7};
    const int expected = index < packets ? 127 : 0;
    r = wire.Exchange(handshake, expected, !rs422 && index > 0 ? 4 : 0, drain, &answer);
    if (r.code != 0) {
      if (remainingMode && index == firstPackets) {
        remaining = 0;
        break;
      }
      // The limit is compared before counting. With a setting of 3, four failures in a row are
      // retried and the fifth ends the dump. A good exchange resets `perPacket`, while `total`
      // grows over the whole dump.
      if (perPacket > GetPortSetting(settings, 2)) {
        outcome = MakeResult(1085, 'E', Format("Communication has been lost and re-handshake failed. Reason: (%d/%d) %d-%s",
                                               lastReceived, number, r.code, r.text.c_str()));
        stopped = true;
        break;
      }
      if (total > GetPortSetting(settings, 6)) {
        outcome = MakeResult(kDumpHandshakesExhausted, Format(kDumpHandshakesExhaustedText,
                                               lastReceived, number, r.code, r.text.c_str()));
        stopped = true;
        break;
      }
      ack = false;
      // An acknowledgement carries the number of the packet received, a refusal the number of the
      // packet wanted. If packet 4 was acknowledged and nothing came, the first retry asks for 5,
      // and later retries keep 5. At index 0 nothing has been received, so the number stays 0.
      if (perPacket == 0 && index > 0) number = (number + 1) % 128;
      ++perPacket, ++total;
      drain = 0;
      continue;
    }
    perPacket = 0;
    drain = 0;
    if (index < packets) {
      if (!IsDumpHandshake(answer, 0x02)) {
        if (remainingMode && index == firstPackets) {
          remaining = 0;
          break;
        }
        outcome = CheckSysexResponse(ctx, answer.data(), 127, 0x7E, -1, 0x02, 0, &status);
        stopped = true;
        break;
      }
      // After an acknowledgement the next packet is one further, with 127 followed by 0. After a
      // refusal `number` already names the awaited packet and must not move again.
      if (ack && index > 0) number = (number + 1) % 128;
      // A wrong checksum or number stops the dump at once; only failed exchanges are retried. The
      // number check matters because data are stored in order of arrival, not by packet number.
      if (DumpPacketChecksum(answer.data()) != answer[125]) {
        outcome = MakeResult(1083, 'E', "Received data is not reliable. Checksum failure.");
        stopped = true;
        break;
      }
      if (answer[4] != number) {
        outcome = MakeResult(1084, 'E', "Received data is not reliable. Wrong packet number.");
        stopped = true;
        break;
      }
      lastReceived = answer[4];
      std::memcpy(received.data() + offset, answer.data() + 5, kDumpPacketData);
      offset += kDumpPacketData;
      if (p.progressOn != 0) {
        if (deeperLevel >= 0) AdvanceProgress(ctx, 0, deeperLevel, 0, index - firstPackets);
        else AdvanceProgress(ctx, 0, p.progressLevel, p.progressStep + 1, index);
      }
    }
    ack = true;
    ++index;
  }
  // Reached without `stopped` also when the second part is absent. The destination then gets its
  // full size with zeros at the end, and remainingReceived is 0.
  if (!stopped) {
    if (size > 0) std::memcpy(d.destination, received.data(), static_cast<std::size_t>(size));
  } else {
    // Tell the sampler to stop; the failure that stopped the dump is what counts.
    (void)wire.Exchange({0xF0, 0x7E, static_cast<std::uint8_t>(channel), 0x7D, static_cast<std::uint8_t>(lastHandshake), 0xF7}, 0, 0,
                        0, nullptr);
  }
  if (d.remainingReceived != nullptr) *d.remainingReceived = stopped ? 0 : remaining;
  const int speedDelay = GetPortSetting(settings, 24);
  if (speedDelay != 0) WaitMilliseconds(static_cast<std::uint32_t>(speedDelay));
  return wire.Close(outcome);
}

// `image` must have room for kEmaxBankDumpBytes bytes. The mode for a second part does not apply
// to bank images, so its result goes to a scratch variable.
ResultRecord DownloadBankDump(CallContext& ctx, const PortSettings& settings, std::uint8_t* image,
                              const ProgressPart& progress) {
  int scratch = 0;
  SampleDumpDownload d;
  d.medium = kPortMediumRs422;
  d.dataFormat = kDumpBankImage;
  d.destination = image;
  d.destinationSize = d.firstPartSize = kEmaxBankDumpBytes;
  d.remainingReceived = &scratch;
  d.progress = progress;
  return DownloadSampleDump(ctx, settings, d);
}

ResultRecord DownloadBankFile(CallContext& ctx, const PortSettings& settings, LocationRecord target, ImageType targetImageType,
                              const ProgressPart& progress) {
  // The bank is received completely before any file is written, so a failed transfer leaves the
  // target untouched.
  std::vector<std::uint8_t> image(kEmaxBankDumpBytes, 0);
  ResultRecord r = DownloadBankDump(ctx, settings, image.data(), progress);
  if (r.code != 0) return r;
  LocationRecord file = target;
  const bool direct = targetImageType == kImageTypeEmaxISounddesigner;
  if (!direct && (r = MakeTemporarySounddesignerLocation(ctx, target, &file)).code != 0) return r;
  // The byte range includes its end, hence the size minus 1.
  r = WriteBufferToFile(ctx, file.imageType, file.fullPath, nullptr, 0, kEmaxBankDumpBytes - 1, 0, image);
  if (r.code != 0) {
    if (!direct) (void)DeleteLocationFile(ctx, file); // the write's failure is what counts
    return r;
  }
  if (direct) return r;
  if (targetImageType == kImageTypeEmaxIBank) r = CopyBankBetweenLocations(ctx, file, target);
  else r = ConvertSd4emaxToEmaxutil(ctx, 1, nullptr, &file, target);
  (void)DeleteLocationFile(ctx, file); // only a temporary copy
  return r;
}

} // namespace qorv
