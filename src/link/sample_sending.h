// One upload of a prepared WAV file to a key of the sampler's current preset:
// to its primary layer, its secondary layer or both (a stereo file), with the
// messages around the sample data.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"
#include "records/sampler_link.h"
#include "wav/wav_records.h"

namespace qorv {

struct SampleSend {
  SamplerType samplerType{};   // kSamplerEmulatorII, else the Emax family
  int medium = 0;      // 0 RS422, 1 MIDI
  int primaryMode = 2; // 0 replace, 1 new sample, 2 not used
  int primaryChange = 0;
  int secondaryMode = 2;
  int secondaryChange = 0;
  int leadingSilence = 0;
  int trailingSilence = 0;
  int softTruncation = 0; // Emulator II: 0 none, 1 the key's voices, 2 every voice of the sample
  int wavLoops = 0;
  int progressOn = 0;
  int share = 1000;
  int level = 0;
  int step = 0;
};

ResultRecord SendSamplesToSampler(CallContext& ctx, const PortSettings& settings, const SamplerStatus& status,
                                  const std::vector<SamplerKeyRecord>& keys, const SamplerKeyRecord& key,
                                  const WavFileRecord& wav, const SampleSend& send);

// The per-mille share of the progress bar for the sample memory change of a
// sample of that length (status sampler type 0 Emax, 1 Emax II).
int GetMemoryChangeShare(CallContext& ctx, SamplerType samplerType, int medium, int sampleLength, int* share);

} // namespace qorv
