#include "link/sample_sending.h"

#include <algorithm>

#include "bank/sample_codecs.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "link/key_unload.h"
#include "link/link_model.h"
#include "link/sample_dumps.h"
#include "link/sample_upload_messages.h"
#include "link/sampler_check.h"
#include "ports/link_port.h"
#include "records/bank_record.h"
#include "records/sample_send.h"
#include "samplers/emu2/emu2_link.h"
#include "wav/wav_frames.h"
#include "wav/wav_loops.h"

namespace qorv {

int GetMemoryChangeShare(CallContext&, SamplerType samplerType, int medium, int sampleLength, int* share) {
  const bool rs422 = medium == kPortMediumRs422;
  const LinkModel& model = LinkModelOf(samplerType);
  const int perMessage = rs422 ? model.pointsPerChangeRs422 : model.pointsPerChangeMidi;
  const int perGroup = rs422 ? 131 : 13;
  const long long messages = (std::max(sampleLength, 0) + perMessage - 1) / perMessage;
  const long long groups = (messages + perGroup - 1) / perGroup;
  const int s = static_cast<int>(10000 / (groups + 10));
  if (share != nullptr) *share = s;
  return s;
}

namespace {

SampleSendSlot SlotOfLayer(const SamplerKeySample& s) {
  SampleSendSlot slot;
  slot.loopOn = s.sustainLoopOn == 1 ? 1 : 0;
  slot.releaseLoop = s.releaseLoopOn == 1 ? 1 : 0;
  slot.alternatingLoop = s.forwardBackwardLoop == 1 ? 1 : 0;
  const std::array<std::array<int, 2>, 4> pairs = {s.sustainLoop, s.releaseLoop, s.truncatedSustainLoop, s.truncatedReleaseLoop};
  for (std::size_t i = 0; i < 4; ++i)
    slot.loopPoints[i] = {static_cast<std::uint32_t>(std::max(pairs[i][0], 0)), static_cast<std::uint32_t>(std::max(pairs[i][1], 0))};
  return slot;
}

void LayerOfSlot(const SampleSendSlot& slot, SamplerKeySample& s) {
  s.sustainLoopOn = slot.loopOn;
  s.releaseLoopOn = slot.releaseLoop;
  s.forwardBackwardLoop = slot.alternatingLoop;
  std::array<int, 2>* pairs[4] = {&s.sustainLoop, &s.releaseLoop, &s.truncatedSustainLoop, &s.truncatedReleaseLoop};
  for (std::size_t i = 0; i < 4; ++i)
    *pairs[i] = {static_cast<int>(slot.loopPoints[i].start), static_cast<int>(slot.loopPoints[i].end)};
}

EiiKeySampleRecord MakeEiiKeySampleRecord(const SamplerKeyRecord& key) {
  EiiKeySampleRecord out;
  for (std::size_t layer = 0; layer < 2; ++layer) {
    EiiKeySampleLayer& l = out.layers[layer];
    l.voice = key.voices[layer].voiceNumber;
    l.control = static_cast<std::uint8_t>(std::max(key.voices[layer].voiceFlag, 0) & 0xFF);
    const auto words = KeySampleWords(key.samples[layer]);
    std::copy_n(words.begin(), l.words.size(), l.words.begin());
  }
  return out;
}

// What each layer's transfer needs of the whole send.
struct SampleLayerTransfer {
  const PortSettings& settings;
  const SamplerStatus& status;
  const SamplerKeyRecord& key;
  const SamplerKeyRecord& work;
  const WavFileRecord& wav;
  const SampleSend& q;
  const BankRecord& bank;
  const std::vector<int> (&voiceLists)[2];
  int modes[2];
  int changes[2];
  SamplerType statusType;
  int layerCount;
  std::int64_t length;
  std::int64_t packedBytes;
  int sampleShare;
  int parameterShare;
};

// An Emax layer: its rate and memory change when needed, then its sample dump.
ResultRecord SendEmaxSampleLayer(CallContext& ctx, const SampleLayerTransfer& t, UploadMessageLink& messages, int layer,
                                 const std::vector<std::uint8_t>& data) {
  ResultRecord r = InitResultRecord();
  int memoryShare = 0;
  PortRecord port;
  ClearPortRecord(ctx, port);
  if ((r = OpenLinkPort(ctx, kLinkFamilyEmax, t.q.medium, kOpenMidiSpeed, t.settings, port)).code != 0) {
    (void)CloseLinkPort(ctx, kLinkFamilyEmax, t.q.medium, 0, t.settings, port); // the opening's failure is what counts
    return r;
  }
  if (t.modes[layer] == 0 && t.key.samples[static_cast<std::size_t>(layer)].sampleRate != t.wav.sampleRate) {
    r = SendSampleParameters(ctx, messages, t.settings, port, layer, t.work);
    messages.drain = 0;
  }
  if (r.code == 0 && t.modes[layer] == 0 && t.changes[layer] != 0) {
    GetMemoryChangeShare(ctx, t.statusType, t.q.medium, static_cast<int>(t.length), &memoryShare);
    r = ChangeSampleMemory(ctx, messages, t.settings, port,
                           {t.key.keyNumber, layer, t.changes[layer], t.q.progressOn, memoryShare / t.layerCount, t.q.level,
                            t.q.step});
  }
  (void)CloseLinkPort(ctx, kLinkFamilyEmax, t.q.medium, 0, t.settings, port); // the messages' outcome is what counts
  if (r.code != 0) return r;
  SampleDumpUpload u;
  u.medium = t.q.medium;
  u.dataFormat = t.statusType + 1;
  u.channel = t.status.midiChannel;
  u.uploadMode = t.modes[layer];
  u.keyNumber = t.key.keyNumber;
  u.layer = layer;
  u.sampleRate = t.wav.sampleRate;
  u.data = data.data();
  u.byteCount = static_cast<int>(data.size());
  u.progress = {.progressOn = t.q.progressOn, .progressLevel = t.q.level, .progressStep = t.q.step,
                .progressShare = t.q.share - memoryShare};
  u.progressDivisor = t.layerCount;
  return UploadSampleDump(ctx, t.settings, u);
}

// An Emulator II layer: its sample data into the bank, then the voices that play it.
ResultRecord SendEiiSampleLayer(CallContext& ctx, const SampleLayerTransfer& t, int layer,
                                const std::vector<std::uint8_t>& data) {
  PortRecord port;
  ClearPortRecord(ctx, port);
  ResultRecord r = SendEiiBankData(ctx, t.settings, port,
                      {t.key.samples[static_cast<std::size_t>(layer)].sampleStart, static_cast<std::int32_t>(t.packedBytes), 0,
                       t.q.progressOn, t.layerCount, t.sampleShare, t.q.level, t.q.step},
                      data.data());
  if (r.code != 0) return r;
  if ((r = OpenLinkPort(ctx, kLinkFamilyEmuII, t.q.medium, kOpenComputerControl, t.settings, port)).code == 0) {
    EiiKeyVoiceUpdate update;
    update.listMode = t.q.softTruncation;
    update.layer1Selector = t.modes[0];
    update.layer2Selector = t.modes[1];
    update.layer1Voices = t.voiceLists[0];
    update.layer2Voices = t.voiceLists[1];
    update.progressOn = t.q.progressOn;
    update.divisor = t.layerCount;
    update.share = t.parameterShare;
    update.level = t.q.level;
    update.step = t.q.step;
    r = UpdateEiiKeyVoices(ctx, t.settings, port, t.bank, MakeEiiKeySampleRecord(t.work), update);
  }
  (void)CloseLinkPort(ctx, kLinkFamilyEmuII, t.q.medium, 0, t.settings, port); // the transfer's outcome is what counts
  return r;
}

// Whether the bank on the sampler is still the one QORV knows; 1066 when it
// changed since it was read.
ResultRecord CheckBankStillKnown(CallContext& ctx, const PortSettings& settings, PortRecord& record, int family,
                                 const SampleSend& q, int selection, const std::vector<std::uint8_t>* bankData,
                                 const SamplerStatus& status, const SamplerKeyRecord& key, const std::string& sampler) {
  SamplerCheck check;
  check.linkFamily = family;
  check.medium = q.medium;
  check.layerSelection = selection;
  check.bankData = bankData;
  check.level = q.level;
  check.step = q.step;
  int change = 0;
  ResultRecord r = CheckSamplerUnchanged(ctx, settings, record, check, status, key, &change);
  if (r.code != 0) return r;
  if (change != 0)
    return MakeResult(1066, 'E',
                      Format("Some changes have been applied on the %s. The bank information known by QORV does not correspond to the actual bank on the %s anymore.",
                             sampler.c_str(), sampler.c_str()));
  return r;
}

} // namespace

ResultRecord SendSamplesToSampler(CallContext& ctx, const PortSettings& settings, const SamplerStatus& status,
                                  const std::vector<SamplerKeyRecord>& keys, const SamplerKeyRecord& key,
                                  const WavFileRecord& wav, const SampleSend& q) {
  std::string sampler;
  int option = 0;
  std::string memoryName;
  ResultRecord r = GetSamplerTypeName(ctx, q.samplerType,
                                      {.wording = kLongCapitalsWording},
                                      &option, &sampler, &memoryName);
  if (r.code != 0) return r;
  const int family = LinkModelOf(q.samplerType).keyLinkFamily;
  const bool eii = family == kLinkFamilyEmuII;
  const int openMode = eii ? kOpenComputerControl : kOpenMidiSpeed;
  PortRecord record;
  ClearPortRecord(ctx, record);
  const int modes[2] = {q.primaryMode, q.secondaryMode};
  const int changes[2] = {q.primaryChange, q.secondaryChange};
  if (modes[0] == 2 && modes[1] == 2)
    return MakeResult(1057, 'F', Format("Sample can not be sent to %s, because neither PRI nor SEC voice should be used.", sampler.c_str()));
  // The Emulator II link runs over RS422 only; its data would not fit a MIDI transfer.
  if (eii && q.medium != kPortMediumRs422)
    return MakeResult(1106, 'E', Format("Samples can only be sent to the %s via RS422. Nothing has been sent.", sampler.c_str()));
  auto close = [&](ResultRecord result) {
    (void)CloseLinkPort(ctx, family, q.medium, 0, settings, record); // the upload's outcome is what counts
    return result;
  };
  if ((r = OpenLinkPort(ctx, family, q.medium, openMode, settings, record)).code != 0) return close(r);

  const int first = modes[0] == 2 ? 1 : 0;
  const int last = modes[1] != 2 ? 1 : 0;
  const int layerCount = last > first ? 2 : 1;
  const int selection = layerCount == 2 ? 2 : first;
  const SamplerType statusType = status.samplerType;
  const LinkModel& model = LinkModelOf(statusType);
  const int bits = model.sampleWordBits;
  const std::uint32_t frameSize = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(wav.bitsPerSample / 8 * wav.channels));
  const std::int64_t frames = wav.dataEnd >= wav.dataStart ? (static_cast<std::int64_t>(wav.dataEnd) - wav.dataStart + 1) / frameSize : 0;
  const std::int64_t length = frames + q.leadingSilence + q.trailingSilence;
  const bool rs422 = q.medium == kPortMediumRs422;
  const std::int64_t packedBytes = rs422 ? (length * bits + 7) / 8 : length * (bits == 12 ? 2 : 3);
  std::vector<std::uint8_t> pcm(static_cast<std::size_t>(length) * 2, 0);
  const bool samePacked = model.sampleCoding == LinkSampleCoding::kWords16 && rs422;
  std::vector<std::uint8_t> packed(samePacked ? 0 : static_cast<std::size_t>(packedBytes), 0);

