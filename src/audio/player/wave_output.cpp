/*
 * Plays audio blocks through the Windows waveOut device and keeps track of which have finished. An
 * opened port holds parallel arrays with one entry per slot: the device header, a queued flag, a
 * tag and the sample data. WriteAudioBlock collects finished blocks, releases the slot, then
 * copies, prepares and queues the new data. CollectPlayedBlocks compares the header flags with the
 * caller's done flags and turns the marks of finished blocks into player commands. Closing resets
 * the device before it releases the slots. The volume calls can open a device of their own when
 * the port is closed.
 */
#include "audio/player/wave_output.h"

#include <algorithm>

#include "base/format.h"
#include "ports/link_timing.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr unsigned kHeaderSize = sizeof(plat::WAVEHDR);

// A negative stored value selects the fallback; 0 is a real value and is kept.
int SettingOr(const PortSettings& settings, int setting, int fallback) {
  const int v = GetPortSetting(settings, setting);
  return v < 0 ? fallback : v;
}

// The slot functions index these arrays with one slot number, so a size mismatch counts as no
// usable device.
bool WaveArraysPresent(const PortRecord& port) {
  const std::size_t n = static_cast<std::size_t>(std::max(port.waveSlotCount, 0));
  return port.waveOpen == 1 && n > 0 && port.waveHeaders.size() == n && port.waveQueued.size() == n &&
         port.waveTags.size() == n;
}

// Needs all three signs: the slot is in use, its header is prepared, and the driver has set the
// done flag.
bool SlotPlayed(const PortRecord& port, std::size_t i) {
  const std::uint32_t f = port.waveHeaders[i].dwFlags;
  return port.waveQueued[i] == 1 && (f & plat::WHDR_PREPARED) != 0 && (f & plat::WHDR_DONE) != 0;
}

// One device open for a volume call when the port is closed.
struct BorrowedWaveDevice {
  // After a successful borrow, use points either at the caller's port or at own in this same
  // object. A copy would still point into the original, so the object is passed by reference.
  PortRecord own;
  const PortRecord* use = nullptr;
  bool opened = false;
};

ResultRecord BorrowWaveDevice(CallContext& ctx, const PortSettings& settings, const PortRecord& port,
                              const plat::WAVEFORMATEX* format, BorrowedWaveDevice& b, int* reason) {
  ResultRecord r = InitResultRecord();
  if (port.waveOpen == 1) {
    b.use = &port;
    return r;
  }
  // A closed port can be opened only with a known format. Reason 1 stands for its absence;
  // otherwise the reason is the code of the failed open.
  if (format == nullptr) {
    *reason = 1;
    SetResult(r, kUnwordedFailure);
    return r;
  }
  ClearPortRecord(ctx, b.own);
  r = OpenAudioDevice(ctx, settings, *format, b.own);
  if (r.code != 0) {
    *reason = r.code;
    return r;
  }
  b.opened = true;
  b.use = &b.own;
  return r;
}

void ReturnWaveDevice(CallContext& ctx, const PortSettings& settings, BorrowedWaveDevice& b) {
  // Closes only a device opened by the borrow; the caller's own port stays open.
  if (b.opened) (void)CloseAudioDevice(ctx, 0, settings, b.own);
}

} // namespace

