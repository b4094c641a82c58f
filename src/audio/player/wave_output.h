// The wave output device of the audio player: opening with retries, a ring
// of slots fed block by block, the blocks played learnt by polling the done
// flags, pause, restart, reset, volume and closing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/player/player_state.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "platform/wave_out.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// The block last handed to a slot.
struct AudioSlotInfo {
  std::int32_t loopEntered = 0;
  std::int32_t loopLeft = 0;
  std::int32_t directionChange = 0; // 1 turns forward, 2 backward
  std::int32_t loopDisabledMark = 0;
  std::int32_t newGroup = 0;
  std::int32_t group = 0;
  std::int32_t blockNumber = 0;
  std::int32_t inLoopPhase = 0;
};

// The description of a block handed to the device.
struct AudioBlockMarks {
  std::int32_t loopEntered = 0;
  std::int32_t loopLeft = 0;
  std::int32_t directionChange = 0;
  std::int32_t loopDisabledMark = 0;
  std::int32_t newGroup = 0;
  std::int32_t group = 0;
  std::int32_t inLoopPhase = 0;
};

// What a collection of played blocks found.
struct PlayedBlocks {
  int otherCount = 0;
  int newestCount = 0;
  int changed = 0;
  std::int32_t newestGroup = 0;
};

// The player loop's view of the slots: done flags and block descriptions.
struct AudioSlotTracking {
  std::vector<std::int32_t>* doneFlags = nullptr;
  std::vector<AudioSlotInfo>* slots = nullptr;
  std::int32_t finishedGroup = 0;
  PlayerState* state = nullptr;
};

ResultRecord OpenAudioDevice(CallContext& ctx, const PortSettings& settings, plat::WAVEFORMATEX format,
                             PortRecord& port);
ResultRecord CloseAudioDevice(CallContext& ctx, int keepOpen, const PortSettings& settings, PortRecord& port);
// 1 pause, 2 restart, any other value reset.
ResultRecord ControlAudioDevice(CallContext& ctx, int action, const PortSettings& settings, const PortRecord& port);
// The device slot a block goes to, the block's number and the tag the slot
// keeps.
struct AudioBlockPlace {
  int slot = 0;
  std::int32_t blockNumber = 0;
  std::int32_t slotTag = 0;
};

// Hands `data` to the place's slot; waitMs < 0 waits 10 ms between tries.
ResultRecord WriteAudioBlock(CallContext& ctx, const AudioBlockPlace& place, int waitMs,
                             std::span<const std::uint8_t> data, const PortSettings& settings, PortRecord& port,
                             const AudioBlockMarks& marks, const AudioSlotTracking& tracking, PlayedBlocks* played);
ResultRecord UnprepareAudioSlots(CallContext& ctx, int slot, int waitMs, const PortSettings& settings,
                                 PortRecord& port);
// 0 busy or unusable, 1 free, 2 finished.
int GetAudioSlotState(CallContext& ctx, int slot, const PortSettings& settings, const PortRecord& port);
int IsAudioTagFinished(CallContext& ctx, std::int32_t slotTag, const PortSettings& settings, const PortRecord& port);
void CollectPlayedBlocks(CallContext& ctx, const PortSettings& settings, const PortRecord& port,
                         const AudioSlotTracking& tracking, PlayedBlocks* played);
void RecordAudioSlotBlock(CallContext& ctx, int slot, std::int32_t blockNumber, int clear, const AudioBlockMarks& marks,
                          std::vector<AudioSlotInfo>& slots);
void ClearSlotDoneFlag(CallContext& ctx, int slot, std::vector<std::int32_t>* doneFlags);
ResultRecord GetAudioVolume(CallContext& ctx, const PortSettings& settings, const PortRecord& port,
                            const plat::WAVEFORMATEX* format, std::int32_t* left, std::int32_t* right);
// The channel volumes SetAudioVolume is given and hands back, and which way
// it moved them: direction 1 after a negative step, 2 otherwise, 0 when
// nothing was written (always set). left and right are set to the device's
// volumes when a write was read back.
struct AudioVolume {
  std::int32_t left = 0;
  std::int32_t right = 0;
  int direction = 0;
};

// absolute 1 sets volume's left and right; else each channel moves by step.
// volume may be null (then nothing is set absolutely).
ResultRecord SetAudioVolume(CallContext& ctx, const PortSettings& settings, const PortRecord& port,
                            const plat::WAVEFORMATEX* format, int absolute, std::int32_t step, AudioVolume* volume);

} // namespace qorv