  int receptionShare = 0, sampleShare = q.share, parameterShare = 0;
  BankRecord bank;
  std::vector<std::uint8_t> bankData;
  std::vector<int> voiceLists[2];
  if (eii) {
    std::int32_t size = 0, second = 0;
    if ((r = ReceiveEiiBankHeader(ctx, settings, record, bank, &size, &second)).code != 0) return close(r);
    const long long sampleBytes = static_cast<long long>(layerCount) * packedBytes;
    const long long parameterBytes = q.softTruncation == 2 ? 200LL * static_cast<long long>(bank.voices.size()) * layerCount : 0;
    const long long total = std::max<long long>(1, size + sampleBytes + parameterBytes);
    receptionShare = static_cast<int>(size * q.share / total);
    sampleShare = static_cast<int>(sampleBytes * q.share / total);
    parameterShare = static_cast<int>(parameterBytes * q.share / total);
    bankData.assign(static_cast<std::size_t>(std::max(size, 0)), 0);
    if ((r = ReceiveEiiBankData(ctx, settings, record, {0, size, 0, q.progressOn, 1, receptionShare, q.level, q.step},
                                bankData.data())).code != 0)
      return close(r);
    if (q.softTruncation == 1 || q.softTruncation == 2) {
      for (int layer = first; layer <= last; ++layer) {
        if (changes[layer] >= 0) continue;
        const int voice = key.voices[static_cast<std::size_t>(layer)].voiceNumber;
        if (q.softTruncation == 1) voiceLists[layer] = {voice};
        else if ((r = FindEiiVoicesOfSample(ctx, bankData.data(), bankData.size(), voice, voiceLists[layer])).code != 0)
          return close(r);
      }
    }
  }
  if ((r = CheckBankStillKnown(ctx, settings, record, family, q, selection, eii ? &bankData : nullptr, status, key,
                               sampler)).code != 0)
    return close(r);
  (void)CloseLinkPort(ctx, family, q.medium, 0, settings, record); // the transfers open their own