ResultRecord OpenAudioDevice(CallContext& ctx, const PortSettings& settings, plat::WAVEFORMATEX format,
                             PortRecord& port) {
  ResultRecord r = InitResultRecord();
  if (port.waveOpen == 1) return r;
  const int device = GetPortSetting(settings, 11);
  // With the fallbacks 60 and 5, a busy device is tried 60 times with 59 waits of 5 ms, about 295
  // ms of waiting before the open fails.
  const int tries = std::max(SettingOr(settings, 21, 60), 1);
  const int wait = SettingOr(settings, 22, 5);
  plat::HWAVEOUT handle = 0;
  plat::MMRESULT error = 0;
  for (int attempt = 1;; ++attempt) {
    // CALLBACK_NULL means the driver sends no notice when a block ends, so the rest of this code
    // has to poll the header flags. A device number of -1 becomes the wave mapper's id through the
    // cast.
    error = plat::waveOutOpen(&handle, static_cast<unsigned>(device), &format, 0, 0, plat::CALLBACK_NULL);
    if (error == 0 || attempt >= tries) break;
    WaitMilliseconds(static_cast<std::uint32_t>(wait));
  }
  if (error != 0) {
    SetResult(r, 1903, 'E', Format("Opening audio device failed. Reasoncode is %d-%X.", device, error));
    ClearPortRecord(ctx, port);
    return r;
  }
  const int slots = std::max(GetPortSetting(settings, 1), 1);
  // The driver keeps the addresses of prepared headers, so this vector must not be resized while a
  // block is queued.
  port.waveHeaders.assign(static_cast<std::size_t>(slots), plat::WAVEHDR{});
  port.waveQueued.assign(static_cast<std::size_t>(slots), 0);
  // Tag -1 marks a slot without a block, and IsAudioTagFinished treats that value as finished.
  port.waveTags.assign(static_cast<std::size_t>(slots), -1);
  port.waveData.assign(static_cast<std::size_t>(slots), {});
  port.waveHandle = handle;
  // Must be set before the volume call below: BorrowWaveDevice checks it, and with 0 there it
  // would open the device again, which would lead back here.
  port.waveOpen = 1;
  port.waveBufferSize = GetPortSetting(settings, 4);
  port.waveSlotCount = slots;
  AudioVolume volume{.left = Prefs().AudioVolumeLeft, .right = Prefs().AudioVolumeRight};
  // A failure here is not reported.
  (void)SetAudioVolume(ctx, settings, port, &format, 1, 0, &volume);
  return r;
}

ResultRecord CloseAudioDevice(CallContext& ctx, int keepOpen, const PortSettings& settings, PortRecord& port) {
  ResultRecord r = InitResultRecord();
  if (keepOpen == 1 || port.waveOpen != 1) return r;
  const int tries = std::max(SettingOr(settings, 23, 10), 1);
  const int wait = SettingOr(settings, 22, 5);
  for (int attempt = 1;; ++attempt) {
    // Adds up what failed: 1 for the reset, 2 for the release of slots, 10 for the close. 13 means
    // all three failed, 3 that the device closed in spite of the other two.
    int sum = 0;
    // The reset makes the driver give back pending blocks as done. Without it, the slots could not
    // be unprepared and waveOutClose would refuse while blocks are still queued.
    const ResultRecord reset = ControlAudioDevice(ctx, 0, settings, port);
    if (reset.code != 0) sum += 1;
    const ResultRecord unprepare = UnprepareAudioSlots(ctx, -1, -1, settings, port);
    if (unprepare.code != 0) sum += 2;
    const plat::MMRESULT error = plat::waveOutClose(port.waveHandle);
    if (error != 0) sum += 10;
    // Only the close decides success, so a failed reset or release alone does not cause another
    // round.
    if (sum < 10) break;
    if (attempt >= tries) {
      SetResult(r, 1902, 'E',
                Format("Closing Audio Device failed. The device may be still open, and it may not be possible to "
                       "reuse it anymore in QORV. Reasoncode %d-%d-%d-%X.",
                       sum, reset.code, unprepare.code, error));
      // The port record is left as it is, still marked open, so the handle is not lost and the
      // close can be called again.
      return r;
    }
    WaitMilliseconds(static_cast<std::uint32_t>(wait));
  }
  ClearPortRecord(ctx, port);
  return r;
}

ResultRecord ControlAudioDevice(CallContext&, int action, const PortSettings& settings, const PortRecord& port) {
  ResultRecord r = InitResultRecord();
  if (port.waveOpen != 1 || port.waveHandle == 0) return r;
  plat::MMRESULT error = 0;
  // Five attempts with four waits of 10 ms, so a lasting failure costs about 40 ms. A closed port
  // counts as success.
  for (int attempt = 1; attempt <= 5; ++attempt) {
    if (action == 1) error = plat::waveOutPause(port.waveHandle);
    else if (action == 2) error = plat::waveOutRestart(port.waveHandle);
    else error = plat::waveOutReset(port.waveHandle);
    if (error == 0) return r;
    if (attempt < 5) WaitMilliseconds(10);
  }
  const char* what = action == 1 ? "Pausing" : action == 2 ? "Continuing soundplay on" : "Resetting";
  SetResult(r, 1901, 'E',
            Format("%s Audio Device failed. Reasoncode is %d-%X", what, GetPortSetting(settings, 11), error));
  return r;
}

