// What a wave device can do: its rates, channels and volume control, tested
// into the audio port settings. The port checks, the link's settings screens
// and the audio player all ask it.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "platform/wave_out.h"
#include "prefs/link_settings.h"

namespace qorv {

// 16-bit PCM format record of that rate and channel count.
void FillPcmWaveFormat(CallContext& ctx, std::int32_t rate, std::uint16_t channels, plat::WAVEFORMATEX* format);

// The answers of one probe.
struct AudioDeviceProbe {
  std::string name;
  std::uint16_t capsChannels = 0;
  std::uint32_t supportFlags = 0; // the device's support word (output devices)
  int rateSupported = 0;
  int channelsSupported = 0;
  std::uint32_t error = 0; // the capability query's error
  int notAvailable = 0;
};

// Kind 1 an output device, 0 an input device (names only). With settings the
// device is setting 10 + kind. rate -1 is 192000 Hz, channels -1 two.
ResultRecord ProbeAudioDeviceCaps(CallContext& ctx, const PortSettings* settings, int device, int kind,
                                  std::int32_t rate, std::int32_t channels, AudioDeviceProbe* probe);
// Tests the device of the kind at 44100 and 22050 Hz; store 1 writes
// settings 5, 6, 7, 9 and 12 + kind. A missing device is no failure with
// reportMissing 0 (tested 0, name "Not available").
ResultRecord TestAudioDeviceFormats(CallContext& ctx, int reportMissing, int store, int kind, PortSettings* settings,
                                    std::string* name, int* tested);

} // namespace qorv
