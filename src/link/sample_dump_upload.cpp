/*
 * Sends samples and banks to the sampler, and holds helpers that the download also uses, such as
 * the packet checksum and the temporary bank location. An upload sets the sampler's timeout,
 * announces the dump and then sends numbered packets, each of which must be acknowledged before
 * the next one goes out. The bank functions feed a bank image into the same path, from memory or
 * from a file that may first need conversion. Once the wire has been opened, each exit passes its
 * result through the wire's Close.
 */
#include "catalogue/sampler_type_names.h"
#include "link/sample_dumps.h"

#include <vector>

#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "base/progress_sink.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "link/sample_dump_wire.h"
#include "ports/link_port.h"
#include "ports/link_timing.h"
#include "ports/port_record.h"
#include "ports/sysex.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "catalogue/image_types.h"
#include "samplers/emax/emax_image_layouts.h"

namespace qorv {

// Turns a count of dump bytes into sample points, dropping an incomplete last one. RS422 carries
// full bytes, so 120 bytes hold 80 points of 12 bits or 60 of 16 bits. MIDI bytes carry only 7
// bits, so a 12 bit point takes 2 bytes and a 16 bit point 3, and the same 120 bytes hold 60 or
// 40.
std::int64_t CountDumpWords(int medium, int dataFormat, std::int64_t n) {
  if (medium == kPortMediumRs422) {
    if (dataFormat == kDumpEmaxSamples) return n * 8 / 12;
    if (dataFormat == kDumpEmaxIISamples) return n / 2;
    return n;
  }
  return dataFormat == kDumpEmaxIISamples ? n / 3 : n / 2;
}

// Covers the bytes after the opening 0xF0 up to the last data byte. The checksum's own place, byte
// 125, and the closing 0xF7 stay out, so sender and receiver can use the same function on a whole
// packet.
std::uint8_t DumpPacketChecksum(const std::uint8_t* packet) {
  std::uint8_t x = 0;
  for (int i = 1; i <= 124; ++i) x ^= packet[i];
  return x;
}

// Falls back to a fixed text when the lookup does not report success, so messages are never left
// without a name.
std::string DumpSamplerName(CallContext& ctx) {
  std::string name;
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, kSamplerEmaxI, 1, &name, &ok);
  return ok == 1 ? name : std::string("EMAX");
}