ResultRecord WriteAudioBlock(CallContext& ctx, const AudioBlockPlace& place, int waitMs,
                             std::span<const std::uint8_t> data, const PortSettings& settings, PortRecord& port,
                             const AudioBlockMarks& marks, const AudioSlotTracking& tracking, PlayedBlocks* played) {
  const int slot = place.slot;
  const std::int32_t blockNumber = place.blockNumber, slotTag = place.slotTag;
  ResultRecord r = InitResultRecord();
  PlayedBlocks found;
  // Has to run before the slot is reused: the block that last played in it must be counted while
  // its header and marks are still there. The result reaches the caller even if the write fails
  // later.
  CollectPlayedBlocks(ctx, settings, port, tracking, &found);
  if (played) *played = found;
  if (!WaveArraysPresent(port) || slot < 0 || slot >= port.waveSlotCount) {
    SetResult(r, 1899, 'E',
              Format("Playing audio is not possible. Reasoncode is %d-%d-%d.", port.waveOpen, slot,
                     port.waveSlotCount));
    return r;
  }
  const int wait = waitMs < 0 ? 10 : waitMs;
  const int tries = std::max(GetPortSetting(settings, 8), 1);
  // Waits for the slot's earlier block if it is still playing, with up to five checks. If it does
  // not end in time, nothing of the new block is stored.
  r = UnprepareAudioSlots(ctx, slot, wait, settings, port);
  if (r.code != 0) return r;
  const std::size_t i = static_cast<std::size_t>(slot);
  // With the flag back at 0, the new block counts as newly finished when it ends; a leftover 1
  // would hide it from CollectPlayedBlocks.
  ClearSlotDoneFlag(ctx, slot, tracking.doneFlags);
  if (tracking.slots && i < tracking.slots->size()) (*tracking.slots)[i] = AudioSlotInfo{};
  plat::WAVEHDR& header = port.waveHeaders[i];
  plat::MMRESULT prepareError = 0;
  plat::MMRESULT writeError = 0;
  for (int attempt = 1;; ++attempt) {
    // A retry after a refused write finds the slot already prepared and goes straight to the
    // write, without copying the data again.
    if (port.waveQueued[i] != 1) {
      // The device reads the samples after this function has returned, so the slot needs its own
      // copy that stays in place until it is unprepared.
      port.waveData[i].assign(data.begin(), data.end());
      header = plat::WAVEHDR{};
      header.lpData = port.waveData[i].data();
      header.dwBufferLength = static_cast<std::uint32_t>(data.size());
      prepareError = plat::waveOutPrepareHeader(port.waveHandle, &header, kHeaderSize);
      if (prepareError == 0) {
        port.waveQueued[i] = 1;
        port.waveTags[i] = slotTag;
      } else {
        port.waveData[i].clear();
        // Clearing the header also clears the prepared flag, so the write below is skipped and the
        // next attempt starts from an empty slot.
        header = plat::WAVEHDR{};
      }
    }
    if ((header.dwFlags & plat::WHDR_PREPARED) != 0) {
      writeError = plat::waveOutWrite(port.waveHandle, &header, kHeaderSize);
      if (writeError == 0) {
        // The marks are stored only once the device has accepted the block; until then the slot
        // holds the empty record set above.
        if (tracking.slots) RecordAudioSlotBlock(ctx, slot, blockNumber, 0, marks, *tracking.slots);
        return r;
      }
    }
    if (attempt >= tries) break;
    WaitMilliseconds(static_cast<std::uint32_t>(wait));
  }
  SetResult(r, 1900, 'E',
            Format("Playing audio is not possible. Reasoncode is %d-%X-%X.", slot, prepareError, writeError));
  return r;
}

