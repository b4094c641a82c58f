// What a wave device can do (its rates, channels and volume control, tested
// into the audio port settings) and, for one WAV file, the format it plays
// at and the name of the converted copy when that format differs.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"
#include "wav/wav_records.h"

namespace qorv {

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

// One WAV file's play preparation.
struct AudioItemRequest {
  int known = 0;     // 1: rateChanged and channelsChanged hold the format index's answer
  int toTemp = 0;    // 1: the copy goes to the Temp working folder
  int setFormat = 0; // 1: the copy gets the output rate and channels
  std::int32_t rate = 0;
  std::int32_t channels = 0;
};

struct PreparedAudioFormat {
  std::int32_t rateChanged = 0; // in: the stored answer when known
  std::int32_t channelsChanged = 0;
  std::int32_t outputRate = 0;
  std::int32_t outputChannels = 0;
  WavFileRecord prepared;
};

ResultRecord PrepareAudioItem(CallContext& ctx, const PortSettings& settings, const WavFileRecord& source,
                              const AudioItemRequest& request, PreparedAudioFormat* out);

} // namespace qorv
