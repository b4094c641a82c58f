#include "link/preset_exchange.h"

#include <span>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "link/key_parameters.h"
#include "os/os_identify.h"
#include "ports/link_port.h"
#include "ports/sysex.h"
#include "records/bank_record.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_link.h"
#include "samplers/emu2/emu2_os.h"

namespace qorv {

namespace {

constexpr int kEiiPresetBlock = 719;
constexpr int kEiiBankHeader = 1280;

// Opens the link of an operation and closes it, keeping what was open before.
class LinkScope {
public:
  LinkScope(CallContext& ctx, const PresetExchangeLink& link, const PortSettings& settings, PortRecord& record)
      : ctx_(ctx), link_(link), settings_(settings), record_(record), keep_(GetLinkPortState(ctx, link.medium, record)) {}
  ResultRecord Open() {
    opened_ = true;
    return OpenLinkPort(ctx_, link_.linkFamily, link_.medium, link_.linkFamily == kLinkFamilyEmuII ? 2 : 0, settings_, record_);
  }
  ResultRecord Close(ResultRecord result) {
    if (opened_) (void)CloseLinkPort(ctx_, link_.linkFamily, link_.medium, keep_, settings_, record_); // the operation's outcome counts
    opened_ = false;
    return result;
  }
  ~LinkScope() { (void)Close(InitResultRecord()); }

private:
  CallContext& ctx_;
  const PresetExchangeLink& link_;
  const PortSettings& settings_;
  PortRecord& record_;
  int keep_;
  bool opened_ = false;
};

std::string HexByte(CallContext& ctx, int value) {
  std::string t;
  FormatHexByte(ctx, value, &t);
  return t;
}

EmaxExchange EmaxAsk(const PresetExchangeLink& link, int drain, int expected, int command) {
  EmaxExchange e;
  e.linkFamily = link.linkFamily;
  e.medium = link.medium;
  e.drain = drain;
  e.expected = expected;
  e.command = command;
  e.requireEnd = 1;
  return e;
}

BankRecord EiiStatusHeader() {
  BankRecord bank;
  bank.bankNumber = 0;
  bank.diskNumber = 99;
  bank.samplerCode = 5;
  return bank;
}

} // namespace

ResultRecord ReadSamplerStatus(CallContext& ctx, const PresetExchangeLink& link, const PortSettings& settings,
                               PortRecord& record, int drain, SamplerStatus& status) {
  status = SamplerStatus{};
  const bool eii = link.linkFamily == kLinkFamilyEmuII;
  std::string sampler;
  ResultRecord r = GetSamplerTypeName(ctx, eii ? kSamplerEmulatorII : kSamplerEmaxI,
                                      {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                   .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                                      nullptr, &sampler, nullptr);
  if (r.code != 0) return r;
  EiiFileSystemValues fs{};
  if ((r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIBank, &fs)).code != 0) return r;
  LinkScope scope(ctx, link, settings, record);
  if ((r = scope.Open()).code != 0) return scope.Close(r);

  if (eii) {
    status.samplerType = kSamplerEmulatorII;
    std::vector<std::uint8_t> text(16, 0);
    EiiBankDataRead read{0x220, 16, 1, link.progressOn, 1, link.progressShare / 6, link.progressLevel, link.progressStep};
    if ((r = ReceiveEiiBankData(ctx, settings, record, read, text.data())).code != 0) return scope.Close(r);
    status.osName.assign(text.begin(), text.end());
    if (const auto zero = status.osName.find('\0'); zero != std::string::npos) status.osName.resize(zero);
    std::int32_t revision = -1;
    int found = 0;
    (void)ParseEiiSoftwareRevision(ctx, text, &revision, nullptr, &found); // never fails
    status.osRevision = revision;
    std::vector<std::uint8_t> data(kEiiBankHeader, 0);
    EiiBankDataRead head{0, kEiiBankHeader, 0, link.progressOn, 1, link.progressShare * 5 / 6, link.progressLevel,
                         link.progressStep + 1};
    if ((r = ReceiveEiiBankData(ctx, settings, record, head, data.data())).code != 0) return scope.Close(r);
    BankRecord header = EiiStatusHeader();
    std::int32_t parameterEnd = 0;
    if ((r = ValidateEiiBankAddresses(ctx, data, 0, &header, &parameterEnd, nullptr)).code != 0) return scope.Close(r);
    BankPreset preset;
    int reason = 0;
    if ((r = DecodeEiiPresetHeader(ctx, std::span(data).subspan(0x2AB, 35), &preset, &reason)).code != 0) return scope.Close(r);
    if (reason >= 1 && reason <= 4)
      return scope.Close(MakeResult(1110, 'E',
                                    Format("The current preset in the %s has an invalid name or an invalid midi channel.", sampler.c_str())));
    status.freeSampleMemory = static_cast<int>(fs[6]) - header.totalSampleBytes - header.sequenceDataSize;
    status.freePresetMemory = std::min(27136 - parameterEnd, status.freeSampleMemory);
    status.currentPreset = header.startupPreset;
    status.presetName = preset.name;
    status.midiChannel = preset.params[8] - 1; // the preset keeps the channel counted from 1
    return scope.Close(InitResultRecord());
  }

  const int step = link.progressStep + 1;
  int done = 0;
  auto advance = [&] {
    if (link.progressOn == 1) AdvanceProgress(ctx, 0, link.progressLevel, step, ++done);
  };
  if (link.progressOn == 1) BeginProgressStep(ctx, link.progressLevel, step, 14, link.progressShare);
  std::vector<std::uint8_t> a;
  if ((r = ExchangeEmaxRequest(ctx, settings, record, EmaxAsk(link, drain, 30, 0x32), "F0180202F7", &a)).code != 0)
    return scope.Close(r);
  advance();
  status.osName.assign(a.begin() + 13, a.begin() + 29);
  if (const auto zero = status.osName.find('\0'); zero != std::string::npos) status.osName.resize(zero);
  OsRevision identified;
  (void)IdentifyOsRevision(ctx, 0, status.osName, {}, &identified); // always succeeds
  const int revision = identified.revision, recognised = identified.recognised;
  const bool emax = recognised == 0 || (revision >= 0 && revision <= 4) || revision == 7 || revision == -3 || revision == -2;
  status.samplerType = emax ? kSamplerEmaxI : kSamplerEmaxII;
  status.osRevision = revision;
  status.currentPreset = a[4];
  status.freeSampleMemory = static_cast<int>(DecodeSevenBitValue(ctx, a.data() + 7, emax ? 19 : 21));
  status.freePresetMemory = static_cast<int>(DecodeSevenBitValue(ctx, a.data() + 10, 15));
  for (int i = 0; i < 12; ++i) {
    if ((r = ExchangeEmaxRequest(ctx, settings, record, EmaxAsk(link, 0, 8, 0x31),
                                 Format("F01802017F%sF7", HexByte(ctx, 2 * i).c_str()), &a)).code != 0)
      return scope.Close(r);
    advance();
    status.presetName[static_cast<std::size_t>(i)] = static_cast<char>(a[6] & 0x7F);
  }
  if ((r = ExchangeEmaxRequest(ctx, settings, record, EmaxAsk(link, 0, 8, 0x31), "F01802017F20F7", &a)).code != 0)
    return scope.Close(r);
  advance();
  status.midiChannel = a[6] & 0x0F;
  return scope.Close(InitResultRecord());
}

ResultRecord ReadPresetKeyMap(CallContext& ctx, const PresetExchangeLink& link, const PortSettings& settings,
                              PortRecord& record, int drain, std::vector<SamplerKeyRecord>& keys) {
  const bool eii = link.linkFamily == kLinkFamilyEmuII;
  const int count = eii ? 61 : 88;
  const int firstKey = eii ? 15 : 0;
  keys.assign(static_cast<std::size_t>(count), SamplerKeyRecord{});
  for (int i = 0; i < count; ++i) (void)InitSamplerKeyRecord(ctx, keys[static_cast<std::size_t>(i)], firstKey + i); // always succeeds
  LinkScope scope(ctx, link, settings, record);
  ResultRecord r = scope.Open();
  if (r.code != 0) return scope.Close(r);
  std::vector<bool> newArea(static_cast<std::size_t>(count), false);
  if (eii) {
    std::vector<std::uint8_t> data(kEiiPresetBlock, 0);
    EiiBankDataRead read{0, kEiiPresetBlock, 0, 0, 1, 0, link.progressLevel, link.progressStep};
    if ((r = ReceiveEiiBankData(ctx, settings, record, read, data.data())).code != 0) return scope.Close(r);
    std::vector<EiiKeyRecord> eiiKeys;
    if ((r = DecodeEiiCurrentPreset(ctx, data, &eiiKeys)).code != 0) return scope.Close(r);
    for (int i = 0; i < count && i < static_cast<int>(eiiKeys.size()); ++i) {
      const EiiKeyRecord& e = eiiKeys[static_cast<std::size_t>(i)];
      keys[static_cast<std::size_t>(i)].voices[0].voiceNumber = e.voice[0];
      keys[static_cast<std::size_t>(i)].voices[1].voiceNumber = e.voice[1];
      if (i == 0) continue;
      const EiiKeyRecord& p = eiiKeys[static_cast<std::size_t>(i - 1)];
      newArea[static_cast<std::size_t>(i)] = e.voice != p.voice || e.rootKey != p.rootKey || e.lowNibble != p.lowNibble ||
                                             e.highNibble != p.highNibble || e.fixedPitch != p.fixedPitch ||
                                             e.inKeyRange != p.inKeyRange || e.mode != p.mode || e.option != p.option;
    }
  } else {
    for (int layer = 0; layer < 2; ++layer) {
      std::vector<std::uint8_t> a;
      const int command = 5 + layer;
      if ((r = ExchangeEmaxRequest(ctx, settings, record, EmaxAsk(link, layer == 0 ? drain : 0, 93, 0x30 + command),
                                   Format("F01802%sF7", HexByte(ctx, command).c_str()), &a)).code != 0)
        return scope.Close(r);
      for (int k = 0; k < count; ++k) {
        const int v = a[static_cast<std::size_t>(4 + k)];
        keys[static_cast<std::size_t>(k)].voices[static_cast<std::size_t>(layer)].voiceNumber = v == 0x7F ? 255 : v;
      }
    }
    for (int k = 1; k < count; ++k)
      newArea[static_cast<std::size_t>(k)] =
          keys[static_cast<std::size_t>(k)].voices[0].voiceNumber != keys[static_cast<std::size_t>(k - 1)].voices[0].voiceNumber ||
          keys[static_cast<std::size_t>(k)].voices[1].voiceNumber != keys[static_cast<std::size_t>(k - 1)].voices[1].voiceNumber;
  }
  int area = 0;
  for (int k = 0; k < count; ++k) {
    if (k > 0 && newArea[static_cast<std::size_t>(k)]) ++area;
    keys[static_cast<std::size_t>(k)].keyAreaNumber = area;
  }
  return scope.Close(InitResultRecord());
}

ResultRecord ReadPresetKeyDetails(CallContext& ctx, const PresetExchangeLink& link, const PortSettings& settings,
                                  PortRecord& record, int drain, SamplerType samplerType, int osRevision,
                                  std::vector<SamplerKeyRecord>& keys) {
  if (keys.empty()) return InitResultRecord();
  const bool eii = link.linkFamily == kLinkFamilyEmuII;
  LinkScope scope(ctx, link, settings, record);
  ResultRecord r = scope.Open();
  if (r.code != 0) return scope.Close(r);

  std::vector<std::uint8_t> data;
  bool progress = link.progressOn == 1;
  const int step = link.progressStep + 1;
  double done = 0;
  if (eii) {
    data.assign(kEiiBankHeader, 0);
    EiiBankDataRead head{0, kEiiBankHeader, 0, link.progressOn, 1, link.progressShare * 6 / 18, link.progressLevel, link.progressStep};
    if ((r = ReceiveEiiBankData(ctx, settings, record, head, data.data())).code != 0) return scope.Close(r);
    BankRecord header = EiiStatusHeader();
    std::int32_t length = 0;
    if ((r = ValidateEiiBankAddresses(ctx, data, 0, &header, &length, nullptr)).code != 0) return scope.Close(r);
    if (length > kEiiBankHeader) {
      data.resize(static_cast<std::size_t>(length), 0);
      EiiBankDataRead rest{kEiiBankHeader, length - kEiiBankHeader, 0, link.progressOn, 1, link.progressShare * 12 / 18,
                           link.progressLevel, link.progressStep + 1};
      if ((r = ReceiveEiiBankData(ctx, settings, record, rest, data.data() + kEiiBankHeader)).code != 0) return scope.Close(r);
    }
    progress = false;
  } else if (progress) {
    int total = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const bool first = k == 0;
      const bool newArea = first || keys[k].keyAreaNumber != keys[k - 1].keyAreaNumber;
      if (newArea && (keys[k].voices[0].voiceNumber != 255 || keys[k].voices[1].voiceNumber != 255)) ++total;
      for (std::size_t l = 0; l < 2; ++l) {
        const bool differs = first || keys[k].voices[l].voiceNumber != keys[k - 1].voices[l].voiceNumber;
        if (differs && keys[k].voices[l].voiceNumber != 255) total += 5;
        if (differs) total += 1;
      }
    }
    BeginProgressStep(ctx, link.progressLevel, step, total, link.progressShare);
  }
  auto advance = [&](int amount) {
    if (!progress) return;
    done += amount;
    AdvanceProgress(ctx, 0, link.progressLevel, step, done);
  };
  KeyParameterRead base;
  base.linkFamily = link.linkFamily;
  base.medium = link.medium;
  base.samplerType = samplerType;
  base.osRevision = osRevision;
  base.bankData = eii ? &data : nullptr;
  int firstDrain = drain;
  auto read = [&](SamplerKeyRecord& key, int keyArea, int voice, int sample, int stereo, int layer) {
    KeyParameterRead q = base;
    q.drain = firstDrain;
    firstDrain = 0;
    q.keyArea = keyArea;
    q.voice = voice;
    q.sample = sample;
    q.stereoTest = stereo;
    q.keyNumber = key.keyNumber;
    q.layer = layer;
    return ReadKeyParameters(ctx, settings, record, q, key);
  };

