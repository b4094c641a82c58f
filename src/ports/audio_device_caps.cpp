#include "ports/audio_device_caps.h"

#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "ports/link_timing.h"
#include "ports/midi_port.h"

namespace qorv {

void FillPcmWaveFormat(CallContext&, std::int32_t rate, std::uint16_t channels, plat::WAVEFORMATEX* format) {
  if (format == nullptr) return;
  *format = plat::WAVEFORMATEX{};
  format->wFormatTag = plat::WAVE_FORMAT_PCM;
  format->nChannels = channels;
  format->nSamplesPerSec = static_cast<std::uint32_t>(rate);
  format->wBitsPerSample = 16;
  format->nBlockAlign = static_cast<std::uint16_t>(channels * 16 / 8);
  format->nAvgBytesPerSec = format->nBlockAlign * static_cast<std::uint32_t>(rate);
}


namespace {

struct CapsRate {
  std::int32_t rate;
  std::uint32_t mono;
  std::uint32_t stereo;
};

constexpr CapsRate kCapsRates[] = {
    {11025, plat::WAVE_FORMAT_1M16, plat::WAVE_FORMAT_1S16}, {22050, plat::WAVE_FORMAT_2M16, plat::WAVE_FORMAT_2S16},
    {44100, plat::WAVE_FORMAT_4M16, plat::WAVE_FORMAT_4S16}, {48000, plat::WAVE_FORMAT_48M16, plat::WAVE_FORMAT_48S16},
    {96000, plat::WAVE_FORMAT_96M16, plat::WAVE_FORMAT_96S16}};

constexpr const char* kDeviceNotAvailable = "Not available";

std::string TrimDeviceName(const char* text) {
  std::string name(text, strnlen(text, 32));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

} // namespace

ResultRecord ProbeAudioDeviceCaps(CallContext& ctx, const PortSettings* settings, int device, int kind,
                                  std::int32_t rate, std::int32_t channels, AudioDeviceProbe* probe) {
  ResultRecord r = InitResultRecord();
  AudioDeviceProbe p;
  int closeTries = 10;
  int closeWait = 5;
  if (settings != nullptr) {
    device = GetPortSetting(*settings, 10 + (kind == 1 ? 1 : 0));
    closeTries = GetPortSetting(*settings, 23);
    closeWait = GetPortSetting(*settings, 22);
  }
  if (closeTries < 0) closeTries = 10;
  if (closeWait < 0) closeWait = 5;
  if (rate == -1) rate = 192000;
  if (channels == -1) channels = 2;
  const unsigned number = static_cast<unsigned>(device);

  plat::MMRESULT queryError = 0;
  std::uint32_t formats = 0;
  if (kind == 1) {
    plat::WAVEOUTCAPSA caps;
    queryError = plat::waveOutGetDevCapsA(number, &caps, sizeof caps);
    if (queryError == 0) {
      p.name = TrimDeviceName(caps.szPname);
      p.capsChannels = caps.wChannels;
      p.supportFlags = caps.dwSupport;
      formats = caps.dwFormats;
    }
  } else {
    plat::WAVEINCAPSA caps;
    queryError = plat::waveInGetDevCapsA(number, &caps, sizeof caps);
    if (queryError == 0) {
      p.name = TrimDeviceName(caps.szPname);
      p.capsChannels = caps.wChannels;
    }
  }
  p.error = queryError;
  if (queryError != 0) {
    p.name = kDeviceNotAvailable;
    p.notAvailable = 1;
    SetResult(r, 1919, 'E',
              Format("The settings of the Audio Device can not be determined. Reasoncode is %d-%X.", device,
                     queryError));
    if (probe) *probe = p;
    return r;
  }

  if (kind == 1 && rate > 0 && rate <= 192000) {
    const int most = std::min<int>(channels, p.capsChannels);
    const CapsRate* row = nullptr;
    for (const CapsRate& c : kCapsRates)
      if (c.rate == rate) row = &c;
    if ((most == 1 || most == 2) && row != nullptr) {
      for (int c = most; c >= 1 && p.rateSupported == 0; --c) {
        if ((formats & (c == 2 ? row->stereo : row->mono)) != 0) {
          p.rateSupported = 1;
          p.channelsSupported = c;
        }
      }
    }
    if (p.rateSupported == 0) {
      // A device that refuses an impossible format answers queries honestly.
      plat::WAVEFORMATEX impossible;
      FillPcmWaveFormat(ctx, 10000000, 2, &impossible);
      const bool trusted = plat::waveOutOpen(nullptr, number, &impossible, 0, 0, plat::WAVE_FORMAT_QUERY) != 0;
      for (int c = most; c >= 1 && p.rateSupported == 0; --c) {
        plat::WAVEFORMATEX format;
        FillPcmWaveFormat(ctx, rate, static_cast<std::uint16_t>(c), &format);
        if (trusted) {
          if (plat::waveOutOpen(nullptr, number, &format, 0, 0, plat::WAVE_FORMAT_QUERY) != 0) continue;
        } else {
          plat::HWAVEOUT handle = 0;
          if (plat::waveOutOpen(&handle, number, &format, 0, 0, plat::CALLBACK_NULL) != 0) continue;
          bool closed = false;
          for (int attempt = 1; attempt <= std::max(closeTries, 1) && !closed; ++attempt) {
            closed = plat::waveOutClose(handle) == 0;
            if (!closed && attempt < closeTries) WaitMilliseconds(static_cast<std::uint32_t>(closeWait));
          }
          if (!closed) {
            SetResult(r, 1920, 'E',
                      Format("While requesting information about the Audio Device, closing of this Audio Device "
                             "failed. The device may be still open, and it may not be possible to reuse it anymore "
                             "in QORV. Reasoncode %d-%X.",
                             device, p.error));
            if (probe) *probe = p;
            return r;
          }
        }
        p.rateSupported = 1;
        p.channelsSupported = c;
      }
    }
  }
  if (probe) *probe = p;
  return r;
}

ResultRecord TestAudioDeviceFormats(CallContext& ctx, int reportMissing, int store, int kind, PortSettings* settings,
                                    std::string* name, int* tested) {
  if (tested) *tested = 0;
  PortSettings none;
  PortSettings& entry = settings != nullptr ? *settings : none;
  const int device = GetPortSetting(entry, 10 + (kind == 1 ? 1 : 0));
  AudioDeviceProbe at44, at22;
  ResultRecord r = ProbeAudioDeviceCaps(ctx, &entry, device, kind, 44100, 2, &at44);
  if (r.code == 0) r = ProbeAudioDeviceCaps(ctx, &entry, device, kind, 22050, 2, &at22);
  if (r.code != 0) {
    const bool missing = at44.notAvailable == 1 || at22.notAvailable == 1;
    if (name) *name = missing ? kDeviceNotAvailable : at44.name;
    if (missing && reportMissing == 0) return InitResultRecord();
    return r;
  }
  if (tested) *tested = 1;
  if (store == 1) {
    SetPortSetting(entry, 5, std::min<int>(at44.capsChannels, 2));
    const int rateSupport = at44.rateSupported == 1 ? 0 : at22.rateSupported == 1 ? 1 : 2;
    SetPortSetting(entry, 7, rateSupport);
    const int playable = rateSupport == 0 ? at44.channelsSupported : rateSupport == 1 ? at22.channelsSupported : 0;
    SetPortSetting(entry, 9, std::min(playable, 2));
    int volume = 0;
    if (kind == 1) {
      if ((at44.supportFlags & plat::WAVECAPS_VOLUME) != 0) ++volume;
      if ((at44.supportFlags & plat::WAVECAPS_LRVOLUME) != 0) ++volume;
    }
    SetPortSetting(entry, 6, volume);
    SetPortSetting(entry, 12 + (kind == 1 ? 1 : 0), GetNameCode(ctx, at44.name));
  }
  if (name) *name = at44.name;
  return r;
}

} // namespace qorv
