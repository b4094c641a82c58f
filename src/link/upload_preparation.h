// The WAV file that an upload to a key sends: at the chosen rate, mono or a
// stereo pair, cut to the key's sample memory when asked, and how each layer
// of the key receives it.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sampler_link.h"
#include "wav/wav_records.h"

namespace qorv {

struct UploadWavRequest {
  int layerSelection = 0; // 0 primary, 1 secondary, 2 both as a stereo pair
  int receiveMode = 0;    // 0 add new samples, 1 replace and truncate, 2 replace and resize
  int targetRate = 0;
  int wavLoops = 0; // 1 when the WAV file has loops
};

// How each layer receives the file.
struct UploadWavPlan {
  int primaryChange = 0;
  int secondaryChange = 0;
  int primaryMode = 2; // 0 replace, 1 new sample, 2 not used
  int secondaryMode = 2;
  int truncated = 0;
  int leadingSilence = 0;
  int trailingSilence = 0;
};

// The target keeps the name and path the caller gave it.
ResultRecord PrepareUploadWav(CallContext& ctx, const SamplerStatus& status, const SamplerKeyRecord& key,
                              const UploadWavRequest& request, WavFileRecord source, WavFileRecord& target,
                              UploadWavPlan* plan);

} // namespace qorv