  for (std::size_t k = 0; k < keys.size(); ++k) {
    SamplerKeyRecord& key = keys[k];
    const bool noVoice = key.voices[0].voiceNumber == 255 && key.voices[1].voiceNumber == 255;
    if (k > 0 && (key.keyAreaNumber == keys[k - 1].keyAreaNumber || noVoice)) {
      key.stereoVoice = keys[k - 1].stereoVoice;
      key.voiceOnTop = keys[k - 1].voiceOnTop;
      key.crossfadeMode = keys[k - 1].crossfadeMode;
      key.stereoTruncation = keys[k - 1].stereoTruncation;
      continue;
    }
    if (k == 0 && noVoice) continue;
    if ((r = read(key, 1, 0, 0, 0, 0)).code != 0) return scope.Close(r);
    advance(1);
  }
  for (std::size_t l = 0; l < 2; ++l) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      SamplerKeyRecord& key = keys[k];
      if (key.voices[l].voiceNumber == 255) continue;
      if (k > 0 && key.voices[l].voiceNumber == keys[k - 1].voices[l].voiceNumber &&
          key.keyAreaNumber == keys[k - 1].keyAreaNumber) {
        const int number = key.voices[l].voiceNumber;
        key.voices[l] = keys[k - 1].voices[l];
        key.voices[l].voiceNumber = number;
        key.samples[l] = keys[k - 1].samples[l];
        continue;
      }
      if ((r = read(key, 0, 1, 1, 0, static_cast<int>(l))).code != 0) return scope.Close(r);
      advance(5);
    }
  }
  for (std::size_t l = 0; l < 2; ++l) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      SamplerKeyRecord& key = keys[k];
      if (key.voices[l].voiceNumber == 255) continue;
      if (k > 0 && key.voices[l].voiceNumber == keys[k - 1].voices[l].voiceNumber) {
        key.stereoVoice = keys[k - 1].stereoVoice;
        continue;
      }
      if ((r = read(key, 0, 0, 0, 1, eii ? static_cast<int>(l) : 2 + static_cast<int>(l))).code != 0) return scope.Close(r);
      advance(1);
    }
  }
  return scope.Close(InitResultRecord());
}

