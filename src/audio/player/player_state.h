// The audio player's state: what is played (the item part), the play state
// and the key feedback that the player screen shows, and the one-letter
// commands that change it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "catalogue/sampler_types.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// The key-feedback flags, in their order in the record.
enum PlayerFeedback {
  kFeedbackStart,
  kFeedbackStop,
  kFeedbackPause,
  kFeedbackContinue,
  kFeedbackLoopOn,
  kFeedbackLoopOff,
  kFeedbackPreviousSample,
  kFeedbackNextSample,
  kFeedbackFirstSample,
  kFeedbackPreviousItem,
  kFeedbackNextItem,
  kFeedbackFirstItem,
  kFeedbackAllSamplesOn,
  kFeedbackAllSamplesOff,
  kFeedbackAllBanksOn,
  kFeedbackAllBanksOff,
  kFeedbackVolumeUpLarge,
  kFeedbackVolumeDownLarge,
  kFeedbackVolumeUpSmall,
  kFeedbackVolumeDownSmall,
  kPlayerFeedbackCount
};

struct PlayerState {
  // Item part (written by the player loop).
  std::int32_t itemPositionShown = 0;
  std::int32_t itemPosition = 0;
  std::int32_t itemCount = 0;
  SamplerType samplerType = kSamplerNone;
  ImageType imageType{};
  std::int32_t objectKind = 0;
  std::int32_t navigationMode = 0;
  std::string bankName;
  std::string bankLabel;
  std::string familyName;
  std::string itemText;
  std::string itemKindLabel;
  std::string shortLabel;
  std::string locationText;
  std::string locationSuffix;
  std::int32_t sampleNumber = 0;
  std::int32_t partnerSampleNumber = -1;
  std::string sampleName;
  std::string partnerSampleName;
  std::int32_t samplePositionShown = 0;
  std::int32_t samplePosition = 0;
  std::int32_t sampleCount = 0;
  std::int32_t settingsSource = 0;
  std::int32_t sourceChannels = 0;
  std::int32_t sourceRate = 0;
  std::int32_t sourcePoints = 0;
  std::int32_t outputChannels = 0;
  std::int32_t outputRate = 0;
  std::int32_t dataBytes = 0;
  std::int32_t readChunkBytes = 0;
  std::int32_t readBlockCount = 0;
  std::int32_t loopCount = 0;
  std::array<std::int32_t, 2> loopType{};
  std::array<std::int32_t, 2> loopRole{};
  std::array<std::int32_t, 2> loopStart{};
  std::array<std::int32_t, 2> loopLength{};
  std::int32_t derivedLoopPresent = 0;
  std::int32_t derivedLoopType = 0;
  std::int32_t derivedLoopStart = 0;
  std::int32_t derivedLoopLast = 0;
  std::int32_t derivedLoopCount = 0;
  std::int32_t loopCycles = 0;
  std::int32_t leftVolume = 0;
  std::int32_t rightVolume = 0;
  std::int32_t bufferCount = 0;
  std::int32_t bufferBytes = 0;
  std::string deviceName;

  // Command part.
  std::int32_t keyFeedbackShown = 0;
  std::array<std::int32_t, kPlayerFeedbackCount> feedback{}; // 0 none, 1 this key, 2 implied or kept
  std::int32_t noKeyFeedback = 1;
  std::int32_t changed = 0; // 1 user command, 2 the play engine
  std::int32_t started = 0;
  std::int32_t stopped = 1;
  std::int32_t stopKind = 2; // 2 never started, 0 "B"/"P"/"E", 1 "S"
  std::int32_t paused = 0;
  std::int32_t loopEnabled = 0;
  std::int32_t playAllSamples = 0;
  std::int32_t playAllBanks = 0;
  std::int32_t volumeRequest = 0;
  std::int32_t loopMode = 0; // 0 off, 1 counted ("L"), 2 endless ("I")
  std::int32_t readingBackward = 0;
  std::int32_t playing = 0;
  std::int32_t inLoopPass = 0;
  std::int32_t inLoop = 0;
  std::int32_t backward = 0;
};

// The play progress of one player run.
struct PlayProgress {
  std::int32_t totalBlocks = 0;
  std::int32_t passBlocks = 0;
  std::int32_t repeatBlocks = 0;
  std::int32_t tailBlocks = 0;
  std::int32_t extraBlocks = 0;
  std::int32_t cycles = 0;
  std::int32_t group = 0;
  std::int32_t passesInGroup = 0;
  std::int32_t blocksInGroup = 0;
  std::int32_t newGroup = 0;
  double amountDone = 0.0;
  double factor = 0.0;
  std::int32_t restart = 0;
  std::int32_t finishedGroup = 0;
  std::int32_t changeGroup = -1;
  std::int32_t stoppedAtChange = 0;
  std::int32_t positionAtChange = 0;
  std::int32_t rescaled = 0;
};

// Mode 0 everything, 2 the play state and feedback, 3 keyFeedbackShown only,
// any other mode the feedback.
void ResetPlayerState(CallContext& ctx, int mode, PlayerState* state);
void ClearPlayerChanged(CallContext& ctx, PlayerState* state);
void MarkPlayerKey(CallContext& ctx, char key, int accumulate, PlayerState* state);
void ApplyPlayerCommand(CallContext& ctx, char command, PlayerState* state);
void CopyPlayerKeyFeedback(CallContext& ctx, PlayerState source, PlayerState* target);
void InitPlayProgress(CallContext& ctx, PlayProgress* progress);
// Which sequential-play modes start on, by the play preferences.
struct AutoPlayModes {
  int playAllBanks = 0;
  int playAllSamples = 0;
  int autoStart = 0;
  int autoEnabled = 0;
};

AutoPlayModes GetAutoPlayModes(CallContext& ctx, int mayEnable, int wholeItems, int itemCount, int sampleCount);

} // namespace qorv