ResultRecord UnprepareAudioSlots(CallContext&, int slot, int waitMs, const PortSettings&, PortRecord& port) {
  ResultRecord r = InitResultRecord();
  if (!WaveArraysPresent(port) || slot < -1 || slot >= port.waveSlotCount) return r;
  // Only -1 selects the default of 10 ms here, whereas WriteAudioBlock turns every negative wait
  // into 10 before it calls.
  const int wait = waitMs == -1 ? 10 : waitMs;
  const std::size_t first = slot == -1 ? 0 : static_cast<std::size_t>(slot);
  const std::size_t last = slot == -1 ? port.waveHeaders.size() : first + 1;
  for (std::size_t i = first; i < last; ++i) {
    plat::WAVEHDR& header = port.waveHeaders[i];
    // A slot that is free or not prepared has nothing to release and is passed over without an
    // error.
    if (port.waveQueued[i] != 1 || (header.dwFlags & plat::WHDR_PREPARED) == 0) continue;
    plat::MMRESULT error = 0;
    bool freed = false;
    // Five checks with four waits between them: at 10 ms a slot that never finishes holds the
    // caller for about 40 ms.
    for (int check = 1; check <= 5; ++check) {
      bool busy = (header.dwFlags & plat::WHDR_DONE) == 0;
      if (!busy) {
        error = plat::waveOutUnprepareHeader(port.waveHandle, &header, kHeaderSize);
        if (error == 0) {
          freed = true;
          break;
        }
        // Still playing is worth another check; other errors end the attempts for this slot at
        // once.
        if (error != plat::WAVERR_STILLPLAYING) break;
        busy = true;
      }
      if (check < 5) WaitMilliseconds(static_cast<std::uint32_t>(wait));
    }
    // The first slot that fails ends the run. Slots before it stay released, and those after it
    // are not tried.
    if (!freed) {
      SetResult(r, 1898, 'E',
                Format("Unpreparing Audio Device failed. Reasoncode is %d-%X", static_cast<int>(i), error));
      return r;
    }
    port.waveQueued[i] = 0;
    port.waveTags[i] = -1;
    port.waveData[i].clear();
    port.waveData[i].shrink_to_fit();
  }
  return r;
}

int GetAudioSlotState(CallContext&, int slot, const PortSettings&, const PortRecord& port) {
  if (!WaveArraysPresent(port) || slot < 0 || slot >= port.waveSlotCount) return 0;
  const std::size_t i = static_cast<std::size_t>(slot);
  const std::uint32_t f = port.waveHeaders[i].dwFlags;
  if (port.waveQueued[i] != 1 || (f & plat::WHDR_PREPARED) == 0) return 1;
  // 2 means played but not yet unprepared, 1 free, and 0 still with the device. An invalid slot or
  // closed port also gives 0, so 0 alone does not prove that something is playing.
  return (f & plat::WHDR_DONE) != 0 ? 2 : 0;
}

// Several slots may carry one tag, and it is finished only when none of them is in state 0. A tag
// found in no slot counts as finished, because releasing a slot sets its tag to -1.
int IsAudioTagFinished(CallContext& ctx, std::int32_t slotTag, const PortSettings& settings, const PortRecord& port) {
  if (slotTag == -1) return 1;
  for (std::size_t i = 0; i < port.waveTags.size(); ++i)
    if (port.waveTags[i] == slotTag && GetAudioSlotState(ctx, static_cast<int>(i), settings, port) == 0) return 0;
  return 1;
}