  SamplerKeyRecord work = key;
  bool loopsChanged = false;
  SampleSendRecord send;
  send.slots.resize(2);
  for (int layer = first; layer <= last; ++layer) {
    SamplerKeySample& s = work.samples[static_cast<std::size_t>(layer)];
    s.sampleRate = wav.sampleRate;
    if (!eii) {
      s.sampleLength = key.samples[static_cast<std::size_t>(layer)].sampleLength + changes[layer];
    } else if (changes[layer] < 0) {
      s.sustainLoopOn = s.releaseLoopOn = s.forwardBackwardLoop = 0;
      s.truncated = 1;
      s.truncationStart = 0;
      s.truncatedLength = static_cast<int>(packedBytes);
      s.sustainLoop = s.releaseLoop = s.truncatedSustainLoop = s.truncatedReleaseLoop = {4, static_cast<int>(packedBytes) - 4};
    }
    send.slots[static_cast<std::size_t>(layer)] = SlotOfLayer(s);
    int changed = 0;
    r = FitWavLoopsToSendSlot(ctx, statusType, layer, wav, static_cast<std::uint32_t>(q.leadingSilence),
                              static_cast<std::uint32_t>(q.trailingSilence), q.wavLoops,
                              key.samples[static_cast<std::size_t>(layer)].sustainLoopOn == -1 ? 1 : 0, &send, &changed);
    if (r.code != 0) return r;
    LayerOfSlot(send.slots[static_cast<std::size_t>(layer)], s);
    if (changed == 1) loopsChanged = true;
  }

