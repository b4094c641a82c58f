/*
 * Plays the first sample of an audio item through the wave output device, repeating passes until
 * the user quits, asks for another sample or something fails. SetUpPlayer reads and plans the
 * file, then RunAudioPlayer alternates RunPass with a choice of what comes next. A pass opens the
 * device, lets FeedBuffer fill its buffers from BlockBytes, and closes it again, while the file
 * stays open across passes. The helpers share one PlayerRun, so a failure travels as its record r
 * beside a failing outcome. LoopEndReached moves the read position, which makes a loop a matter of
 * where the next bytes are taken from.
 */
#include "audio/player/player_loop.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "audio/player/play_planning.h"
#include "audio/player/player_keys.h"
#include "audio/player/player_screen.h"
#include "audio/player/wave_output.h"
#include "base/format.h"
#include "platform/keyboard.h"
#include "ports/link_timing.h"
#include "ports/port_record.h"
#include "screen/event_object.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"

namespace qorv {

namespace {

// LoopingApplies rejects kAfterLoop, so the data behind a completed loop plays straight on to the
// end. Switching the loop off takes that phase back to kBeforeLoop.
enum LoopPhase { kBeforeLoop, kInLoop, kAfterLoop };

// In RunPass the action of a key replaces the outcome, and the pass goes on while the outcome
// equals this value. An action code with the same number therefore lets playing continue, and a
// different one ends the pass.
constexpr int kOutcomeFinished = 1;
constexpr int kReadHalfChecks = 4;
constexpr int kCollectRoundMs = 32;
constexpr int kWaitStepMs = 64;

// One call's working values.
struct PlayerRun {
  PlayerRun(CallContext& c, EventObject* cur, const PortSettings& ps, const AudioPlayerCall& pc)
      : ctx(c), current(cur), settings(ps), call(pc) {}
  CallContext& ctx;
  EventObject* current;
  // Bound to the by-value parameter of RunAudioPlayer, so a run must not outlive that call.
  const PortSettings& settings;
  const AudioPlayerCall& call;
  PlayerState s;
  ResultRecord r = InitResultRecord();
  WavFileRecord wav;
  WavPlayPlan plan;
  plat::HANDLE handle = plat::INVALID_HANDLE_VALUE;
  MediumHandle medium;
  // Set once the file has been opened, so that RunAudioPlayer closes it even if reading the first
  // block fails afterwards.
  bool fileOpen = false;
  PortRecord port;
  PlayProgress progress;
  // One entry per device buffer, as in slots. RunPass zeroes both before it opens the device,
  // because slot numbers start again at 0.
  std::vector<std::int32_t> done;
  std::vector<AudioSlotInfo> slots;
  const EventObject* report = nullptr;
  int problemLines = 0;
  int problemsPage = 0;
  int firstLine = 1;
  int redraw = 0;
  int firstPass = 1;

  // Sizes: frame F, device buffer B (whole frames), read block K, N blocks.
  std::int64_t frame = 2, buffer = 4096, k = 32768, n = 1, dataBytes = 0;
  int buffers = 32;
  int pollMs = 100;
  // The block cache (block numbers, loaded) and the two read halves.
  std::vector<std::int32_t> cacheBlock;
  // 0 while a block number is just reserved, 1 once its bytes are in cacheData. The three cache
  // vectors share one index.
  std::vector<int> cacheLoaded;
  std::vector<std::vector<std::uint8_t>> cacheData;
  std::vector<std::uint8_t> half[2];
  // Block number held by each half, -1 for none.
  std::int32_t halfBlock[2] = {-1, -1};
  int nextHalf = 1;
  std::int32_t lastIndex = -1;

  // Pass state.
  std::int64_t pos = 0; // next byte in the file data; reading backward, the start of the next frame
  int phase = kBeforeLoop;
  int cycle = 0;
  // One-shot marks for the buffer being written. loopEnteredMark and loopDisabledMark go from 0 to
  // 1 when the event happens and to 2 once a buffer has carried it, so they fire once per pass.
  // directionMark is 1 for a turn to forward reading and 2 for a turn to backward, and is cleared
  // after a write.
  int loopLeft = 0, loopEnteredMark = 0, directionMark = 0, loopDisabledMark = 0;
  bool endReached = false, finished = false, noFreeSlot = false, slotBusy = false;
  int slot = 0;
  int blocksWritten = 0;
  // The loop mode as StartPass found it. LoopEndReached uses this copy to decide on new progress
  // groups, so a mode changed by key during the pass does not alter the grouping.
  int passLoopMode = 0;
  // 'R' or 'H' when a key ended the pass. The outer loop sends it through Key again after the
  // device has been closed.
  int restartKey = 0;
  int otherBlocks = 0, newestBlocks = 0;

  // Sequence values.
  int playAllSamples = 0, playAllBanks = 0, autoEnabled = 0, sequence = 0, continueSequence = 0;
  int navigationKind = 0;
  // Length of the next turn's wait. RunPass sets it back to pollMs unless paused, which leaves a
  // value set by the key handler in force during a pause.
  int wait = 0;

  // Severity 'W' is a warning and does not count as failure. A later close error then replaces the
  // record instead of being appended to its text.
  bool Failed() const { return r.code != 0 && r.severity != 'W'; }

  AudioSlotTracking Tracking() { return AudioSlotTracking{&done, &slots, progress.finishedGroup, &s}; }

  // Keeps the counts for the next Refresh, and feeds the newest finished group back into the next
  // Tracking().
  void TakePlayed(const PlayedBlocks& p) {
    otherBlocks = p.otherCount;
    newestBlocks = p.newestCount;
    progress.restart = p.changed;
    progress.finishedGroup = p.newestGroup;
  }