ResultRecord ExchangePresetData(CallContext& ctx, const PresetExchangeLink& link, const PortSettings& settings,
                                std::vector<SamplerKeyRecord>& keys, SamplerStatus& status, int readStatus,
                                PortRecord& record) {
  LinkScope scope(ctx, link, settings, record);
  ResultRecord r = scope.Open();
  if (r.code != 0) return scope.Close(r);
  int drain = 1;
  int share = link.progressShare;
  if (readStatus == 1) {
    PresetExchangeLink statusLink = link;
    statusLink.progressShare = link.progressOn == 1 ? link.progressShare / 10 : 0;
    if ((r = ReadSamplerStatus(ctx, statusLink, settings, record, 1, status)).code != 0) return scope.Close(r);
    drain = 0;
    share -= statusLink.progressShare;
  }
  PresetExchangeLink mapLink = link;
  mapLink.progressOn = 0;
  if ((r = ReadPresetKeyMap(ctx, mapLink, settings, record, drain, keys)).code != 0) return scope.Close(r);
  PresetExchangeLink detailLink = link;
  detailLink.progressShare = share;
  r = ReadPresetKeyDetails(ctx, detailLink, settings, record, 0, status.samplerType, status.osRevision, keys);
  return scope.Close(r);
}

} // namespace qorv
