// One key of the audio player turned into what the player does next: device
// control, volume, loop and sequence switches, moves and the problems page.
#pragma once

#include <string>

#include "audio/player/player_state.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "platform/wave_out.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// Actions the player loop acts on.
inline constexpr int kPlayerQuit = 0;
inline constexpr int kPlayerCarryOn = 1;
inline constexpr int kPlayerFailed = 2;
inline constexpr int kPlayerRestart = 3;
inline constexpr int kPlayerMove = 4;
inline constexpr int kPlayerStart = 5;

// The loop's values a key reads and changes; each pointer may be null.
struct PlayerKeyValues {
  int* wait = nullptr;
  int* action = nullptr;
  int* navigationKind = nullptr;
  int* sequenceRunning = nullptr;
  int* autoEnabled = nullptr;
  int* problemsPage = nullptr;
  int* firstProblemLine = nullptr;
  int* redraw = nullptr;
};

// key 0 reads one key (blocking). The heading's line count sizes the problems
// page.
ResultRecord HandlePlayerKey(CallContext& ctx, const PortRecord& port, const PortSettings& settings,
                             const plat::WAVEFORMATEX* format, int key, int pollMs, int problemLines,
                             const std::string& heading, const PlayerKeyValues& values, PlayerState* state);

} // namespace qorv