  void Collect() {
    PlayedBlocks p;
    CollectPlayedBlocks(ctx, settings, port, Tracking(), &p);
    TakePlayed(p);
  }

  // Status 2 is the failing case: the refresh's record becomes r and false is returned. With
  // another status that record is dropped and r stays as it was. The screen object may be
  // replaced, so current is taken over either way.
  bool Refresh(int mode) {
    PlayerScreenRefresh q;
    q.mode = mode;
    q.problemsPage = problemsPage;
    q.redraw = &redraw;
    q.firstPass = firstPass;
    q.progress = &progress;
    q.report = report;
    q.port = &port;
    q.slots = &slots;
    q.firstProblemLine = firstLine;
    q.barFlag = call.barFlag;
    // Capped at 9: level 3 is drawn at 4, while 9 stays 9.
    q.level = std::min(call.progressLevel + 1, 9);
    // Other modes are given zero, so that counts left from an earlier poll are not shown with
    // them.
    q.otherBlocks = mode == kRefreshBlocks ? otherBlocks : 0;
    q.newestBlocks = mode == kRefreshBlocks ? newestBlocks : 0;
    int status = 1;
    ResultRecord rr = InitResultRecord();
    current = RefreshPlayerScreen(ctx, current, s, settings, q, &rr, &status);
    if (status == 2) {
      r = rr;
      return false;
    }
    return true;
  }

  // Passes one key on with pointers to the run's own fields, so its effects are in place when this
  // returns. Callers pass 0 to name no key themselves, or a letter such as 'H' to act without the
  // user. A nonzero code counts as failure here, whatever its severity.
  int Key(int key) {
    PlayerKeyValues v{&wait, nullptr, &navigationKind, &sequence, &autoEnabled, &problemsPage, &firstLine, &redraw};
    int action = kPlayerCarryOn;
    v.action = &action;
    ResultRecord kr = HandlePlayerKey(ctx, port, settings, &plan.format, key, pollMs, problemLines, "----\ntitle", v,
                                      &s);
    if (kr.code != 0) {
      r = kr;
      return kPlayerFailed;
    }
    return action;
  }

