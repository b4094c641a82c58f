/*
 * Keeps the player's page and its progress bar in step with what is being played. The bar counts
 * audio blocks: totals are computed when an item starts and again when its loop phase starts, and
 * each refresh then adds the blocks reported to it. If the loop settings change during play, a
 * factor stretches or shrinks the later steps so that the bar still ends at its total.
 * PlayProgress carries all of this from call to call, so the item's totals must be computed before
 * those of its loop phase.
 */
#include "audio/player/player_screen.h"

#include <algorithm>

#include "audio/player/player_pages.h"
#include "base/progress_sink.h"
#include "screen/event_object.h"
#include "screen/progress.h"

namespace qorv {

namespace {

// Rounds up for x of 0 or more: 10 bytes in blocks of 4 give 3. A divisor of 0 or less gives 0.
std::int64_t CeilDiv(std::int64_t x, std::int64_t b) { return b <= 0 ? 0 : (x + b - 1) / b; }

// The block size in force: the player's (frame-whole) buffer size.
int ProgressBlockBytes(const PortSettings& settings, const PlayerState& s) {
  const int b = s.bufferBytes > 0 ? s.bufferBytes : GetPortSetting(settings, 4);
  // At least 1, because callers divide by it directly.
  return std::max(b, 1);
}

} // namespace

// Returns the buffers of the group still waiting or playing; secondCount gets those of them that
// are also in the given loop phase. -1 lifts either filter. Slots of groups 5, 5, 6 with phases 1,
// 0, 1 give 2 and 1 for group 5, phase 1.
int CountQueuedAudioBlocks(CallContext&, const PortSettings& settings, const PortRecord& port,
                           const std::vector<AudioSlotInfo>& slots, int group, int loopPhase, int* secondCount) {
  int first = 0, second = 0;
  if (port.waveOpen == 1 && !port.waveHeaders.empty()) {
    const int buffers = GetPortSetting(settings, 1);
    for (int i = 0; i < buffers && i < static_cast<int>(port.waveHeaders.size()); ++i) {
      if (i >= static_cast<int>(port.waveQueued.size()) || port.waveQueued[i] != 1) continue;
      const plat::DWORD flags = port.waveHeaders[i].dwFlags;
      // The wave device sets WHDR_DONE when it has finished with a buffer, so such a buffer no
      // longer counts even if it is still marked as queued.
      if ((flags & plat::WHDR_PREPARED) == 0 || (flags & plat::WHDR_DONE) != 0) continue;
      const AudioSlotInfo info = i < static_cast<int>(slots.size()) ? slots[i] : AudioSlotInfo{};
      if (group != -1 && info.group != group) continue;
      ++first;
      if (loopPhase == -1 || info.inLoopPhase == loopPhase) ++second;
    }
  }
  if (secondCount) *secondCount = second;
  return first;
}

// Phase 1 only adds up counts left by the earlier call for the item; any other phase computes them
// afresh from the byte positions.
void ComputePlayProgressTotals(CallContext&, int loopPhase, const PortSettings& settings, const PlayerState& s,
                               PlayProgress* p) {
  if (p == nullptr) return;
  const bool looping = s.loopEnabled == 1 || s.inLoop == 1;
  if (loopPhase == 1) {
    if (looping) {
      p->totalBlocks = p->repeatBlocks + p->extraBlocks + p->tailBlocks;
      p->amountDone = 0.0;
    }
    return;
  }
  const std::int64_t b = ProgressBlockBytes(settings, s);
  const std::int64_t k = std::max(s.readChunkBytes, 1);
  const std::int64_t size = s.dataBytes;
  const std::int64_t start = s.derivedLoopStart;
  // The last loop byte is inclusive and never lies before the start.
  const std::int64_t last = std::max<std::int64_t>(s.derivedLoopLast, start);
  p->totalBlocks = static_cast<std::int32_t>(CeilDiv(size, b));
  p->amountDone = 0.0;
  p->factor = 1.0;
  p->blocksInGroup = 0;
  const std::int64_t firstIndex = start / k, lastIndex = last / k;
  std::int64_t firstPart = 0, lastPart = 0, middle = 0;
  const bool oneChunk = firstIndex == lastIndex;
  // The loop is split at read chunk borders, as each part fills blocks of its own. With chunks of
  // 100, blocks of 50 and a loop from 250 to 520, the parts are 50, 21 and 200 bytes, so a pass
  // takes 1 + 1 + 4 = 6 blocks.
  if (oneChunk) {
    firstPart = last - start + 1;
  } else {
    firstPart = (firstIndex + 1) * k - start;
    lastPart = last - lastIndex * k + 1;
    middle = std::max<std::int64_t>(lastIndex - firstIndex - 1, 0) * k;
  }
  p->passBlocks = static_cast<std::int32_t>(CeilDiv(firstPart, b) + CeilDiv(lastPart, b) + CeilDiv(middle, b));
  // The block holding the loop end counts as tail: for 800 bytes in that example, 16 - 521 / 50 =
  // 6.
  p->tailBlocks = last + 1 >= size ? 0 : static_cast<std::int32_t>(p->totalBlocks - (last + 1) / b);
  p->extraBlocks = 0;
  // Without a loop, cycles and repeatBlocks keep their previous values.
  if (!looping) return;
  // Outside loop mode 1 the passes must cover at least twice the tail: 6 tail blocks and 6 per
  // pass give 2, unless loopCycles is higher.
  if (s.loopMode == 1 || p->passBlocks == 0) p->cycles = s.loopCycles;
  else p->cycles = std::max<std::int32_t>(static_cast<std::int32_t>(CeilDiv(2LL * p->tailBlocks, p->passBlocks)),
                                          s.loopCycles);
  const std::int64_t c = std::max(p->cycles, 0);
  // Inside one chunk the passes are counted back to back and rounded once: 3 passes of 30 bytes
  // take 2 blocks of 50, not 3. Otherwise each pass is rounded by itself.
  std::int64_t repeat = oneChunk ? CeilDiv(firstPart * c, b) + CeilDiv(lastPart * c, b)
                                 : (CeilDiv(firstPart, b) + CeilDiv(lastPart, b)) * c;
  repeat += CeilDiv(middle, b) * c;
  p->repeatBlocks = static_cast<std::int32_t>(repeat);
  p->totalBlocks += p->repeatBlocks;
  if (s.derivedLoopType == 1 || (s.derivedLoopType == 2 && p->cycles % 2 == 1)) p->extraBlocks = p->passBlocks;
  p->totalBlocks += p->extraBlocks;
}

void AddPlayProgress(CallContext&, const PlayerState&, int firstCount, int secondCount, int loopPhase,
                     PlayProgress* p) {
  if (p == nullptr) return;
  if (loopPhase == 1) p->amountDone += firstCount;
  else p->amountDone += p->factor * (firstCount + secondCount);
}

// Sets the factor to the blocks the bar still has to cover divided by the blocks still to be
// played.
void RescalePlayProgress(CallContext& ctx, const PortSettings& settings, const PortRecord& port,
                         const std::vector<AudioSlotInfo>& slots, const PlayerState& s, PlayProgress* p) {
  if (p == nullptr) return;
  const std::int64_t b = ProgressBlockBytes(settings, s);
  const std::int64_t q = CountQueuedAudioBlocks(ctx, settings, port, slots, p->finishedGroup, 1, nullptr);
  // If the group has changed, m is a full repeat count, which leaves a remainder of 0.
  std::int64_t m = p->group == p->finishedGroup ? p->blocksInGroup - (p->group != 0 ? 1 : 0) : p->repeatBlocks;
  // No loop ever counted: nothing to take a remainder of.
  const std::int64_t rr = p->repeatBlocks > 0 ? m % p->repeatBlocks : 0;
  std::int64_t left = 0, bar = 0;
  if (s.inLoop == 1 || s.inLoopPass == 1) {
    const std::int64_t extra =
        (s.derivedLoopType == 1 || (s.derivedLoopType == 2 && s.readingBackward == 1)) ? p->passBlocks : 0;
    // Blocks needed to finish the current pass: with m = 8 and 6 per pass, 4.
    const std::int64_t pad = (p->passBlocks <= 0 || m % p->passBlocks == 0) ? 0 : p->passBlocks - m % p->passBlocks;
    left = q + pad + extra + p->tailBlocks;
    // With q = 3, 18 repeat blocks, m = 8, a tail of 6 and no extra pass, bar is 3 + 10 + 6 = 19
    // and left is 3 + 4 + 6 = 13, so each block moves the bar by about 1.46.
    bar = q + std::max<std::int64_t>(0, p->repeatBlocks - rr) + p->extraBlocks + p->tailBlocks;
  } else if (p->stoppedAtChange == 1) {
    left = 0;
  } else {
    const std::int64_t pos = p->positionAtChange / b;
    const std::int64_t d = p->positionAtChange < s.derivedLoopLast ? CeilDiv(s.derivedLoopLast, b) - pos : 0;
    left = q + CeilDiv(s.dataBytes, b) - pos;
    bar = p->repeatBlocks - rr + q + d + p->extraBlocks + p->tailBlocks;
  }
  // Nothing left to play, as after a stop at the change, keeps the plain step of 1.
  p->factor = left == 0 ? 1.0 : static_cast<double>(bar) / static_cast<double>(left);
}

// Composes a page only when something on it may differ, then moves the bar. Status is 1 after a
// refresh and 2 if a page could not be built, in which case nothing is drawn.
EventObject* RefreshPlayerScreen(CallContext& ctx, EventObject* current, const PlayerState& state,
                                 const PortSettings& settings, const PlayerScreenRefresh& q, ResultRecord* result,
                                 int* status) {
  ResultRecord r = InitResultRecord();
  const bool hasReport = q.report != nullptr && !q.report->lines.empty();
  // A report without lines falls back to the player page, since the problems page needs lines to
  // show.
  const int problems = hasReport ? q.problemsPage : 0;
  int mode = q.barFlag == 0 ? kRefreshWaitKey : q.mode;
  if (mode == kRefreshBlocks && q.progress != nullptr && q.progress->restart == 1) mode = kRefreshLoopPhase;
  const int redraw = q.redraw ? *q.redraw : 0;
  const bool full = mode == kRefreshWaitKey || mode == kRefreshItemStart || mode == kRefreshLoopPhase;
  TextBlock body;
  std::string heading, bottom;
  const PlayerPageText page{&body, &heading, &bottom};
  bool composed = false;
  if (problems == 0) {
    if (full || state.changed != 0 || state.keyFeedbackShown == 1 || redraw == 2) {
      r = BuildPlayerPage(ctx, state, hasReport ? 1 : 0, page);
      composed = true;
    }
  } else if (full || redraw == 1 || q.firstPass == 1) {
    r = BuildPlayProblemsPage(ctx, state, q.report, q.firstProblemLine, page);
    composed = true;
  }
  if (r.code != 0) {
    if (result) *result = r;
    if (status) *status = 2;
    if (q.redraw) *q.redraw = 0;
    return current;
  }
  if (mode == kRefreshLoopPhase) composed = true;
  if (composed && !heading.empty())
    BeginProgressLevelText(ctx, heading, body, &bottom, q.style, q.level, full ? 1 : 0);
  const int loopPhase = mode == kRefreshLoopPhase ? 1 : 0;
  if ((mode == kRefreshItemStart || mode == kRefreshLoopPhase) && q.barFlag == 1 && q.progress != nullptr) {
    ComputePlayProgressTotals(ctx, loopPhase, settings, state, q.progress);
    // An item without data still gets a step of length 1.
    BeginProgressStep(ctx, q.level, q.step, std::max(q.progress->totalBlocks, 1), 1000);
  }
  PlayProgress* p = q.progress;
  // Runs once per change, when the group in which it happened has finished, and before the blocks
  // of this call are added, so they already count with the new factor.
  if (p != nullptr && p->changeGroup != -1 && p->rescaled == 0 && p->finishedGroup == p->changeGroup &&
      q.port != nullptr && q.slots != nullptr) {
    RescalePlayProgress(ctx, settings, *q.port, *q.slots, state, p);
    p->rescaled = 1;
  }
  switch (mode) {
  case kRefreshWaitKey:
    ShowProgressLevelWithPrompt(ctx, q.level,
                                problems == 1 ? "Press ESC, Up/Down or an audio player control key"
                                              : "Press one of the keys listed above");
    break;
  case kRefreshItemStart: ShowProgressLevel(ctx, q.level); break;
  case kRefreshItemDone:
    // Jumps to the total, whatever rounding has left open.
    if (p) AdvanceProgress(ctx, composed ? 1 : 0, q.level, q.step, p->totalBlocks);
    break;
  default:
    if (p) {
      AddPlayProgress(ctx, state, q.otherBlocks, q.newestBlocks, loopPhase, p);
      AdvanceProgress(ctx, composed ? 1 : 0, q.level, q.step, p->amountDone);
    }
    break;
  }
  if (result) *result = r;
  if (status) *status = 1;
  // The redraw request is used up here, as on the failure path.
  if (q.redraw) *q.redraw = 0;
  return current;
}

} // namespace qorv