ResultRecord UploadSampleDump(CallContext& ctx, const PortSettings& settings, const SampleDumpUpload& u) {
  const std::string sampler = DumpSamplerName(ctx);
  const bool rs422 = u.medium == kPortMediumRs422;
  // A negative count becomes 0: the dump is still announced, but no data packet follows.
  const int byteCount = u.byteCount < 0 ? 0 : u.byteCount;
  const int packets = (byteCount + kDumpPacketData - 1) / kDumpPacketData;
  const std::int64_t words = CountDumpWords(u.medium, u.dataFormat, byteCount);
  // The dump fields hold 21 bits: a longer sample would be announced with a wrong length.
  if (words >= (1 << 21))
    return MakeResult(1104, 'E',
                      Format("The sample of %lld sample points is too long to be sent to the %s. At most 2097151 sample points can be sent.",
                             static_cast<long long>(words), sampler.c_str()));
  const ProgressPart& p = u.progress;
  const int divisor = u.progressDivisor;
  const bool progress = p.progressOn != 0 && divisor != 0;
  if (progress) BeginProgressStep(ctx, p.progressLevel, p.progressStep + 1, packets, p.progressShare / divisor);

  const int channel = rs422 ? 0 : u.channel & 0x7F;
  DumpWire wire(ctx, settings, u.medium);
  int drain = rs422 ? 1 : 0;
  ResultRecord r = wire.Open(kOpenMidiSpeed);
  if (r.code != 0) return wire.Close(r);

  std::vector<std::uint8_t> answer;
  r = wire.Exchange(DumpTimeoutMessage(settings), 5, 2, drain, &answer);
  drain = 0;
  if (r.code != 0)
    return wire.Close(MakeResult(1088, 'E', Format("The %s timeout parameter can not be set. Reason: %d-%s", sampler.c_str(),
                                                   r.code, r.text.c_str())));
  int status = 0;
  r = CheckSysexResponse(ctx, answer.data(), 5, 0x18, 0x02, 0x38, 0, &status);
  if (r.code != 0) return wire.Close(r);

  // The announcement.
  std::vector<std::uint8_t> midiHandshake;
  // Over MIDI the announcement is the dump header of the Sample Dump Standard. It holds the bits
  // per point, the sample period, the length, and the start and end of the loop.
  if (!rs422) {
    int head = 0, tail = 0;
    r = EvaluateSample(ctx, u.dataFormat == kDumpEmaxIISamples ? kSamplerEmaxII : kSamplerEmaxI, 0, &head, &tail);
    if (r.code != 0) return wire.Close(r);
    std::vector<std::uint8_t> header = {0xF0, 0x7E, static_cast<std::uint8_t>(channel), 0x01,
                                        static_cast<std::uint8_t>(u.keyNumber & 0x7F), static_cast<std::uint8_t>(u.layer & 0x7F),
                                        static_cast<std::uint8_t>(u.dataFormat == kDumpEmaxIISamples ? 16 : 12)};
    // The period is in nanoseconds: a rate of 40000 gives 25000. A rate of 0 or less gives 0
    // instead of a division by zero.
    const std::uint32_t period = u.sampleRate > 0 ? 1000000000u / static_cast<std::uint32_t>(u.sampleRate) : 0;
    PutSevenBitField(header, period);
    PutSevenBitField(header, static_cast<std::uint32_t>(words));
    PutSevenBitField(header, static_cast<std::uint32_t>(head));
    // Clamped before the cast, since a negative difference would become a huge unsigned value.
    // With 100 points and a tail of 150 the field holds 0.
    PutSevenBitField(header, static_cast<std::uint32_t>(words - tail < 0 ? 0 : words - tail));
    header.push_back(0x00);
    header.push_back(0xF7);
    // Two answers of six bytes each are read together. The first must be the wait message 0x7C;
    // the second, at bytes 6 to 11, is the sampler's verdict on the header and is judged in the
    // first round of the packet loop.
    r = wire.ExchangeTwo(header, 6, 6, 1, &answer);
    if (r.code == 0) r = CheckSysexResponse(ctx, answer.data(), 6, 0x7E, -1, 0x7C, 0, &status);
    else r = MakeResult(kDumpUploadRequestNotSent, Format(kDumpUploadRequestNotSentText, r.code, r.text.c_str()));
    if (r.code != 0) return wire.Close(r);
    midiHandshake.assign(answer.begin() + 6, answer.begin() + 12);
  } else {
    std::vector<std::uint8_t> message = {0xF0, 0x18, 0x02};
    const bool emaxII = u.dataFormat == kDumpEmaxIISamples;
    const auto key = static_cast<std::uint8_t>(u.keyNumber & 0xFF);
    const auto layer = static_cast<std::uint8_t>(u.layer & 0xFF);
    // A bank needs no further fields. Upload mode 1 sends the key twice, then the layer, the rate
    // code and the length in points; other modes name only key and layer.
    if (u.dataFormat == kDumpBankImage) {
      message.push_back(0x0F);
    } else if (u.uploadMode == 1) {
      int rate = 0;
      r = GetSampleRateCode(ctx, emaxII ? kSamplerEmaxII : kSamplerEmaxI, u.sampleRate, &rate);
      if (r.code != 0) return wire.Close(r);
      message.insert(message.end(), {static_cast<std::uint8_t>(emaxII ? 0x0B : 0x18), key, key, layer, static_cast<std::uint8_t>(rate)});
      PutSevenBitField(message, static_cast<std::uint32_t>(words));
    } else {
      message.insert(message.end(), {static_cast<std::uint8_t>(emaxII ? 0x0C : 0x19), key, layer});
    }
    message.push_back(0xF7);
    // No answer is read here: the sampler's handshake is awaited in round 0 of the loop, after the
    // port has been reopened.
    r = wire.Exchange(message, 0, 2, 0, nullptr);
    if (r.code != 0)
      return wire.Close(MakeResult(kDumpUploadRequestNotSent, Format(kDumpUploadRequestNotSentText, r.code,
                                                     r.text.c_str())));
    // The data go at the high speed.
    const int speedDelay = GetPortSetting(settings, 24);
    if (speedDelay != 0) WaitMilliseconds(static_cast<std::uint32_t>(speedDelay));
    (void)wire.Close(InitResultRecord()); // the reopening tells whether the port is usable
    r = wire.Open(kOpenExternalClock);
    if (r.code != 0) return wire.Close(r);
  }
  // A negative setting must not reach the cast, where -1 would turn into a wait of about 49 days.
  WaitMilliseconds(static_cast<std::uint32_t>(std::max(0, GetPortSetting(settings, 18))));

  const bool newSample = u.uploadMode == 1 && u.dataFormat != kDumpBankImage;
  int perPacket = 0, total = 0, number = 0, offset = 0;
  bool firstPass = true;
  std::vector<std::uint8_t> packet(127, 0);
  // Round 0 only takes the handshake for the announcement; rounds 1 to `packets` each send one
  // packet. `index`, `number` and `offset` move only after an acknowledgement, so a repeated round
  // builds exactly the same packet again.
  for (int index = 0; index <= packets;) {
    ResultRecord exchanged = InitResultRecord();
    if (index == 0) {
      // The handshake read with the MIDI header serves once. If round 0 has to be repeated, a new
      // one is read from the wire.
      if (!rs422 && firstPass) answer = midiHandshake;
      else exchanged = wire.Exchange({}, 6, newSample ? 1 : 0, 0, &answer);
    } else {
      // Clearing the packet pads a short last one with zeros. With 120 data bytes per packet, 250
      // bytes leave 10 for the third packet, followed by 110 zeros.
      packet.assign(127, 0);
      packet[0] = 0xF0, packet[1] = 0x7E, packet[2] = static_cast<std::uint8_t>(channel), packet[3] = 0x02;
      packet[4] = static_cast<std::uint8_t>(number);
      for (int i = 0; i < kDumpPacketData && offset + i < byteCount; ++i) packet[static_cast<std::size_t>(5 + i)] = u.data[offset + i];
      packet[125] = DumpPacketChecksum(packet.data());
      packet[126] = 0xF7;
      exchanged = wire.Exchange(packet, 6, rs422 ? 0 : 4, 0, &answer);
    }
    firstPass = false;
    if (exchanged.code != 0) {
      // Failed exchanges have two limits: `perPacket` starts again after each acknowledged round,
      // `total` never does, so a link that keeps failing and recovering is also given up in the
      // end.
      if (perPacket > GetPortSetting(settings, 2))
        return wire.Close(MakeResult(1090, 'E',
                                     Format("Communication has been lost and re-handshake failed. Reason: (%d/%d) %d-%s", 0, number,
                                            exchanged.code, exchanged.text.c_str())));
      if (total > GetPortSetting(settings, 6))
        return wire.Close(MakeResult(1091, 'E',
                                     Format("Too many re-handshakes have been applied. Communication is lost. Reason: (%d/%d) %d-%s",
                                            0, number, exchanged.code, exchanged.text.c_str())));
      ++perPacket, ++total;
      continue;
    }
    // For a new sample the first handshake decides whether there is room. Only 0x7F continues;
    // 0x7D means the sampler refuses for lack of memory, and a 0x7E is not retried here as it is
    // in the other rounds.
    if (index == 0 && newSample) {
      if (!IsDumpHandshake(answer, 0x7F)) {
        if (IsDumpHandshake(answer, 0x7D))
          return wire.Close(MakeResult(1092, 'E', Format("There's not sufficient free memory on the %s for receiving the sample",
                                                         sampler.c_str())));
        return wire.Close(CheckSysexResponse(ctx, answer.data(), 6, 0x7E, -1, 0x7D, 0, &status));
      }
    } else if (!IsDumpHandshake(answer, 0x7F)) {
      if (!IsDumpHandshake(answer, 0x7E)) return wire.Close(CheckSysexResponse(ctx, answer.data(), 6, 0x7E, -1, 0x7E, 0, &status));
      ++perPacket, ++total;
      // Here the count comes before the test, so five refusals are answered with a resend and the
      // sixth ends the upload. Failed exchanges of the same packet count towards it as well.
      if (perPacket > 5)
        return wire.Close(MakeResult(1093, 'E', Format("Communication has been lost and resends failed. Packetnumber is %d.", number)));
      continue;
    }
    perPacket = 0;
    // Round 0 carried no data, so the first packet keeps number 0 and offset 0. The number has 7
    // bits and goes from 127 back to 0.
    if (index > 0) {
      number = (number + 1) % 128;
      offset += kDumpPacketData;
    }
    if (p.progressOn != 0) AdvanceProgress(ctx, 0, p.progressLevel, p.progressStep + 1, index);
    ++index;
  }
  // The last packet has been acknowledged by now; the pause still has to come before the port is
  // closed.
  const int speedDelay = GetPortSetting(settings, 24);
  if (speedDelay != 0) WaitMilliseconds(static_cast<std::uint32_t>(speedDelay));
  return wire.Close(InitResultRecord());
}