  // Waits W ms, with the bar kept moving in steps.
  void WaitTurn(int ms) {
    if (ms <= 0) return;
    // With no bar to move there is nothing to poll for, and one sleep covers the whole wait.
    if (call.barFlag == 0) {
      WaitMilliseconds(static_cast<std::uint32_t>(ms));
      return;
    }
    const std::uint32_t start = plat::GetTickCount();
    for (;;) {
      // Unsigned subtraction survives the tick counter's wrap: a start of 0xFFFFFFF0 and a count
      // of 0x10 give 32 ms.
      const std::uint32_t elapsed = plat::GetTickCount() - start;
      if (elapsed >= static_cast<std::uint32_t>(ms)) break;
      // The last step is cut to what remains. A 150 ms wait takes steps of 64, 64 and 22 if the
      // refreshes cost no time.
      WaitMilliseconds(std::min<std::uint32_t>(kWaitStepMs, static_cast<std::uint32_t>(ms) - elapsed));
      Collect();
      if (!Refresh(kRefreshBlocks)) return;
    }
  }
};

// The K bytes of the block holding data byte `at`: from the cache, or read
// into a read half once no queued buffer still plays from it.
const std::uint8_t* BlockBytes(PlayerRun& p, std::int64_t at, std::int32_t* tag) {
  // With K = 32768, byte 70000 lies in block 2. The caller gets the start of that block and adds
  // the offset 4464 itself.
  const std::int32_t block = static_cast<std::int32_t>(at / p.k);
  for (std::size_t i = 0; i < p.cacheBlock.size(); ++i)
    if (p.cacheBlock[i] == block && p.cacheLoaded[i] == 1) {
      *tag = -1;
      // Cached blocks are not overwritten with other data, so tag -1 ties the buffer to neither
      // read half.
      return p.cacheData[i].data();
    }
  for (int h = 0; h < 2; ++h)
    if (p.halfBlock[h] == block) {
      *tag = h;
      return p.half[h].data();
    }
  // The halves take turns, so the block read last stays available while the next one is loaded.
  const int h = p.nextHalf;
  p.nextHalf = 1 - h;
  bool free = false;
  // Four checks have three waits between them, so with pollMs at 100 the half gets about 300 ms to
  // come free before the call fails.
  for (int check = 1; check <= kReadHalfChecks; ++check) {
    if (IsAudioTagFinished(p.ctx, h, p.settings, p.port) == 1) {
      free = true;
      break;
    }
    if (check < kReadHalfChecks) WaitMilliseconds(static_cast<std::uint32_t>(p.pollMs));
  }
  if (!free) {
    // The reason value is the half's offset: 0 for half 0, K for half 1.
    SetResult(p.r, 1020, 'E', Format("Timeout during Audio Play. Reasoncode is %lld", static_cast<long long>(h * p.k)));
    return nullptr;
  }
  AudioBlockRead read;
  read.handle = &p.handle;
  read.state = &p.medium;
  read.lastIndex = &p.lastIndex;
  read.blockSize = static_cast<std::int32_t>(p.k);
  read.forward = std::span<std::uint8_t>(p.half[h]);
  std::int32_t index = 0;
  read.blockIndex = &index;
  // The half is marked empty before reading, so a failed read cannot leave old bytes to be found
  // under a block number.
  p.halfBlock[h] = -1;
  ResultRecord rr = ReadAudioBlock(p.ctx, p.wav, static_cast<std::int32_t>(at), read);
  if (rr.code != 0) {
    p.r = rr;
    return nullptr;
  }
  for (std::size_t i = 0; i < p.cacheBlock.size(); ++i)
    if (p.cacheBlock[i] == block && p.cacheLoaded[i] == 0) {
      // A reserved block is copied into the cache on its first read. The half keeps -1, since
      // later requests are met from the cache.
      p.cacheData[i] = p.half[h];
      p.cacheLoaded[i] = 1;
      *tag = -1;
      return p.cacheData[i].data();
    }
  p.halfBlock[h] = block;
  *tag = h;
  return p.half[h].data();
}

// The second case covers a loop switched off while one of its passes is running: looping still
// applies until that pass reaches its end, and LoopEndReached then leaves the loop.
bool LoopingApplies(const PlayerRun& p) {
  return (p.s.loopMode != 0 && p.s.loopEnabled == 1 && p.phase != kAfterLoop) ||
         (p.s.loopEnabled == 0 && p.s.inLoopPass == 1 && p.phase == kInLoop);
}

// Number of loop ends that turn back. A mode other than 1 or 2 gives 0, so the first end already
// leaves the loop.
int LoopLimit(const PlayerRun& p) {
  return p.s.loopMode == 1 ? p.s.loopCycles : (p.s.loopMode == 2 ? INT_MAX : 0);
}

// Where the loop's end in reading order has been reached: count the pass, and
// turn or leave.
void LoopEndReached(PlayerRun& p) {
  const std::int64_t f = p.frame;
  const std::int64_t ls = p.plan.loopStartByte, le = p.plan.loopLastByte;
  ++p.cycle;
  // With cycles at 10, the tenth loop end resets the count. A new group is opened just for passes
  // started in mode 2, where no total of cycles is known.
  if (++p.progress.passesInGroup >= p.progress.cycles && p.progress.cycles > 0) {
    p.progress.passesInGroup = 0;
    if (p.passLoopMode == 2) {
      ++p.progress.group;
      p.progress.newGroup = 1;
    }
  }
  const bool backward = p.s.readingBackward == 1;
  // The count was raised before this test. With loopCycles at 3, the ends counted 1 to 3 turn back
  // and the fourth leaves, so a forward loop is heard four times.
  if (p.cycle > LoopLimit(p) || p.s.loopEnabled == 0) {
    if (backward) {
      // The frame at the loop start has just been played, so forward reading resumes one frame
      // later. With ls 1000 and 4-byte frames that is 1004, and the limit le + 1 serves a loop of
      // a single frame.
      p.pos = std::min(ls + f, le + 1);
      p.directionMark = 1;
    } else {
      p.pos = le + 1;
    }
    p.cycle = 0;
    // The phase is not changed here: the buffer now being filled must first carry this flag in its
    // marks. RunPass, or the next fill, then moves on to kAfterLoop.
    p.loopLeft = 1;
    ApplyPlayerCommand(p.ctx, 'D', &p.s);
    return;
  }
  switch (p.plan.loopKind) {
  // Kind 1 repeats backward from the loop's end. With ls 1000, le 1999 and 4-byte frames, the
  // first backward pass starts at 1992 and later ones at 1996.
  case 1:
    if (!backward) p.directionMark = 2;
    ApplyPlayerCommand(p.ctx, 'W', &p.s);
    // The turning frame is played once: the first backward pass starts one
    // frame below the end, later ones at the end.
    p.pos = std::max(ls, backward ? le + 1 - f : le + 1 - 2 * f);
    break;
  // Kind 2 swings between the ends and skips the frame just played at each turn: 1992 going down
  // and 1004 coming up for a loop from 1000 to 1999. The min and max keep a one-frame loop inside
  // its bounds.
  case 2:
    if (backward) {
      ApplyPlayerCommand(p.ctx, 'D', &p.s);
      p.directionMark = 1;
      p.pos = std::min(ls + f, le + 1 - f);
    } else {
      ApplyPlayerCommand(p.ctx, 'W', &p.s);
      p.directionMark = 2;
      p.pos = std::max(ls, le + 1 - 2 * f);
    }
    break;
  default:
    if (backward) p.directionMark = 1;
    ApplyPlayerCommand(p.ctx, 'D', &p.s);
    p.pos = ls;
    break;
  }
}

// Fills one device buffer and hands it to the next slot.
void FeedBuffer(PlayerRun& p, int& outcome) {
  // State 0 means the slot is still in use. Slots are filled in ring order, so this one was
  // written longest ago, and the caller waits instead of trying another.
  if (GetAudioSlotState(p.ctx, p.slot, p.settings, p.port) == 0) {
    p.noFreeSlot = true;
    p.slotBusy = true;
    return;
  }
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(p.buffer));
  std::int32_t tag = -1;
  int enteredNow = 0;
  const std::int64_t f = p.frame;
  const std::int64_t ls = p.plan.loopStartByte, le = p.plan.loopLastByte;
  // The buffer is pieced together from runs that stop at a block's end, the loop's end or the
  // data's end. It may therefore be handed over partly filled.
  while (static_cast<std::int64_t>(out.size()) < p.buffer) {
    // Has to come before LoopingApplies, which would otherwise still see the loop phase and turn
    // back again.
    if (p.loopLeft == 1) {
      p.phase = kAfterLoop;
      p.loopLeft = 0;
      ApplyPlayerCommand(p.ctx, 'Y', &p.s);
    }
    const bool looping = p.plan.hasLoop == 1 && LoopingApplies(p);
    if (!looping) {
      // Looping has ended while reading backward. The position returns to just behind the loop
      // start, and the rest is played forward from there.
      if (p.s.readingBackward == 1) {
        p.pos = std::min(ls + f, le + 1);
        p.directionMark = 1;
      }
      ApplyPlayerCommand(p.ctx, 'D', &p.s);
      if (p.phase != kAfterLoop) {
        p.phase = kBeforeLoop;
        ApplyPlayerCommand(p.ctx, 'Y', &p.s);
      }
    } else {
      p.phase = kInLoop;
    }
    const std::int64_t room = p.buffer - static_cast<std::int64_t>(out.size());
    std::int32_t blockTag = -1;
    if (p.s.readingBackward == 0) {
      if (p.pos >= p.dataBytes) {
        p.endReached = true;
        break;
      }
      // End of the current block or of the data: for position 40000 and K = 32768 it is 65536.
      std::int64_t limit = std::min(p.dataBytes, (p.pos / p.k + 1) * p.k);
      // Decided before the position moves, and false once reading is past the loop, so that
      // switching the loop on late does not pull playback back.
      const bool toLoopEnd = looping && p.pos <= le && le + 1 <= limit;
      if (looping && p.pos <= le) limit = std::min(limit, le + 1);
      const std::int64_t length = std::min(limit - p.pos, room);
      // A buffer carries one tag, so it may not mix bytes of two read halves. Cached bytes may
      // follow those of a half, but a buffer begun from the cache stops when a half comes next.
      // The probe has already loaded the block, so the following request finds it in memory.
      if (!out.empty() && tag != -2) {
        std::int32_t t = -1;
        const std::uint8_t* probe = BlockBytes(p, p.pos, &t);
        if (probe == nullptr) {
          outcome = kPlayerFailed;
          return;
        }
        if (t != tag && t != -1) break; // another read half: the next buffer
      }
      const std::uint8_t* data = BlockBytes(p, p.pos, &blockTag);
      if (data == nullptr) {
        outcome = kPlayerFailed;
        return;
      }
      const std::int64_t offset = p.pos % p.k;
      out.insert(out.end(), data + offset, data + offset + length);
      if (blockTag != -1) tag = blockTag;
      p.pos += length;
      if (p.pos >= p.dataBytes) p.endReached = true;
      if (toLoopEnd && p.pos == le + 1) {
        // The entry mark is set at the first loop end, where repeating begins, and not when
        // reading first crosses the loop start.
        if (p.loopEnteredMark == 0) {
          ApplyPlayerCommand(p.ctx, 'X', &p.s);
          p.loopEnteredMark = 1;
          enteredNow = 1;
        }
        LoopEndReached(p);
        // The buffer ends here, so that direction, group and loop-left marks fall on a buffer
        // boundary.
        break;
      }
      if (p.endReached && p.phase != kInLoop) break;
    } else {
      // Frames from pos down to the loop start, within the block.
      const std::int64_t blockStart = (p.pos / p.k) * p.k;
      const std::int64_t lowest = std::max(ls, blockStart);
      // Counts the frame at pos as well. With blockStart 32768 above the loop start, pos 32800 and
      // 4-byte frames this is 32 / 4 + 1 = 9 frames, and pos then becomes 32764 in the block
      // below. K is a multiple of the frame size, so no frame straddles two blocks.
      const std::int64_t frames = std::min((p.pos - lowest) / f + 1, room / f);
      if (frames <= 0) break;
      const std::uint8_t* data = BlockBytes(p, p.pos, &blockTag);
      if (data == nullptr) {
        outcome = kPlayerFailed;
        return;
      }
      if (blockTag != -1) tag = blockTag;
      for (std::int64_t i = 0; i < frames; ++i) {
        // Frames are taken in falling order, but the bytes inside a frame keep theirs. Reversing
        // single bytes would scramble the sample values and swap the channels.
        const std::int64_t at = p.pos - i * f - blockStart;
        out.insert(out.end(), data + at, data + at + f);
      }
      p.pos -= frames * f;
      if (p.pos < ls) {
        LoopEndReached(p);
        break;
      }
    }
  }
  // Nothing was left to read. Slot, counters and pending marks stay as they are.
  if (out.empty()) return;
  AudioBlockMarks marks;
  marks.loopEntered = enteredNow;
  marks.loopLeft = p.loopLeft;
  marks.directionChange = p.directionMark;
  marks.loopDisabledMark = p.loopDisabledMark == 1 ? 1 : 0;
  marks.newGroup = p.progress.newGroup;
  marks.group = p.progress.group;
  marks.inLoopPhase = p.phase == kInLoop ? 1 : 0;
  PlayedBlocks played;
  ResultRecord w = WriteAudioBlock(p.ctx, {p.slot, p.blocksWritten, tag}, p.pollMs, out, p.settings, p.port, marks,
                                   p.Tracking(), &played);
  if (w.code != 0) {
    p.r = w;
    outcome = kPlayerFailed;
    return;
  }
  p.TakePlayed(played);
  // From here on the device has the buffer, so its one-shot marks are retired. Doing this before a
  // successful write would lose them.
  if (p.loopEnteredMark == 1) p.loopEnteredMark = 2;
  p.directionMark = 0;
  if (p.progress.newGroup == 1) p.progress.blocksInGroup = 0;
  p.progress.newGroup = 0;
  ++p.blocksWritten;
  if (p.phase == kInLoop && p.s.inLoopPass == 1) ++p.progress.blocksInGroup;
  if (p.loopDisabledMark == 1) {
    // Snapshot of where the loop was switched off, taken with the first buffer written after the
    // key. The mark then goes to 2, which keeps later buffers from overwriting it.
    p.progress.changeGroup = p.progress.group;
    p.progress.stoppedAtChange = p.loopEnteredMark != 0 ? 1 : 0;
    p.progress.positionAtChange = static_cast<std::int32_t>(p.pos);
    p.progress.rescaled = 0;
    p.loopDisabledMark = 2;
  }
  if (!p.Refresh(kRefreshBlocks)) {
    outcome = kPlayerFailed;
    return;
  }
  // Wraps around: with 32 buffers, slot 31 is followed by 0.
  p.slot = (p.slot + 1) % p.buffers;
}

// Rewinds positions, marks and progress. The block cache and the read halves are left alone, so a
// repeated pass can reuse loaded blocks without reading the file.
void StartPass(PlayerRun& p) {
  p.pos = 0;
  p.slot = 0;
  p.endReached = false;
  p.finished = false;
  p.cycle = 0;
  ApplyPlayerCommand(p.ctx, 'Y', &p.s);
  p.phase = kBeforeLoop;
  p.loopEnteredMark = 0;
  p.directionMark = 0;
  p.loopDisabledMark = 0;
  p.loopLeft = 0;
  p.blocksWritten = 0;
  p.progress.passesInGroup = 0;
  p.progress.group = 0;
  p.progress.newGroup = 0;
  p.progress.finishedGroup = 0;
  p.progress.changeGroup = -1;
  p.passLoopMode = p.s.loopMode;
}

// One pass over the sample; the outcome of it.
int RunPass(PlayerRun& p, bool pendingMove) {
  ClearPortRecord(p.ctx, p.port);
  p.restartKey = 0;
  p.redraw = 0;
  // Returns before the device is opened, which takes the outer loop straight on to CollectMoves.
  if (pendingMove) return kPlayerMove;
  int outcome = kOutcomeFinished;
  ResetPlayerState(p.ctx, 3, &p.s);
  // Nothing has been started, so the device is left untouched. The outer loop uses this on its
  // first round, and then sends 'H' or waits for a key.
  if (p.s.started != 1) return outcome;
  // The end of the previous pass must not end this one before it begins.
  p.finished = false;
  p.endReached = false;
  std::fill(p.done.begin(), p.done.end(), 0);
  std::fill(p.slots.begin(), p.slots.end(), AudioSlotInfo{});
  p.r = OpenAudioDevice(p.ctx, p.settings, p.plan.format, p.port);
  if (p.r.code == 0) p.r = GetAudioVolume(p.ctx, p.settings, p.port, &p.plan.format, &p.s.leftVolume, &p.s.rightVolume);
  if (p.r.code != 0) outcome = kPlayerFailed;
  bool restart = true;
  while (outcome == kOutcomeFinished && !p.finished) {
    ResetPlayerState(p.ctx, 3, &p.s);
    if (restart) {
      StartPass(p);
      if (!p.Refresh(kRefreshItemStart)) {
        outcome = kPlayerFailed;
        break;
      }
    }
    restart = false;
    p.noFreeSlot = false;
    p.slotBusy = false;
    // While the loop is off and not running, the count is held at 0, so switching it on again
    // starts with the full number of cycles.
    if (p.s.loopEnabled == 0) {
      p.cycle = 0;
      if (p.phase != kInLoop) {
        p.phase = kBeforeLoop;
        ApplyPlayerCommand(p.ctx, 'Y', &p.s);
      }
    }
    // A loop that ends on the last data byte sets endReached in its first pass although reading
    // goes on. The phase test keeps such a loop fed.
    if ((!p.endReached || p.phase == kInLoop) && outcome == kOutcomeFinished) FeedBuffer(p, outcome);
    if (outcome != kPlayerFailed && plat::IsKeyWaiting()) {
      outcome = p.Key(0);
      if (outcome == kPlayerRestart) p.restartKey = 'R';
      if (outcome == kPlayerStart) p.restartKey = 'H';
      if (p.s.keyFeedbackShown == 1 && p.s.feedback[kFeedbackLoopOff] == 1 && p.loopDisabledMark == 0)
        p.loopDisabledMark = 1;
    }
    if (outcome != kPlayerFailed) {
      if (p.s.paused != 1) p.wait = p.pollMs;
      p.Collect();
      if (!p.Refresh(kRefreshBlocks)) outcome = kPlayerFailed;
      ClearPlayerChanged(p.ctx, &p.s);
    }
    // Once the end is queued the turns only watch the device: paced too.
    const bool draining = p.endReached && p.phase != kInLoop;
    // Otherwise the next turn follows at once, which fills the free slots quickly at the start of
    // a pass.
    if (outcome == kOutcomeFinished && (p.slotBusy || p.s.paused == 1 || draining)) p.WaitTurn(p.wait);
    if (outcome != kPlayerFailed && p.loopLeft == 1 && p.phase != kAfterLoop) {
      p.phase = kAfterLoop;
      p.loopLeft = 0;
      ApplyPlayerCommand(p.ctx, 'Y', &p.s);
    }
    if (outcome == kOutcomeFinished && p.endReached && p.phase != kInLoop) {
      p.Collect();
      if (!p.Refresh(kRefreshBlocks)) outcome = kPlayerFailed;
      // Queued data is not yet heard data: the pass is finished when no slot reports state 0.
      bool idle = true;
      for (int i = 0; i < p.buffers && idle; ++i)
        if (GetAudioSlotState(p.ctx, i, p.settings, p.port) == 0) idle = false;
      if (idle && outcome == kOutcomeFinished) {
        p.finished = true;
        ApplyPlayerCommand(p.ctx, 'E', &p.s);
        p.phase = kBeforeLoop;
      }
    }
  }
  if (outcome != kPlayerFailed) {
    ApplyPlayerCommand(p.ctx, 'E', &p.s);
    if (!p.Refresh(kRefreshItemDone)) outcome = kPlayerFailed;
  }
  // Reached on failure as well, including a failed open. An earlier error keeps its record and
  // gets the close text appended, so the first cause stays in front.
  ResultRecord c = CloseAudioDevice(p.ctx, 0, p.settings, p.port);
  if (c.code != 0) {
    if (p.Failed()) p.r.text = Format("%s %s", p.r.text.c_str(), c.text.c_str());
    else p.r = c;
    outcome = kPlayerFailed;
  }
  return outcome;
}

// In navigation mode 0 the next sample is sought inside the item, in mode 1 the next item takes
// its place. At position 5 of 5 neither applies, and waitSamples holds the step back.
bool NextSampleKey(const PlayerRun& p, int waitSamples) {
  const PlayerState& s = p.s;
  return s.playAllSamples == 1 && waitSamples == 0 &&
         ((s.navigationMode == 0 && s.samplePosition < s.sampleCount) ||
          (s.navigationMode == 1 && s.itemPosition < s.itemCount && p.problemsPage == 0));
}

bool NextItemKey(const PlayerRun& p, int waitBanks) {
  return p.s.playAllBanks == 1 && p.s.itemPosition < p.s.itemCount && p.problemsPage == 0 && waitBanks == 0;
}

// Keys move samplePosition and itemPosition, while the Shown pair stays with the sample that is
// loaded. Equal pairs mean nothing has to be loaded.
bool AtLoadedSample(const PlayerState& s) {
  return s.samplePosition == s.samplePositionShown && s.itemPosition == s.itemPositionShown;
}

// Collects several move keys into one move. 1 the call ends with a move, 0
// the next pass follows, -1 quit, -2 failed.
int CollectMoves(PlayerRun& p) {
  p.continueSequence = 0;
  int idle = 0;
  for (;;) {
    ResetPlayerState(p.ctx, 3, &p.s);
    int ended = 2; // 2 go on collecting
    if (plat::IsKeyWaiting()) {
      const int action = p.Key(0);
      if (action == kPlayerMove && p.navigationKind != 0) {
        // Another move starts the quiet count afresh. It takes 8 further rounds of 32 ms, about
        // 256 ms, before the collected move is carried out.
        idle = -1;
      } else if (action == kPlayerRestart || action == kPlayerMove || action == kPlayerStart) {
        if (AtLoadedSample(p.s)) {
          ended = 0;
        } else if (p.s.stopped == 1 && p.s.stopKind == 1 && p.s.feedback[kFeedbackStop] != 0) {
          // A stop key cancels the collected moves: the wanted position goes back to the loaded
          // sample.
          p.s.samplePosition = p.s.samplePositionShown;
          p.s.itemPosition = p.s.itemPositionShown;
          p.navigationKind = 0;
          ended = 0;
        } else {
          ended = 1;
        }
      } else if (action == kPlayerQuit) {
        return -1;
      } else if (action == kPlayerFailed) {
        return -2;
      }
    }
    if (ended == 2 && ++idle > 7) {
      // The moves cancelled each other out, such as next and then previous. The loaded sample is
      // restarted without leaving the call.
      if (AtLoadedSample(p.s)) {
        p.navigationKind = 0;
        if (p.Key('R') == kPlayerFailed) return -2;
        ended = 0;
      } else {
        ended = 1;
      }
    }
    if (!p.Refresh(kRefreshWaitKey)) return -2;
    ClearPlayerChanged(p.ctx, &p.s);
    if (ended != 2) return ended;
    WaitMilliseconds(kCollectRoundMs);
  }
}

// Needs at least one sample item, which SetUpPlayer checks first. Wanted and shown positions start
// out equal.
void FillItemPart(PlayerRun& p, const AudioItem& item, const std::string* deviceName) {
  PlayerState& s = p.s;
  const SampleItem& sample = item.sampleItems.front();
  s.itemPositionShown = s.itemPosition = item.itemPosition;
  s.itemCount = item.itemCount;
  s.samplerType = item.samplerType;
  s.imageType = item.imageType;
  s.objectKind = item.objectKind;
  s.navigationMode = p.call.navigationMode;
  s.bankName = item.bankName;
  s.bankLabel = item.bankLabel;
  s.familyName = item.familyName;
  s.itemText = item.itemText;
  s.itemKindLabel = item.itemKindLabel;
  s.shortLabel = item.shortLabel;
  s.locationText = item.locationText;
  s.locationSuffix = item.locationSuffix;
  s.sampleNumber = sample.sampleNumber;
  s.partnerSampleNumber = sample.partnerNumber;
  s.sampleName = sample.name;
  s.partnerSampleName = sample.partnerName;
  s.samplePositionShown = s.samplePosition = sample.ordinal;
  s.sampleCount = item.sampleCount;
  s.settingsSource = sample.sampleKind == 2 ? 2 : 1;
  if (!item.internalSamples.empty()) {
    const InternalSample& info = item.internalSamples.front();
    s.sourceChannels = info.channels;
    s.sourceRate = info.sampleRate;
    s.sourcePoints = info.length;
    // The loops are packed without gaps, so a release loop alone sits at index 0 with role 1.
    // Readers have to go by loopRole and not by the index.
    s.loopCount = 0;
    const int type = info.forwardBackwardLoop == 1 ? 2 : 0;
    if (info.loopOn == 1) {
      s.loopType[s.loopCount] = type;
      s.loopRole[s.loopCount] = 0;
      s.loopStart[s.loopCount] = info.loopStart;
      s.loopLength[s.loopCount] = info.loopLength;
      ++s.loopCount;
    }
    if (info.releaseLoopOn == 1) {
      s.loopType[s.loopCount] = type;
      s.loopRole[s.loopCount] = 1;
      s.loopStart[s.loopCount] = info.releaseLoopStart;
      s.loopLength[s.loopCount] = info.releaseLoopLength;
      ++s.loopCount;
    }
  }
  s.outputChannels = p.wav.channels;
  s.outputRate = p.wav.sampleRate;
  s.dataBytes = static_cast<std::int32_t>(p.dataBytes);
  s.readChunkBytes = static_cast<std::int32_t>(p.k);
  s.readBlockCount = static_cast<std::int32_t>(p.n);
  s.derivedLoopPresent = p.plan.hasLoop;
  s.derivedLoopType = p.plan.loopKind;
  s.derivedLoopStart = static_cast<std::int32_t>(p.plan.loopStartByte);
  s.derivedLoopLast = static_cast<std::int32_t>(p.plan.hasLoop ? p.plan.loopLastByte : p.dataBytes - 1);
  s.derivedLoopCount = p.plan.loopCycles;
  s.loopCycles = p.plan.cyclesShown;
  s.bufferCount = p.buffers;
  s.bufferBytes = static_cast<std::int32_t>(p.buffer);
  s.deviceName = deviceName ? *deviceName : "";
}

ResultRecord SetUpPlayer(PlayerRun& p, const AudioItem& item, const std::string* deviceName) {
  ResultRecord r = InitResultRecord();
  if (item.sampleItems.empty()) {
    SetResult(r, kNothingToPlay, Format(kNothingToPlayText, item.familyName.c_str()));
    return r;
  }
  p.wav = item.sampleItems.front().wav;
  p.wav.id = 0;
  ClearWavDetails(p.ctx, &p.wav);
  r = ReadWavFile(p.ctx, 1, p.wav);
  if (r.code != 0) return r;
  r = PlanWavPlayback(p.ctx, p.settings, p.wav, item.samplerType, &p.plan);
  if (r.code != 0) return r;
  // At least 1, because it is a divisor below.
  p.frame = std::max<std::int64_t>(p.plan.format.nBlockAlign, 1);
  p.buffers = std::max(GetPortSetting(p.settings, 1), 1);
  // A device buffer holds whole frames: a split frame would turn into noise.
  p.buffer = std::max<std::int64_t>(GetPortSetting(p.settings, 4) / p.frame * p.frame, p.frame);
  p.dataBytes = p.plan.dataBytes;
  // K covers the whole ring of buffers but no more than the data, rounded up to whole buffers. 32
  // buffers of 4096 give 131072, whereas 100000 data bytes bring it down to 25 buffers, 102400.
  std::int64_t v = std::max<std::int64_t>(32768, p.buffers * p.buffer);
  v = std::min(v, std::max<std::int64_t>(p.dataBytes, 1));
  p.k = (v + p.buffer - 1) / p.buffer * p.buffer;
  p.n = std::max<std::int64_t>((p.dataBytes + p.k - 1) / p.k, 1);
  p.pollMs = static_cast<int>(std::max<std::uint32_t>(p.plan.pollMs, 1));
  p.wait = p.pollMs;
  // Blocks kept in memory: the first, and those at both loop ends with their successors, so a jump
  // there needs no repeated read. Duplicates and numbers past the end are dropped: a loop inside
  // block 2 of 8 reserves 0, 2 and 3.
  const std::int64_t candidates[] = {0, p.plan.loopStartByte / p.k, p.plan.loopStartByte / p.k + 1,
                                     p.plan.loopLastByte / p.k, p.plan.loopLastByte / p.k + 1};
  for (std::int64_t b : candidates)
    if (b < p.n && std::find(p.cacheBlock.begin(), p.cacheBlock.end(), b) == p.cacheBlock.end())
      p.cacheBlock.push_back(static_cast<std::int32_t>(b));
  p.cacheLoaded.assign(p.cacheBlock.size(), 0);
  p.cacheData.assign(p.cacheBlock.size(), std::vector<std::uint8_t>(static_cast<std::size_t>(p.k), 0));
  p.half[0].assign(static_cast<std::size_t>(p.k), 0);
  p.half[1].assign(static_cast<std::size_t>(p.k), 0);
  p.done.assign(static_cast<std::size_t>(p.buffers), 0);
  p.slots.assign(static_cast<std::size_t>(p.buffers), AudioSlotInfo{});
  std::int32_t left = 0, right = 0;
  r = GetAudioVolume(p.ctx, p.settings, p.port, &p.plan.format, &left, &right);
  if (r.code != 0) return r;
  // Filled in before the remaining checks, so the state handed back describes the item even if one
  // of them fails.
  FillItemPart(p, item, deviceName);
  p.s.leftVolume = left;
  p.s.rightVolume = right;
  if (GetPortSetting(p.settings, 7) == 2) {
    SetResult(r, kAudioDeviceRatesInsufficient,
              Format(kAudioDeviceRatesInsufficientText,
                     GetPortSetting(p.settings, 11)));
    return r;
  }
  r = OpenCloseWavFile(p.ctx, 1, p.wav, &p.handle, &p.medium);
  if (r.code != 0) return r;
  p.fileOpen = true;
  std::int32_t tag = 0;
  // Loads block 0 into the cache, which brings a read error to light before playing starts.
  if (BlockBytes(p, 0, &tag) == nullptr) return p.r;
  return r;
}

} // namespace

