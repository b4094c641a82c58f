// What the sampler-link flows that the flow table reaches are asked for.
#pragma once

#include "prefs/link_settings.h"

namespace qorv {

// The items sent to a sampler: medium 1 names MIDI in the texts; wavUpload 1
// when a WAV upload hands over an SP-12 file made from one WAV file.
struct ItemsUploadRequest {
  PortSettings* port = nullptr;
  int portIndex = 0;
  int individualItems = 0;
  int medium = 0;
  int wavUpload = 0;
  int deleteSource = 0;
  int selectPort = 0;
  const char* previousItem = nullptr;
  const char* currentItem = nullptr;
};

} // namespace qorv
