/*
 * Reads the key area, a voice, a sample and the stereo relation of one key, filling the groups
 * whose flags are set. ReadKeyParameters opens the port unless bank data came along, then takes
 * one of two paths: the Emax family answers small requests through EmaxKeyReader, while the
 * Emulator II sends a block of bank data that ReadEiiKeyParameters decodes in memory. The groups
 * run in the order key area, voice, sample, stereo test, since later ones use what earlier ones,
 * or earlier calls, left in the key record. A voiceNumber of 255 there marks a layer without a
 * voice.
 */
#include "link/key_parameters.h"

#include <algorithm>
#include <span>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/sampler_types.h"
#include "link/link_model.h"
#include "ports/link_port.h"
#include "ports/link_transfer.h"
#include "ports/sysex.h"
#include "records/bank_record.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_link.h"

namespace qorv {

namespace {

constexpr int kEiiCurrentPresetBytes = 719;
constexpr int kEiiHeaderBytes = 1280;

std::string Hex(CallContext& ctx, int value) {
  std::string t;
  FormatHexByte(ctx, value, &t);
  return t;
}

std::string DialogueSamplerName(CallContext& ctx, int linkFamily, ResultRecord* r) {
  std::string name;
  *r = GetSamplerTypeName(ctx, linkFamily == kLinkFamilyEmuII ? kSamplerEmulatorII : kSamplerEmaxI,
                          {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                       .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                          nullptr, &name, nullptr);
  return name;
}

void StepDone(CallContext& ctx, const KeyParameterRead& q) {
  if (q.progressOn != 1) return;
  BeginProgressStep(ctx, q.progressLevel, q.progressStep + 1, 1, q.progressShare);
  AdvanceProgress(ctx, 0, q.progressLevel, q.progressStep + 1, 1);
}

// Resets a voice but keeps its number, because the sample group and the stereo test still check
// that number for 255 afterwards.
void ClearVoice(SamplerKeyVoice& v) {
  const int number = v.voiceNumber;
  v = SamplerKeyVoice{};
  v.voiceNumber = number;
}

class EmaxKeyReader {
public:
  EmaxKeyReader(CallContext& ctx, const PortSettings& settings, PortRecord& record, const KeyParameterRead& q)
      : ctx_(ctx), settings_(settings), record_(record), q_(q), drain_(q.drain) {}

  ResultRecord Ask(const std::string& text, int expected, int command, int receiveMode, int requireEnd,
                   std::vector<std::uint8_t>* answer) {
    EmaxExchange e;
    e.linkFamily = q_.linkFamily;
    e.medium = q_.medium;
    e.drain = drain_;
    e.receiveMode = receiveMode;
    e.expected = expected;
    e.command = command;
    e.requireEnd = requireEnd;
    // Waiting input is dropped ahead of the first request; clearing the flag here leaves the later
    // requests without a drain.
    drain_ = 0;
    return ExchangeEmaxRequest(ctx_, settings_, record_, e, text, answer);
  }

  // Reads one parameter of a layer's voice. Key 36, layer 1 and parameter 0x1C make F0 18 02 00 24
  // 01 1C F7; the answer has 9 bytes, with F7 at offset 8 and the value at offset 7. On failure
  // *value keeps what it had.
  ResultRecord VoiceParameter(int layer, int parameter, int* value) {
    std::vector<std::uint8_t> a;
    ResultRecord r = Ask(Format("F0180200%s%s%sF7", Hex(ctx_, q_.keyNumber).c_str(), Hex(ctx_, layer).c_str(),
                                Hex(ctx_, parameter).c_str()),
                         9, 0x30, 0, 1, &a);
    if (r.code == 0) *value = a[7];
    return r;
  }

  // Stops at the first failed request, so key may then hold new values in some fields and old ones
  // in others.
  ResultRecord Run(SamplerKeyRecord& key) {
    ResultRecord r = InitResultRecord();
    if (q_.keyArea == 1) {
      std::vector<std::uint8_t> a;
      const LinkModel& model = LinkModelOf(q_.samplerType);
      // The 9-byte answer is expected when the model has that short form and osRevision is -2.
      // Byte 5, which the fields below are cut from, lies within both lengths.
      const int expected = model.shortKeyAreaAnswerOnOldOs && q_.osRevision == -2 ? 9 : 11;
      r = Ask(Format("F0180204%sF7", Hex(ctx_, q_.keyNumber).c_str()), expected, 0x34, 1, 0, &a);
      if (r.code != 0) return r;
      // Byte 5 packs three fields: 0x1A gives stereo 1, voice on top 1 and crossfade mode 2.
      // Models without stereo key areas store 0 whatever bit 4 says, which leaves the stereo test
      // below free to judge.
      key.stereoVoice = model.stereoKeyAreas ? (a[5] >> 4) & 1 : 0;
      key.voiceOnTop = (a[5] >> 3) & 1;
      key.crossfadeMode = a[5] & 7;
    }
    const int layer = std::clamp(q_.layer, 0, 1);
    SamplerKeyVoice& voice = key.voices[static_cast<std::size_t>(layer)];
    SamplerKeySample& sample = key.samples[static_cast<std::size_t>(layer)];
    if (q_.voice == 1) {
      if (voice.voiceNumber == 255) {
        ClearVoice(voice);
      } else {
        std::string name;
        // Six parameters carry the name, one character each. The low six bits are offset by 0x20,
        // so 0x21 becomes 0x41, an A.
        for (int p = 0x36; p <= 0x3B; ++p) {
          int v = 0;
          if ((r = VoiceParameter(layer, p, &v)).code != 0) return r;
          name.push_back(static_cast<char>((v & 0x3F) + 0x20));
        }
        voice.voiceName = name;
        int v = 0;
        if ((r = VoiceParameter(layer, 0x1C, &v)).code != 0) return r;
        voice.originalKey = v & 0x3F;
        if ((r = VoiceParameter(layer, 0x1D, &v)).code != 0) return r;
        voice.outputChannelFrom = v & 7;
        if ((r = VoiceParameter(layer, 0x1E, &v)).code != 0) return r;
        voice.outputChannelTo = v & 7;
      }
    }
    if (q_.sample == 1) {
      if (voice.voiceNumber == 255) {
        // With no voice there is nothing to ask for: -1 marks lengths, flags and loop points as
        // absent, and sampleRate keeps its earlier value.
        sample.sampleLength = sample.sustainLoopOn = sample.releaseLoopOn = sample.backwardPlay = -1;
        sample.sustainLoop = {-1, -1};
        sample.releaseLoop = {-1, -1};
      } else {
        std::vector<std::uint8_t> a;
        // The 24-byte answer has the rate code at offset 6, five values of three bytes each from
        // offset 7, the flags at 22 and F7 at 23.
        r = Ask(Format("F0180203%s%sF7", Hex(ctx_, q_.keyNumber).c_str(), Hex(ctx_, layer).c_str()), 24, 0x33, 0, 1, &a);
        if (r.code != 0) return r;
        const int bits = LinkModelOf(q_.samplerType).lengthBits;
        auto value = [&](int at) { return static_cast<int>(DecodeSevenBitValue(ctx_, a.data() + at, bits)); };
        sample.sampleRate = EmaxLinkSampleRate(a[6] & 0x0F);
        sample.sampleLength = value(7);
        sample.sustainLoop = {value(10), value(13)};
        sample.releaseLoop = {value(16), value(19)};
        sample.sustainLoopOn = a[22] & 1;
        sample.releaseLoopOn = (a[22] >> 1) & 1;
        sample.backwardPlay = (a[22] >> 2) & 1;
      }
    }
    if (q_.stereoTest == 1) {
      // Layers 0 and 1 run both halves in one call; 2 runs the first half alone and 3 the second.
      // Between the halves key.stereoVoice carries the first pan, so a split test must pass the
      // same key record to both calls, with both voices and samples already read.
      const int first = q_.layer == 3 ? 1 : 0;
      const int last = q_.layer == 2 ? 0 : 1;
      for (int l = first; l <= last; ++l) {
        const SamplerKeyVoice& a = key.voices[0];
        const SamplerKeyVoice& b = key.voices[1];
        const SamplerKeySample& sa = key.samples[0];
        const SamplerKeySample& sb = key.samples[1];
        if (a.voiceNumber == 255 || b.voiceNumber == 255 || key.stereoVoice == 1) continue;
        if (a.originalKey != b.originalKey || sa.sampleLength != sb.sampleLength || sa.sampleRate != sb.sampleRate) continue;
        int pan = 0;
        if ((r = VoiceParameter(l, 0x30, &pan)).code != 0) return r;
        pan &= 0x0F;
        if (l == 0) {
          // Pan is 0 to 15, stored times ten: pans 1, 2 and 3 become 10, 20 and 30 and cannot be
          // taken for the results 1, 2 and 3.
          key.stereoVoice = pan * 10;
        } else {
          // Pans 1 and 15, in either order, are stored as 10 and 150 and give 2; other
          // combinations, such as 7 and 7, give 3.
          const bool pair = (key.stereoVoice == 10 && pan * 10 == 150) || (key.stereoVoice == 150 && pan * 10 == 10);
          key.stereoVoice = pair ? 2 : 3;
        }
      }
    }
    return r;
  }

private:
  CallContext& ctx_;
  const PortSettings& settings_;
  PortRecord& record_;
  const KeyParameterRead& q_;
  int drain_;
};

BankRecord EiiScratchHeader() {
  BankRecord bank;
  bank.bankNumber = 0;
  bank.diskNumber = 99;
  bank.samplerCode = 5;
  return bank;
}

ResultRecord ReadEiiKeyParameters(CallContext& ctx, const KeyParameterRead& q, const std::vector<std::uint8_t>& data,
                                  const std::string& sampler, const PortSettings& settings, PortRecord& record,
                                  SamplerKeyRecord& key) {
  std::vector<EiiKeyRecord> keys;
  ResultRecord r = DecodeEiiCurrentPreset(ctx, std::span(data).first(std::min<std::size_t>(data.size(), kEiiCurrentPresetBytes)), &keys);
  if (r.code != 0) return r;
  // Record 0 belongs to key 15, so key 36 is record 21. A key outside the decoded records leaves
  // eii null, which becomes an error once a group needs it: 1112, 1113 or 1115 tells which one.
  const int index = q.keyNumber - 15;
  const EiiKeyRecord* eii = index >= 0 && index < static_cast<int>(keys.size()) ? &keys[static_cast<std::size_t>(index)] : nullptr;
  auto missing = [&](int code) {
    return MakeResult(code, 'F', Format("Key %d not found in %s parameter current preset data", q.keyNumber, sampler.c_str()));
  };
  if (q.keyArea == 1) {
    if (eii == nullptr) return missing(1112);
    key.stereoVoice = 0;
    key.voiceOnTop = eii->option;
    key.crossfadeMode = eii->mode;
  }
  const int layer = std::clamp(q.layer, 0, 1);
  if (q.voice == 1 || q.sample == 1) {
    if (eii == nullptr) return missing(1113);
    SamplerKeyVoice& voice = key.voices[static_cast<std::size_t>(layer)];
    SamplerKeySample& sample = key.samples[static_cast<std::size_t>(layer)];
    if (voice.voiceNumber == 255) {
      if (q.voice == 1) ClearVoice(voice);
      if (q.sample == 1) sample = SamplerKeySample{};
    } else {
      // The order matters: the address check fills the header, the count adds to it, and the
      // sample checks run from 1 to its sampleCount.
      BankRecord header = EiiScratchHeader();
      if ((r = ValidateEiiBankAddresses(ctx, data, 0, &header, nullptr, nullptr)).code != 0) return r;
      if ((r = CountEiiSamples(ctx, data, &header)).code != 0) return r;
      std::vector<BankSample> samples;
      for (int n = 1; n <= header.sampleCount; ++n) {
        BankSample s;
        if ((r = ValidateEiiSamples(ctx, data, n, &s, header)).code != 0) return r;
        samples.push_back(s);
      }
      BankVoice decoded;
      if ((r = DecodeEiiVoice(ctx, data, voice.voiceNumber, eii->voiceAddress[static_cast<std::size_t>(layer)], &decoded, samples,
                              header)).code != 0)
        return r;
      if (q.voice == 1) {
        voice.voiceName = decoded.name.substr(0, 12);
        voice.originalKey = eii->rootKey[static_cast<std::size_t>(layer)] + 15;
        voice.outputChannelFrom = eii->lowNibble[static_cast<std::size_t>(layer)];
        voice.outputChannelTo = eii->highNibble[static_cast<std::size_t>(layer)];
        voice.voiceFlag = eii->fixedPitch[static_cast<std::size_t>(layer)];
      }
      if (q.sample == 1) {
        const BankSample& s = decoded.sample;
        // The voice's sample s may cover just a part of the recorded one. The entry with the same
        // number in the sample list gives the whole; if none matches, s serves as its own base and
        // the truncation offset is 0.
        const BankSample* whole = nullptr;
        for (const BankSample& c : samples)
          if (c.number == s.number) whole = &c;
        const BankSample& base = whole != nullptr ? *whole : s;
        sample.sampleLength = base.end - base.start;
        sample.sampleRate = base.rate;
        sample.sustainLoopOn = s.sustainLoop;
        sample.releaseLoopOn = s.releaseLoop;
        sample.backwardPlay = s.backward;
        sample.forwardBackwardLoop = s.forwardBackward;
        sample.truncated = s.truncated;
        // With base 1000 to 9000 and s 1500 to 6500, sampleLength is 8000, truncationStart 500 and
        // truncatedLength 5000. A loop start of 700 then becomes 200 in the truncated loop.
        sample.truncationStart = s.start - base.start;
        sample.truncatedLength = s.end - s.start;
        sample.sampleStart = base.start;
        sample.sustainLoop = {s.loopStart, s.loopStart + s.loopLength};
        sample.releaseLoop = {s.loop2Start, s.loop2Start + s.loop2Length};
        sample.truncatedSustainLoop = {sample.sustainLoop[0] - sample.truncationStart, sample.sustainLoop[1] - sample.truncationStart};
        sample.truncatedReleaseLoop = {sample.releaseLoop[0] - sample.truncationStart, sample.releaseLoop[1] - sample.truncationStart};
        sample.sharingVoiceCount = 0;
        // A yes or no rather than a count: the search ends at the first other voice that uses this
        // sample. Slots with address -1 are skipped, and a voice that fails to decode is passed
        // over without failing the read.
        for (int other = 1; other <= 99 && sample.sharingVoiceCount == 0; ++other) {
          const std::int32_t address = header.voiceAddress[static_cast<std::size_t>(other - 1)];
          if (other == voice.voiceNumber || address == -1) continue;
          BankVoice v;
          if (DecodeEiiVoice(ctx, data, other, address, &v, samples, header).code == 0 && v.sample.number == s.number)
            sample.sharingVoiceCount = 1;
        }
      }
    }
  }
  if (q.stereoTest == 1) {
    if (eii == nullptr) return missing(1115);
    const int other = 1 - layer;
    if (key.voices[0].voiceNumber == 255 || key.voices[1].voiceNumber == 255) {
      key.stereoVoice = 0;
      key.stereoTruncation = 0;
    } else {
      // The other layer is read into a scratch record so that the caller's fields for it stay
      // untouched. Its voice number must be copied first, since it decides whether and which voice
      // is decoded.
      SamplerKeyRecord scratch;
      scratch.keyNumber = key.keyNumber;
      scratch.keyAreaNumber = key.keyAreaNumber;
      scratch.voices[static_cast<std::size_t>(other)].voiceNumber = key.voices[static_cast<std::size_t>(other)].voiceNumber;
      KeyParameterRead inner = q;
      inner.keyArea = inner.voice = inner.sample = 1;
      // Clearing stereoTest ends the nesting after one level; bankData is set by now, so the
      // nested read neither opens the port nor receives anything.
      inner.stereoTest = 0;
      inner.layer = other;
      inner.progressOn = 0;
      if ((r = ReadKeyParameters(ctx, settings, record, inner, scratch)).code != 0) return r;
      const SamplerKeyVoice& mine = key.voices[static_cast<std::size_t>(layer)];
      const SamplerKeyVoice& theirs = scratch.voices[static_cast<std::size_t>(other)];
      const SamplerKeySample& ms = key.samples[static_cast<std::size_t>(layer)];
      const SamplerKeySample& ts = scratch.samples[static_cast<std::size_t>(other)];
      // 3 when this layer's output range covers the other's completely, 2 otherwise: 1 to 8
      // against 1 to 8 gives 3, 1 to 4 against 5 to 8 gives 2.
      const int byOutput = mine.outputChannelFrom > theirs.outputChannelFrom || mine.outputChannelTo < theirs.outputChannelTo ? 2 : 3;
      key.stereoVoice = 0;
      key.stereoTruncation = 0;
      if (mine.originalKey == theirs.originalKey && ms.sampleLength == ts.sampleLength && ms.sampleRate == ts.sampleRate)
        key.stereoVoice = byOutput;
      if (mine.originalKey == theirs.originalKey && ms.truncatedLength == ts.truncatedLength && ms.sampleRate == ts.sampleRate)
        key.stereoTruncation = byOutput;
    }
  }
  return r;
}

} // namespace

int EmaxLinkSampleRate(int code) {
  switch (code) {
  case 0: return 10000;
  case 1: return 15625;
  case 2: return 20000;
  case 3: return 22050;
  case 5: return 31250;
  case 6: return 41667;
  case 7: return 44100;
  case 8: return 39063;
  default: return 27778;
  }
}

ResultRecord ExchangeEmaxRequest(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                 const EmaxExchange& e, const std::string& requestText, std::vector<std::uint8_t>* answer) {
  std::vector<std::uint8_t> request;
  ResultRecord r = HexTextToBytes(ctx, requestText, &request);
  if (r.code != 0) return r;
  // The buffer has a fixed 257 zeroed bytes whatever arrives, so its size tells nothing about the
  // answer's length; expected must not exceed it.
  answer->assign(257, 0);
  int total = 0;
  LinkTransferRequest t;
  t.linkFamily = e.linkFamily;
  t.medium = e.medium;
  t.openMode = 0;
  t.drainFirst = e.drain;
  t.sendData = request.data();
  t.sendLength = static_cast<int>(request.size());
  t.receive = answer->data();
  t.receiveSize = e.expected;
  t.timeoutClass = 0;
  t.receiveMode = e.receiveMode;
  t.completionRule = 0;
  t.rejectSecondMessage = 1;
  t.totalCount = &total;
  r = TransferLinkMessage(ctx, settings, record, t);
  if (r.code != 0) return r;
  int status = 0;
  return CheckSysexResponse(ctx, answer->data(), e.expected, 0x18, 0x02, e.command, e.requireEnd, &status);
}

ResultRecord ReadKeyParameters(CallContext& ctx, const PortSettings& settings, PortRecord& record, const KeyParameterRead& q,
                               SamplerKeyRecord& key) {
  ResultRecord r = InitResultRecord();
  const std::string sampler = DialogueSamplerName(ctx, q.linkFamily, &r);
  if (r.code != 0) return r;
  const bool eii = q.linkFamily == kLinkFamilyEmuII;
  const bool ownLink = q.bankData == nullptr;
  // Taken before opening, so that closing can put the port back into the state found here.
  const int keep = GetLinkPortState(ctx, q.medium, record);
  if (ownLink) {
    r = OpenLinkPort(ctx, q.linkFamily, q.medium, eii ? 2 : 0, settings, record);
    if (r.code != 0) return r;
  }
  // Once the port is open, returns have to pass through here or it stays open.
  auto finish = [&](ResultRecord result) {
    if (ownLink) (void)CloseLinkPort(ctx, q.linkFamily, q.medium, keep, settings, record); // the reading's outcome is what counts
    return result;
  };
  if (!eii) {
    EmaxKeyReader reader(ctx, settings, record, q);
    r = reader.Run(key);
    if (r.code == 0) StepDone(ctx, q);
    return finish(r);
  }

  // The stereo test reads both voices, so it needs the whole area too.
  const bool details = q.voice == 1 || q.sample == 1 || q.stereoTest == 1;
  std::vector<std::uint8_t> received;
  const std::vector<std::uint8_t>* data = q.bankData;
  if (data != nullptr) {
    // Too little data cannot hold even the current preset: refuse it for every kind.
    if (static_cast<int>(data->size()) <= kEiiCurrentPresetBytes)
      return finish(MakeResult(1114, 'F', Format("Parameter data section is too small to hold all require %s information", sampler.c_str())));
    StepDone(ctx, q);
  } else if (details) {
    received.assign(kEiiHeaderBytes, 0);
    // The header piece takes 6/18 of the progress share and the rest 12/18: of 90 that is 30 and
    // 60.
    EiiBankDataRead read{0, kEiiHeaderBytes, 0, q.progressOn, 1, q.progressShare * 6 / 18, q.progressLevel, q.progressStep};
    if ((r = ReceiveEiiBankData(ctx, settings, record, read, received.data())).code != 0) return finish(r);
    BankRecord header = EiiScratchHeader();
    std::int32_t length = 0;
    if ((r = ValidateEiiBankAddresses(ctx, received, 0, &header, &length, nullptr)).code != 0) return finish(r);
    if (length > kEiiHeaderBytes) {
      // Growing keeps the header bytes already received. For a length of 5000 the second read
      // fetches 3720 bytes from address 1280 and puts them right behind.
      received.resize(static_cast<std::size_t>(length), 0);
      EiiBankDataRead rest{kEiiHeaderBytes, length - kEiiHeaderBytes, 0, q.progressOn, 1, q.progressShare * 12 / 18,
                           q.progressLevel, q.progressStep + 1};
      if ((r = ReceiveEiiBankData(ctx, settings, record, rest, received.data() + kEiiHeaderBytes)).code != 0) return finish(r);
    }
    data = &received;
  } else {
    received.assign(kEiiCurrentPresetBytes, 0);
    EiiBankDataRead read{0, kEiiCurrentPresetBytes, 0, q.progressOn, 1, q.progressShare, q.progressLevel, q.progressStep};
    if ((r = ReceiveEiiBankData(ctx, settings, record, read, received.data())).code != 0) return finish(r);
    data = &received;
  }
  KeyParameterRead inner = q;
  inner.bankData = data;
  return finish(ReadEiiKeyParameters(ctx, inner, *data, sampler, settings, record, key));
}

} // namespace qorv