// `image` must hold kEmaxBankDumpBytes bytes; the length is not taken from the caller.
ResultRecord UploadBankDump(CallContext& ctx, const PortSettings& settings, const std::uint8_t* image,
                            const ProgressPart& progress) {
  SampleDumpUpload u;
  u.medium = kPortMediumRs422;
  u.dataFormat = kDumpBankImage;
  u.data = image;
  u.byteCount = kEmaxBankDumpBytes;
  u.progress = progress;
  return UploadSampleDump(ctx, settings, u);
}

ResultRecord MakeTemporarySounddesignerLocation(CallContext& ctx, const LocationRecord& from, LocationRecord* out) {
  std::string extension;
  ResultRecord r = GetFileExtensions(ctx, kImageTypeEmaxISounddesigner, 0, 0, extension);
  if (r.code != 0) return r;
  std::string base = from.name;
  // Only the part after the last dot is replaced, so "A.B.C" keeps "A.B" and a name without a dot
  // just gets the extension added.
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.resize(dot);
  *out = from;
  out->imageType = kImageTypeEmaxISounddesigner;
  out->name = Format("%s.%s", base.c_str(), extension.c_str());
  out->fullPath = Format("%s%s", GetTypeFolder(ctx, kImageTypeTemporary).c_str(), out->name.c_str());
  // The device of the source must not stay in the copy, because the new path lies in the folder
  // for temporary files.
  out->device = DeviceRecord{};
  return r;
}

ResultRecord UploadBankFile(CallContext& ctx, const PortSettings& settings, LocationRecord source, int sourceMode,
                            const ProgressPart& progress) {
  LocationRecord file = source;
  ResultRecord r = InitResultRecord();
  // With source mode 0 the file is read as it stands. Any other mode converts it into a temporary
  // file first, and only that copy is deleted afterwards.
  if (sourceMode != 0) {
    if ((r = MakeTemporarySounddesignerLocation(ctx, source, &file)).code != 0) return r;
    r = CopyBankBetweenLocations(ctx, source, file);
    if (r.code != 0) {
      (void)DeleteLocationFile(ctx, file); // the conversion's failure is what counts
      return r;
    }
  }
  std::vector<std::uint8_t> image(kEmaxBankDumpBytes, 0);
  r = ReadFileRange(ctx, file.imageType, file.fullPath, nullptr, 0, kEmaxBankDumpBytes - 1, image);
  // A failed read skips the upload, but the temporary copy is removed either way and the first
  // failure is returned.
  if (r.code == 0) r = UploadBankDump(ctx, settings, image.data(), progress);
  if (sourceMode != 0) (void)DeleteLocationFile(ctx, file); // only a temporary copy
  return r;
}

} // namespace qorv
