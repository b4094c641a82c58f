#include "link/sample_upload_messages.h"

#include <cstdlib>

#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "link/key_parameters.h"
#include "link/link_model.h"
#include "ports/link_port.h"
#include "ports/link_transfer.h"
#include "ports/sysex.h"

namespace qorv {

namespace {

// A message being built as hex text; a value that does not fit its field is
// refused before anything is sent.
class UploadMessage {
public:
  UploadMessage(CallContext& ctx, int command) : ctx_(ctx) {
    text_ = "F01802";
    Byte(command, "command");
  }
  void Byte(int value, const char* field) {
    if (value < 0 || value > 255) return Refuse(value, field);
    std::string hex;
    FormatHexByte(ctx_, value, &hex);
    text_ += hex;
  }
  void Count(int value, int bits, const char* field) {
    if (value < 0 || value >= (1 << bits)) return Refuse(value, field);
    std::uint8_t bytes[3] = {};
    EncodeSevenBitValue(ctx_, static_cast<std::uint32_t>(value), bytes, bits);
    for (std::uint8_t b : bytes) Byte(b, field);
  }
  ResultRecord Finish(std::vector<std::uint8_t>* out) {
    if (refused_.code != 0) return refused_;
    return HexTextToBytes(ctx_, text_ + "F7", out);
  }

private:
  void Refuse(int value, const char* field) {
    if (refused_.code == 0)
      refused_ = MakeResult(1105, 'E', Format("The value %d of the %s does not fit in the message to the sampler. Nothing has been sent.",
                                              value, field));
  }
  CallContext& ctx_;
  std::string text_;
  ResultRecord refused_ = InitResultRecord();
};

// The answer an upload message expects: its size and its command byte.
struct ExpectedUploadAnswer {
  int size = 0;
  int command = 0;
};

ResultRecord Exchange(CallContext& ctx, const UploadMessageLink& link, const PortSettings& settings, PortRecord& record,
                      const std::vector<std::uint8_t>& message, int drain, int timeoutClass,
                      const ExpectedUploadAnswer& expected, std::vector<std::uint8_t>* answer,
                      const SampleMemoryChange* progress = nullptr) {
  const int answerSize = expected.size, answerCommand = expected.command;
  answer->assign(static_cast<std::size_t>(answerSize), 0);
  LinkTransferRequest t;
  t.linkFamily = kLinkFamilyEmax;
  t.medium = link.medium;
  t.openMode = kOpenMidiSpeed;
  t.drainFirst = drain;
  t.sendData = message.data();
  t.sendLength = static_cast<int>(message.size());
  t.receive = answer->data();
  t.receiveSize = answerSize;
  t.timeoutClass = timeoutClass;
  t.rejectSecondMessage = 1;
  if (progress != nullptr && progress->progressOn == 1) {
    t.progressOn = 1;
    t.progressByTime = 1;
    t.progressShare = progress->progressShare;
    t.progressLevel = progress->progressLevel;
    t.progressStep = progress->progressStep;
  }
  ResultRecord r = TransferLinkMessage(ctx, settings, record, t);
  if (r.code != 0) return r;
  int status = 0;
  return CheckSysexResponse(ctx, answer->data(), 4, 0x18, 0x02, answerCommand, 0, &status);
}

// The link opened for the messages and closed as it was found.
class MessagePort {
public:
  MessagePort(CallContext& ctx, const UploadMessageLink& link, const PortSettings& settings, PortRecord& record)
      : ctx_(ctx), link_(link), settings_(settings), record_(record), keep_(GetLinkPortState(ctx, link.medium, record)) {}
  ResultRecord Open() { return OpenLinkPort(ctx_, kLinkFamilyEmax, link_.medium, kOpenMidiSpeed, settings_, record_); }
  ResultRecord Close(ResultRecord result) {
    (void)CloseLinkPort(ctx_, kLinkFamilyEmax, link_.medium, keep_, settings_, record_); // the messages' outcome is what counts
    return result;
  }

private:
  CallContext& ctx_;
  const UploadMessageLink& link_;
  const PortSettings& settings_;
  PortRecord& record_;
  int keep_;
};

int CountBits(SamplerType samplerType) { return LinkModelOf(samplerType).lengthBits; }

} // namespace

ResultRecord ChangeSampleMemory(CallContext& ctx, const UploadMessageLink& link, const PortSettings& settings,
                                PortRecord& record, const SampleMemoryChange& c) {
  if (c.lengthChange == 0) return InitResultRecord();
  const long long size =
      std::llabs(static_cast<long long>(c.lengthChange)) * LinkModelOf(link.samplerType).memoryUnitsPerPoint;
  UploadMessage m(ctx, c.lengthChange < 0 ? 0x1F : 0x20);
  m.Byte(c.keyNumber, "key number");
  m.Byte(c.layer, "layer");
  m.Count(size > INT32_MAX ? -1 : static_cast<int>(size), CountBits(link.samplerType), "sample memory change");
  std::vector<std::uint8_t> message, answer;
  ResultRecord r = m.Finish(&message);
  if (r.code != 0) return r;
  MessagePort port(ctx, link, settings, record);
  if ((r = port.Open()).code != 0) return port.Close(r);
  return port.Close(Exchange(ctx, link, settings, record, message, link.drain, 1, {5, 0x38}, &answer, &c));
}

ResultRecord SendSampleParameters(CallContext& ctx, const UploadMessageLink& link, const PortSettings& settings,
                                  PortRecord& record, int layer, const SamplerKeyRecord& key) {
  const SamplerKeySample& s = key.samples[static_cast<std::size_t>(layer & 1)];
  int rate = 0;
  ResultRecord r = GetSampleRateCode(ctx, link.samplerType, s.sampleRate, &rate);
  if (r.code != 0) return r;
  const int bits = CountBits(link.samplerType);
  UploadMessage m(ctx, 0x1C);
  m.Byte(key.keyNumber, "key number");
  m.Byte(layer, "layer");
  m.Byte(rate, "sample rate code");
  m.Count(s.sustainLoop[0], bits, "sustain loop start");
  m.Count(s.sustainLoop[1], bits, "sustain loop end");
  m.Count(s.releaseLoop[0], bits, "release loop start");
  m.Count(s.releaseLoop[1], bits, "release loop end");
  m.Byte((s.sustainLoopOn == 1 ? 1 : 0) | (s.releaseLoopOn == 1 ? 2 : 0) | (s.backwardPlay == 1 ? 4 : 0), "loop flags");
  std::vector<std::uint8_t> message, answer;
  if ((r = m.Finish(&message)).code != 0) return r;
  MessagePort port(ctx, link, settings, record);
  if ((r = port.Open()).code != 0) return port.Close(r);
  return port.Close(Exchange(ctx, link, settings, record, message, link.drain, 0, {5, 0x38}, &answer));
}

ResultRecord CompleteStereoKeyUpload(CallContext& ctx, const UploadMessageLink& link, const PortSettings& settings,
                                     PortRecord& record, const SamplerStatus& status,
                                     const std::vector<SamplerKeyRecord>& keys, const SamplerKeyRecord& key,
                                     int primaryMode, int secondaryMode) {
  MessagePort port(ctx, link, settings, record);
  int first = key.keyNumber, last = key.keyNumber;
  if (primaryMode == 0 || secondaryMode == 0) {
    bool found = false;
    for (const SamplerKeyRecord& k : keys) {
      if (k.keyAreaNumber != key.keyAreaNumber) continue;
      if (!found) first = k.keyNumber;
      last = k.keyNumber;
      found = true;
    }
  }
  int source = -1;
  int originalKey = key.keyNumber, outFrom = 0, outTo = 7;
  if (primaryMode == 0 || secondaryMode == 0) {
    source = primaryMode == 0 ? 0 : 1;
    const SamplerKeyVoice& v = key.voices[static_cast<std::size_t>(source)];
    originalKey = v.originalKey, outFrom = v.outputChannelFrom, outTo = v.outputChannelTo;
  }
  const bool stereoAreas = LinkModelOf(status.samplerType).stereoKeyAreas;
  if (stereoAreas) outFrom = 0;
  // The placements and the key area mode are made before anything is sent,
  // so that a value outside its field changes nothing on the sampler.
  std::vector<std::uint8_t> placements[2], areaMode, message, answer;
  ResultRecord r = InitResultRecord();
  for (int layer = 0; layer <= 1; ++layer) {
    UploadMessage m(ctx, 0x12);
    m.Byte(layer, "layer");
    m.Byte(key.keyNumber, "key number");
    m.Byte(originalKey, "original key");
    m.Byte(first, "first key of the key area");
    m.Byte(last, "last key of the key area");
    m.Byte(outFrom, "first output channel");
    m.Byte(outTo, "second output channel");
    if ((r = m.Finish(&placements[layer])).code != 0) return r;
  }
  UploadMessage area(ctx, 0x14);
  area.Byte(first, "first key of the key area");
  area.Byte(last, "last key of the key area");
  area.Byte(stereoAreas ? 4 : 0, "key area mode");
  area.Byte(0, "key area mode");
  if ((r = area.Finish(&areaMode)).code != 0) return r;
  if ((r = port.Open()).code != 0) return port.Close(r);
  int drain = link.drain;
  if (source >= 0) {
    SamplerKeyRecord copy = key;
    KeyParameterRead read;
    read.linkFamily = kLinkFamilyEmax;
    read.medium = link.medium;
    read.drain = drain;
    read.samplerType = status.samplerType;
    read.osRevision = status.osRevision;
    read.keyArea = 1;
    read.voice = 1;
    read.sample = 1;
    read.keyNumber = key.keyNumber;
    read.layer = source;
    if ((r = ReadKeyParameters(ctx, settings, record, read, copy)).code != 0) return port.Close(r);
    copy.samples[static_cast<std::size_t>(1 - source)] = copy.samples[static_cast<std::size_t>(source)];
    UploadMessageLink other = link;
    other.samplerType = status.samplerType;
    if ((r = SendSampleParameters(ctx, other, settings, record, 1 - source, copy)).code != 0) return port.Close(r);
  }
  for (int layer = 0; layer <= 1; ++layer) {
    if ((r = Exchange(ctx, link, settings, record, placements[layer], drain, 0, {5, 0x38}, &answer)).code != 0) return port.Close(r);
    drain = 0;
  }
  if ((r = Exchange(ctx, link, settings, record, areaMode, 0, 0, {5, 0x38}, &answer)).code != 0) return port.Close(r);
  bool alreadyStereo = false;
  if (stereoAreas) {
    UploadMessage request(ctx, 0x04);
    request.Byte(key.keyNumber, "key number");
    if ((r = request.Finish(&message)).code != 0) return port.Close(r);
    if ((r = Exchange(ctx, link, settings, record, message, 0, 0, {11, 0x34}, &answer)).code != 0) return port.Close(r);
    alreadyStereo = (answer[5] & 0x10) != 0;
  }
  if (!alreadyStereo) {
    for (int layer = 0; layer <= 1; ++layer) {
      UploadMessage pan(ctx, 0x1A);
      pan.Byte(key.keyNumber, "key number");
      pan.Byte(key.keyNumber, "key number");
      pan.Byte(layer, "layer");
      pan.Byte(30, "parameter number");
      pan.Byte(layer == 0 ? 0x01 : 0x0F, "pan value");
      if ((r = pan.Finish(&message)).code != 0) return port.Close(r);
      if ((r = Exchange(ctx, link, settings, record, message, 0, 0, {5, 0x38}, &answer)).code != 0) return port.Close(r);
    }
  }
  return port.Close(r);
}

} // namespace qorv