// The first pass finds the highest group among the played slots; the second counts the slots whose
// done flag turns from 0 to 1. The flags are updated on the way, so a repeated call does not count
// the same blocks again and the caller must use each result.
void CollectPlayedBlocks(CallContext& ctx, const PortSettings&, const PortRecord& port,
                         const AudioSlotTracking& tracking, PlayedBlocks* played) {
  PlayedBlocks out;
  out.newestGroup = tracking.finishedGroup;
  std::vector<std::int32_t>* done = tracking.doneFlags;
  const std::size_t n = port.waveHeaders.size();
  if (port.waveOpen != 1 || n == 0 || port.waveQueued.size() != n || done == nullptr) {
    if (played) *played = out;
    return;
  }
  if (done->size() < n) done->resize(n, 0);
  const std::vector<AudioSlotInfo>* slots = tracking.slots;
  auto info = [&](std::size_t i) { return slots && i < slots->size() ? (*slots)[i] : AudioSlotInfo{}; };
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!SlotPlayed(port, i)) continue;
    const std::int32_t g = info(i).group;
    if (!any || g > out.newestGroup) out.newestGroup = g;
    any = true;
  }
  if (!any) out.newestGroup = tracking.finishedGroup;
  // Example with finishedGroup 2: newly played slots of groups 2 and 3 give newestGroup 3,
  // newestCount 1 and otherCount 1. If both belong to group 2, changed is 0 and both go to
  // otherCount.
  out.changed = out.newestGroup != tracking.finishedGroup ? 1 : 0;
  // Slots are reused, so slot order is not block order, and several blocks may finish between two
  // calls. The highest block number with a mark therefore tells which event came last; -1 means no
  // such mark.
  int entered = -1, left = -1, forward = -1, backward = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const bool now = SlotPlayed(port, i);
    if (now && (*done)[i] == 0) {
      const AudioSlotInfo s = info(i);
      if (out.changed == 1 && s.group == out.newestGroup) ++out.newestCount;
      else ++out.otherCount;
      if (s.loopEntered == 1) entered = std::max(entered, s.blockNumber);
      if (s.loopLeft == 1) left = std::max(left, s.blockNumber);
      if (s.directionChange == 1) forward = std::max(forward, s.blockNumber);
      if (s.directionChange == 2) backward = std::max(backward, s.blockNumber);
    }
    (*done)[i] = now ? 1 : 0;
  }
  if (tracking.state) {
    // Loop entered at block 12 and left at block 15 sends only R. Equal numbers also give R, so a
    // block that both enters and leaves the loop ends outside it.
    if (entered >= 0 && (left < 0 || entered > left)) ApplyPlayerCommand(ctx, 'Q', tracking.state);
    else if (left >= 0) ApplyPlayerCommand(ctx, 'R', tracking.state);
    if (forward >= 0 && (backward < 0 || forward > backward)) ApplyPlayerCommand(ctx, 'G', tracking.state);
    else if (backward >= 0) ApplyPlayerCommand(ctx, 'H', tracking.state);
  }
  if (played) *played = out;
}

void RecordAudioSlotBlock(CallContext&, int slot, std::int32_t blockNumber, int clear, const AudioBlockMarks& marks,
                          std::vector<AudioSlotInfo>& slots) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return;
  AudioSlotInfo& s = slots[static_cast<std::size_t>(slot)];
  if (clear == 1) {
    s = AudioSlotInfo{};
    return;
  }
  s.loopEntered = marks.loopEntered == 1 ? 1 : 0;
  s.loopLeft = marks.loopLeft == 1 ? 1 : 0;
  s.directionChange = marks.directionChange;
  s.loopDisabledMark = marks.loopDisabledMark;
  // Any nonzero value becomes 1 here, while the two loop marks above accept only 1.
  s.newGroup = marks.newGroup != 0 ? 1 : 0;
  s.group = marks.group;
  s.blockNumber = blockNumber;
  s.inLoopPhase = marks.inLoopPhase;
}

void ClearSlotDoneFlag(CallContext&, int slot, std::vector<std::int32_t>* doneFlags) {
  if (doneFlags && slot >= 0 && static_cast<std::size_t>(slot) < doneFlags->size())
    (*doneFlags)[static_cast<std::size_t>(slot)] = 0;
}

ResultRecord GetAudioVolume(CallContext& ctx, const PortSettings& settings, const PortRecord& port,
                            const plat::WAVEFORMATEX* format, std::int32_t* left, std::int32_t* right) {
  ResultRecord r = InitResultRecord();
  // Full volume is the answer whenever the device cannot be asked, so the caller has usable
  // numbers even beside an error.
  if (left) *left = 65535;
  if (right) *right = 65535;
  if (GetPortSetting(settings, 6) == 0) return r;
  const int device = GetPortSetting(settings, 11);
  BorrowedWaveDevice b;
  int reason = 0;
  if (BorrowWaveDevice(ctx, settings, port, format, b, &reason).code != 0) {
    SetResult(r, 2003, 'E',
              Format("Getting current volume setting of Audio Device failed. Reasoncode is %d-%d.", device, reason));
    return r;
  }
  std::uint32_t volume = 0;
  const plat::MMRESULT error = plat::waveOutGetVolume(b.use->waveHandle, &volume);
  if (error != 0) {
    SetResult(r, 1904, 'E',
              Format("Getting current volume setting of Audio Device failed. Reasoncode is %d-%X.", device, error));
  } else {
    // The device packs both channels into one value, left in the low word: 0x8000FFFF gives left
    // 65535 and right 32768.
    if (left) *left = static_cast<std::int32_t>(volume & 0xFFFFu);
    if (right) *right = static_cast<std::int32_t>(volume >> 16);
  }
  ReturnWaveDevice(ctx, settings, b);
  return r;
}

