// The audio player: one sample of one audio item played through the wave
// output device, steered from the keyboard; each call ends with the sample
// or item wanted next.
#pragma once

#include <string>

#include "audio/player/audio_items.h"
#include "audio/player/player_state.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

// The caller's values one player call reads and hands back; each pointer may
// be null but problemsPage and firstProblemLine.
struct AudioPlayerCall {
  int navigationMode = 0;
  int continueSequence = 0;
  int* endStatus = nullptr; // 0 quit, 1 move requested, 2 failed
  int* requestedSample = nullptr;
  int* requestedItem = nullptr;
  int* playAllSamples = nullptr;
  int* playAllBanks = nullptr;
  int* autoEnabled = nullptr;
  int* loopWithCycles = nullptr;
  int* sequenceRunning = nullptr;
  int* problemsPage = nullptr;
  int* firstProblemLine = nullptr;
  int barFlag = 1;
  int progressLevel = 0; // the player draws one level above it
  int* resultShown = nullptr;
};

// `item` holds the current sample as its first SampleItem and settings block.
EventObject* RunAudioPlayer(CallContext& ctx, EventObject* current, PortSettings settings,
                            const std::string* deviceName, AudioItem item, const AudioPlayerCall& call,
                            PlayerState* state, ResultRecord* result);

} // namespace qorv
