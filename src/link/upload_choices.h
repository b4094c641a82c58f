// Where and how a WAV file lands on a key of the connected sampler: the
// destination voice, the receive mode and the sample rate. Each reports
// *status 1 confirmed, 0 left with ESC (or impossible for the key), 2 decided
// without a screen, and remembers its choice (the full item number) so that
// a later visit preselects it.
#pragma once

#include <string>

#include "base/call_context.h"
#include "records/sampler_link.h"
#include "screen/event_object.h"
#include "wav/wav_records.h"

namespace qorv {

// *destinationVoice 0 PRI, 1 SEC, 2 both as a stereo pair.
EventObject* ChooseDestinationVoice(CallContext& ctx, EventObject* current, int* depth, const std::string& fileName,
                                    SamplerType samplerType, int stereoFile, const SamplerKeyRecord& key,
                                    int* destinationVoice, int* choice, int* status);
// The sampler, the link medium and the destination voice a receive mode is
// chosen for.
struct UploadModeRequest {
  SamplerType samplerType{};
  int medium = 0;
  int destinationVoice = 0;
};
// *receiveMode 0 add a new sample, 1 replace and truncate, 2 replace and
// change the sample size.
EventObject* ChooseReceiveMode(CallContext& ctx, EventObject* current, int* depth, const std::string& fileName,
                               const UploadModeRequest& request, const SamplerKeyRecord& key, int* receiveMode,
                               int* choice, int* status);

struct UploadRateRequest {
  SamplerType samplerType{};
  int destinationVoice = 0;
  int receiveMode = 0;
};
// The answer of the rate choice: the rate (-1 when none fits), the menu
// line chosen (also the one offered first), the status as for the other
// choices, and the rate evaluation's memory flag.
struct UploadRateChoice {
  int rate = -1;
  int choice = 0;
  int status = 0;
  int limitedMemory = 0;
};
EventObject* ChooseDestinationSampleRate(CallContext& ctx, EventObject* current, int* depth,
                                         const UploadRateRequest& request, const WavFileRecord& wav,
                                         const SamplerKeyRecord& key, const SamplerStatus& sampler,
                                         UploadRateChoice& answer);

} // namespace qorv