ResultRecord SetAudioVolume(CallContext& ctx, const PortSettings& settings, const PortRecord& port,
                            const plat::WAVEFORMATEX* format, int absolute, std::int32_t step, AudioVolume* volume) {
  std::int32_t* left = volume != nullptr ? &volume->left : nullptr;
  std::int32_t* right = volume != nullptr ? &volume->right : nullptr;
  int* direction = volume != nullptr ? &volume->direction : nullptr;
  ResultRecord r = InitResultRecord();
  if (direction) *direction = 0;
  const int support = GetPortSetting(settings, 6);
  if (support == 0) return r;
  // Without a step, there is work only for an absolute call that brings both values.
  if (step == 0 && !(absolute == 1 && left && right)) return r;
  const int device = GetPortSetting(settings, 11);
  BorrowedWaveDevice b;
  int reason = 0;
  if (BorrowWaveDevice(ctx, settings, port, format, b, &reason).code != 0) {
    SetResult(r, 2004, 'E', Format("Setting volume of Audio Device failed. Reasoncode is %d-%d.", device, reason));
    return r;
  }
  std::int32_t curLeft = 0, curRight = 0;
  if (absolute == 1 && left && right) {
    curLeft = *left;
    curRight = *right;
    // An absolute call ignores the step, so the values are only clamped to the range before they
    // are written.
    step = 0;
  } else {
    // Passing the borrowed port lets the inner call find an open device, so it does not open a
    // second one.
    r = GetAudioVolume(ctx, settings, *b.use, format, &curLeft, &curRight);
    if (r.code != 0) {
      ReturnWaveDevice(ctx, settings, b);
      return r;
    }
  }
  // With support 1, one level serves both channels, and the left value is taken.
  if (support == 1) curRight = curLeft;
  // Each channel is limited on its own: 64000 and 50000 with step 3000 become 65535 and 53000.
  const std::int32_t newLeft = std::clamp(curLeft + step, 0, 65535);
  const std::int32_t newRight = std::clamp(curRight + step, 0, 65535);
  // A step that changes nothing, such as a positive one at 65535, is not written and leaves
  // direction at 0.
  const bool write = absolute == 1 || newLeft != curLeft || newRight != curRight;
  if (write) {
    const std::uint32_t volume = static_cast<std::uint32_t>(newLeft) | (static_cast<std::uint32_t>(newRight) << 16);
    const plat::MMRESULT error = plat::waveOutSetVolume(b.use->waveHandle, volume);
    if (error != 0) {
      SetResult(r, 1905, 'E', Format("Setting volume of Audio Device failed. Reasoncode is %d-%X.", device, error));
    } else {
      // 1 means a step down; a step up and an absolute setting both give 2.
      if (direction) *direction = step < 0 ? 1 : 2;
      std::uint32_t back = 0;
      // The device may round the level, so the value read back is what goes to the preferences and
      // the caller. If this read fails, the new level is already in effect, but the preferences
      // keep the old one.
      const plat::MMRESULT readError = plat::waveOutGetVolume(b.use->waveHandle, &back);
      if (readError != 0) {
        SetResult(r, 2005, 'E',
                  Format("Setting volume of Audio Device failed. Reasoncode is %d-%X.", device, readError));
      } else {
        // OpenAudioDevice applies these values to the next device it opens, which carries the
        // level over to later plays.
        Prefs().AudioVolumeLeft = static_cast<int>(back & 0xFFFFu);
        Prefs().AudioVolumeRight = static_cast<int>(back >> 16);
        if (left) *left = Prefs().AudioVolumeLeft;
        if (right) *right = Prefs().AudioVolumeRight;
      }
    }
  }
  ReturnWaveDevice(ctx, settings, b);
  return r;
}

} // namespace qorv