  UploadMessageLink messages;
  messages.samplerType = statusType;
  messages.medium = q.medium;
  const SampleLayerTransfer transfer{settings, status, key, work, wav, q, bank, voiceLists,
                                     {modes[0], modes[1]}, {changes[0], changes[1]}, statusType, layerCount,
                                     length, packedBytes, sampleShare, parameterShare};
  for (int layer = first; layer <= last; ++layer) {
    std::fill(pcm.begin(), pcm.end(), 0);
    const int channel = layer == 0 ? 1 : 2;
    const std::size_t at = static_cast<std::size_t>(q.leadingSilence) * 2;
    if (frames > 0) {
      r = ReadWavFrames(ctx, nullptr, nullptr, wav, channel, 0, static_cast<std::uint32_t>(2 * frames - 1), -1,
                        std::span<std::uint8_t>(pcm.data() + at, static_cast<std::size_t>(frames) * 2));
      if (r.code != 0) return r;
    }
    if (model.sampleCoding == LinkSampleCoding::kPacked12) r = rs422 ? Pack12Bit(ctx, pcm, packed) : PackSysex12(ctx, pcm, packed);
    else if (model.sampleCoding == LinkSampleCoding::kWords16 && !rs422) r = PackSysex16(ctx, pcm, packed);
    else if (eii) r = EncodeDelta51Samples(ctx, pcm, packed);
    if (r.code != 0) return r;
    const std::vector<std::uint8_t>& data = samePacked ? pcm : packed;
    messages.drain = layer == first ? 1 : 0;
    r = eii ? SendEiiSampleLayer(ctx, transfer, layer, data) : SendEmaxSampleLayer(ctx, transfer, messages, layer, data);
    if (r.code != 0) return r;
  }
  if (!eii && (layerCount == 2 || !rs422 || loopsChanged)) {
    PortRecord port;
    ClearPortRecord(ctx, port);
    if ((r = OpenLinkPort(ctx, kLinkFamilyEmax, q.medium, kOpenMidiSpeed, settings, port)).code == 0) {
      messages.drain = 0;
      if (!rs422 || loopsChanged)
        for (int layer = first; layer <= last && r.code == 0; ++layer) r = SendSampleParameters(ctx, messages, settings, port, layer, work);
      if (r.code == 0 && layerCount == 2)
        r = CompleteStereoKeyUpload(ctx, messages, settings, port, status, keys, key, modes[0], modes[1]);
    }
    (void)CloseLinkPort(ctx, kLinkFamilyEmax, q.medium, 0, settings, port); // the messages' outcome is what counts
    if (r.code != 0) return r;
  }
  return r;
}

} // namespace qorv
