// What the system knows of a connected sampler while the user works with it:
// its status and one record per key of its current preset.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"

namespace qorv {

struct SamplerStatus {
  SamplerType samplerType{};        // kSamplerEmaxI, kSamplerEmaxII or kSamplerEmulatorII
  std::string osName;       // as the sampler reports it, up to 16 characters
  int osRevision = -1;      // -1 before the status is read
  int freeSampleMemory = 0; // sample points
  int freePresetMemory = 0; // bytes
  int currentPreset = 0;
  std::string presetName = std::string(12, ' ');
  int midiChannel = 0; // 0-based
};

struct SamplerKeyVoice {
  int voiceNumber = 255; // 255: the layer has no voice
  std::string voiceName = "(empty)";
  int originalKey = -1;
  int outputChannelFrom = -1;
  int outputChannelTo = -1;
  int voiceFlag = -1; // Emulator II only
};

// Every field -1 while it has not been read; the Emulator II only fields stay
// -1 for the Emax family.
struct SamplerKeySample {
  int sampleLength = -1;
  int sampleRate = -1;
  int sustainLoopOn = -1;
  int releaseLoopOn = -1;
  int backwardPlay = -1;
  int forwardBackwardLoop = -1;
  int truncated = -1;
  int truncationStart = -1;
  int truncatedLength = -1;
  int sampleStart = -1;
  int sharingVoiceCount = -1;
  std::array<int, 2> sustainLoop{-1, -1};
  std::array<int, 2> releaseLoop{-1, -1};
  std::array<int, 2> truncatedSustainLoop{-1, -1};
  std::array<int, 2> truncatedReleaseLoop{-1, -1};
};

struct SamplerKeyRecord {
  int keyNumber = 0;       // Emulator II 15..75, Emax family 0..87
  int keyAreaNumber = -1;  // 0-based
  int stereoVoice = -1;    // 0 no, 1 stereo voice, 2 assumed pair, 3 alike but no pair
  int voiceOnTop = -1;
  int crossfadeMode = -1;
  int stereoTruncation = -1; // Emulator II only
  std::array<SamplerKeyVoice, 2> voices{};   // 0 primary, 1 secondary
  std::array<SamplerKeySample, 2> samples{}; // the sample of the voice of the same index
};

// The sampler-link slot of a screen: the status (when read) and the key list.
struct SamplerLinkContext {
  bool hasStatus = false;
  SamplerStatus status;
  std::vector<SamplerKeyRecord> keys;
};

SamplerLinkContext NewSamplerLinkContext(CallContext& ctx);
SamplerLinkContext CopySamplerLinkContext(CallContext& ctx, const SamplerLinkContext& context);
SamplerKeyRecord NewSamplerKeyRecord(CallContext& ctx);
// The state of a key of which nothing is known yet.
ResultRecord InitSamplerKeyRecord(CallContext& ctx, SamplerKeyRecord& record, int keyNumber);
std::vector<SamplerKeyRecord> CopySamplerKeyList(CallContext& ctx, const std::vector<SamplerKeyRecord>& keys);

} // namespace qorv
