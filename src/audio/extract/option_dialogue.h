// The dialogue before samples are extracted to WAV files or prepared for
// play: the automation questions, the amplification per sampler type, the
// loop conversion, the sample-settings source, the stereo-link handling per
// sampler type, the format of WAV file names, the target folder and, for
// play, the audio device. ESC goes back to the last earlier screen shown.
#pragma once

#include <string>

#include "audio/extract/extraction_request.h"
#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "prefs/link_settings.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// The answers travel in and out; they reach the caller only when the walk
// passes the last step (*status Done); Cancelled back from the first screen,
// Failed when cancelled or failed. The device texts may be null.
struct ExtractionOptionAnswers {
  ExtractSamplerOptionTable* rows = nullptr;
  int* autoTargetNames = nullptr;
  int* autoAcceptPartialFiles = nullptr;
  int* autoSolveProblems = nullptr;
  LocationRecord* target = nullptr;
  PortSettings* portSettings = nullptr;
  std::string* deviceText1 = nullptr;
  std::string* deviceText2 = nullptr;
};

EventObject* RunExtractionOptionDialogue(CallContext& ctx, EventObject* current, int* depth, int play,
                                         int settingsSource, const ExtractionOptionAnswers& answers,
                                         FlowOutcome* status);

} // namespace qorv
