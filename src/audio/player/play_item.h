// The play of one prepared audio item: the player runs once per sample until
// the user asks for another item, quits, or something fails.
#pragma once

#include <string>

#include "audio/player/audio_items.h"
#include "audio/player/player_state.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

// What the caller hands in and gets back; each pointer may be null.
struct AudioItemPlay {
  int wholeItems = 0;
  int navigationMode = 1;
  int* requestedItem = nullptr;
  int* autoStart = nullptr;
  int* playAllSamples = nullptr;
  int* playAllBanks = nullptr;
  int* autoEnabled = nullptr;
  int* loopWithCycles = nullptr;
  PlayerState* state = nullptr;
  int barFlag = 1;
  int progressLevel = 0;
  int* screenShown = nullptr;
  ResultRecord* result = nullptr;
  int* resultShown = nullptr;
  int* status = nullptr; // 1 another item asked for, 0 quit, 2 failed
};

EventObject* PlayAudioItem(CallContext& ctx, EventObject* current, int* depth, PortSettings settings,
                           const std::string* deviceCaption, const AudioItem& item, const AudioItemPlay& call);

} // namespace qorv
