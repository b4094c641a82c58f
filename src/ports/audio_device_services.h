// The audio player's device test that the port checks call. The player lies
// above the ports (audio/player), so the program hands the test down in the
// context's services; without it the call answers 4991.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"

namespace qorv {

using AudioDeviceFormatTest = ResultRecord (*)(CallContext&, int reportMissing, int store, int kind,
                                               PortSettings* settings, std::string* name, int* tested);

struct AudioDeviceServices {
  AudioDeviceFormatTest testFormats = nullptr;
};

// TestAudioDeviceFormats of the player: the device of setting 10 + kind at
// 44100 and 22050 Hz, its name and, with store 1, its answers in the entry.
ResultRecord CallTestAudioDeviceFormats(CallContext& ctx, int reportMissing, int store, int kind,
                                        PortSettings* settings, std::string* name, int* tested);

} // namespace qorv
