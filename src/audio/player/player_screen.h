// Drawing the player's pages through one progress level, and the play
// progress bar that follows the blocks handed to the device, loop repeats
// included.
#pragma once

#include <vector>

#include "audio/player/player_state.h"
#include "audio/player/wave_output.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

// Refresh modes.
inline constexpr int kRefreshWaitKey = 0;
inline constexpr int kRefreshItemStart = 1;
inline constexpr int kRefreshLoopPhase = 2;
inline constexpr int kRefreshBlocks = 3;
inline constexpr int kRefreshItemDone = 4;

struct PlayerScreenRefresh {
  int mode = kRefreshWaitKey;
  int problemsPage = 0;
  int* redraw = nullptr; // 1 problems page, 2 player page; set to 0
  int firstPass = 0;
  PlayProgress* progress = nullptr;
  const EventObject* report = nullptr;
  const PortRecord* port = nullptr;
  const std::vector<AudioSlotInfo>* slots = nullptr;
  int firstProblemLine = 1;
  int barFlag = 0;
  int level = 0;
  int step = 0;
  int style = 1;
  int otherBlocks = 0;
  int newestBlocks = 0;
};

// Status 1 done, 2 the page could not be composed (nothing drawn).
EventObject* RefreshPlayerScreen(CallContext& ctx, EventObject* current, const PlayerState& state,
                                 const PortSettings& settings, const PlayerScreenRefresh& request, ResultRecord* result,
                                 int* status);

void ComputePlayProgressTotals(CallContext& ctx, int loopPhase, const PortSettings& settings, const PlayerState& state,
                               PlayProgress* progress);
void AddPlayProgress(CallContext& ctx, const PlayerState& state, int firstCount, int secondCount, int loopPhase,
                     PlayProgress* progress);
void RescalePlayProgress(CallContext& ctx, const PortSettings& settings, const PortRecord& port,
                         const std::vector<AudioSlotInfo>& slots, const PlayerState& state, PlayProgress* progress);
// Queued blocks of the group (-1 any); *secondCount those of them in the loop
// phase given (-1 any).
int CountQueuedAudioBlocks(CallContext& ctx, const PortSettings& settings, const PortRecord& port,
                           const std::vector<AudioSlotInfo>& slots, int group, int loopPhase, int* secondCount);

} // namespace qorv
