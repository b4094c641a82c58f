// For one WAV file, the format the wave device plays it at and the name of
// the converted copy when that format differs.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/audio_device_caps.h"
#include "prefs/link_settings.h"
#include "wav/wav_records.h"

namespace qorv {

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
