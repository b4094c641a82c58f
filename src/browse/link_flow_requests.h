// What the sampler-link flows that the flow table reaches are asked for.
#pragma once

#include "catalogue/sampler_type_names.h"
#include "prefs/link_settings.h"
#include "records/location.h"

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

// The samples of a sampler's key unloaded to WAV files: unloadMode 0 stereo
// where the key is a pair, 1 both mono, 2 primary, 3 secondary.
// overviewState goes to the file-name screen; target is where the files go.
struct KeyUnloadRequest {
  PortSettings* port = nullptr;
  PortSettings* overviewState = nullptr;
  SamplerType samplerType = kSamplerEmaxI;
  int medium = 0;
  int unloadMode = 0;
  int askSettings = 0;
  LocationRecord* target = nullptr;
};

} // namespace qorv