EventObject* RunAudioPlayer(CallContext& ctx, EventObject* current, PortSettings settings,
                            const std::string* deviceName, AudioItem item, const AudioPlayerCall& call,
                            PlayerState* state, ResultRecord* result) {
  PlayerRun p{ctx, current, settings, call};
  p.medium.imageType = kWavImageType;
  p.playAllSamples = call.playAllSamples ? *call.playAllSamples : 0;
  p.playAllBanks = call.playAllBanks ? *call.playAllBanks : 0;
  p.autoEnabled = call.autoEnabled ? *call.autoEnabled : 0;
  p.sequence = call.sequenceRunning ? *call.sequenceRunning : 0;
  const int loopWithCycles = call.loopWithCycles ? *call.loopWithCycles : 0;
  p.continueSequence = call.continueSequence;
  if (p.sequence == 1) p.continueSequence = 1;
  // After these two lines playing through the banks implies playing through their samples: a call
  // with 0 and 1 goes on with 1 and 1.
  if (p.playAllBanks == 1) p.playAllSamples = 1;
  if (p.playAllSamples == 0) p.playAllBanks = 0;
  p.problemsPage = call.problemsPage ? *call.problemsPage : 0;
  p.firstLine = call.firstProblemLine ? *call.firstProblemLine : 1;
  p.report = item.preparationReport;
  p.problemLines = p.report ? static_cast<int>(p.report->lines.size()) : 0;
  ResetPlayerState(ctx, 0, &p.s);
  ClearPortRecord(ctx, p.port);
  InitPlayProgress(ctx, &p.progress);
  // Carries the last key's feedback over from the previous call.
  if (state) CopyPlayerKeyFeedback(ctx, *state, &p.s);

  // Stays 2 if setting up fails. The loop's exits set 0 for quitting and 1 for a move.
  int endStatus = 2;
  p.r = SetUpPlayer(p, item, deviceName);
  if (p.r.code == 0) {
    if (loopWithCycles == 1) {
      p.s.loopEnabled = 1;
      p.s.loopMode = 1;
    }
    p.s.playAllSamples = p.playAllSamples;
    p.s.playAllBanks = p.playAllBanks;
    p.s.changed = 1;
    int waitSamples = 0, waitBanks = 0;
    bool pendingMove = false;
    for (;;) {
      int outcome = RunPass(p, pendingMove);
      pendingMove = false;
      const bool firstPass = p.firstPass == 1;
      p.firstPass = 0;
      if (outcome == kPlayerQuit) {
        endStatus = 0;
        break;
      }
      if (outcome == kPlayerFailed) {
        endStatus = 2;
        break;
      }
      int action = kPlayerCarryOn;
      if (outcome == kPlayerMove && p.navigationKind != 0) {
        const int moved = CollectMoves(p);
        if (moved == 1) {
          endStatus = 1;
          break;
        }
        if (moved < 0) {
          endStatus = moved == -1 ? 0 : 2;
          break;
        }
        // The positions are back at the loaded sample, so the next pass follows without choosing a
        // key.
        continue;
      }
      ResetPlayerState(ctx, 3, &p.s);
      int key = 0;
      auto sequenceKey = [&] {
        if (NextSampleKey(p, waitSamples)) return static_cast<int>('T');
        if (NextItemKey(p, waitBanks)) return static_cast<int>('G');
        return 0;
      };
      const bool endedByItself = p.s.stopped == 1 && p.s.stopKind == 0 && outcome == kOutcomeFinished;
      // The order is a priority: a key that ended the pass comes first, then the start of a
      // sequence, its continuation, and last the play-all step after a natural end.
      if (p.restartKey != 0) {
        key = p.restartKey;
        p.restartKey = 0;
      } else if (p.sequence == 1 && firstPass) {
        key = 'H';
      } else if (p.continueSequence == 1 && p.sequence == 1) {
        p.continueSequence = 0;
        if (endedByItself) key = sequenceKey();
        else if (p.s.stopKind == 1 || (p.s.stopped == 1 && (waitSamples || waitBanks))) key = 0;
        else key = 'H';
      } else if (endedByItself) {
        key = sequenceKey();
      }
      if (key == 0) {
        // Nothing follows by itself, so a running sequence ends here and the user's key decides.
        waitSamples = waitBanks = 0;
        p.navigationKind = 0;
        p.sequence = 0;
        if (!p.Refresh(kRefreshWaitKey)) {
          endStatus = 2;
          break;
        }
      }
      action = p.Key(key);
      if (!p.Refresh(kRefreshWaitKey)) action = kPlayerFailed;
      if (key == 0) {
        // Switching play-all on while stopped must not jump ahead at once. The flag makes
        // sequenceKey pass over that switch until the next wait for a key clears it.
        if (p.s.feedback[kFeedbackAllSamplesOn] == 1) waitSamples = 1;
        if (p.s.feedback[kFeedbackAllBanksOn] == 1) waitBanks = 1;
      }
      ClearPlayerChanged(ctx, &p.s);
      if (action == kPlayerQuit) {
        endStatus = 0;
        break;
      }
      if (action == kPlayerFailed) {
        endStatus = 2;
        break;
      }
      // Lets the next RunPass return at once, so that further move keys are gathered before the
      // call ends.
      if (action == kPlayerMove && p.navigationKind != 0) pendingMove = true;
    }
  }
  if (p.fileOpen) {
    ResultRecord c = OpenCloseWavFile(ctx, 0, p.wav, &p.handle, &p.medium);
    if (c.code != 0) {
      if (p.Failed()) p.r.text = Format("%s %s", p.r.text.c_str(), c.text.c_str());
      else p.r = c;
      // A failed close outweighs a requested move, so the caller gets no position to go on with.
      endStatus = 2;
    }
  }
  if (p.r.code != 0 && p.r.severity != 'W') endStatus = 2;
  if (call.endStatus) *call.endStatus = endStatus;
  if (call.requestedSample) *call.requestedSample = endStatus == 1 ? p.s.samplePosition : -1;
  if (call.requestedItem) *call.requestedItem = endStatus == 1 ? p.s.itemPosition : -1;
  if (call.playAllSamples) *call.playAllSamples = p.s.playAllSamples;
  if (call.playAllBanks) *call.playAllBanks = p.s.playAllBanks;
  // A loop with counted cycles is carried to the next call. An infinite one hands back 0.
  if (call.loopWithCycles) *call.loopWithCycles = p.s.loopEnabled == 1 && p.s.loopMode == 1 ? 1 : 0;
  if (call.autoEnabled) *call.autoEnabled = p.autoEnabled;
  if (call.sequenceRunning) *call.sequenceRunning = p.sequence;
  if (call.problemsPage) *call.problemsPage = p.problemsPage;
  if (call.firstProblemLine) *call.firstProblemLine = p.firstLine;
  if (call.resultShown) *call.resultShown = 0;
  if (result) *result = p.r;
  if (state) *state = p.s;
  return p.current;
}

} // namespace qorv
