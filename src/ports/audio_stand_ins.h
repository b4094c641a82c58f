// Services of the audio player that the port layer calls before the player
// is built.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// Tests the audio device of setting 10 + direction of the entry at 44100 and
// 22050 Hz: its name, whether it is available, and its name code in setting
// 12 + direction. Not built yet.
ResultRecord TestAudioDeviceFormats(CallContext& ctx, int reserved, int fromListing, int direction,
                                    PortSettings& entry, std::string* name, int* available);

// The number of audio devices of a direction (1 output, 0 input).
int GetAudioDeviceCount(CallContext& ctx, int direction);

} // namespace qorv
