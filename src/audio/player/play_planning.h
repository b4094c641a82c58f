// The play plan of a prepared WAV file (device format, sizes, poll interval,
// the loop and its cycles) and the reading of its data block by block,
// forward and frame-reversed.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/medium.h"
#include "platform/wave_out.h"
#include "ports/audio_device_caps.h"
#include "prefs/link_settings.h"
#include "wav/wav_records.h"

namespace qorv {

struct WavPlayPlan {
  plat::WAVEFORMATEX format;
  std::uint32_t frames = 0;
  std::uint32_t dataBytes = 0;
  std::uint32_t channelBytes = 0;
  std::int32_t channels = 0;
  std::uint32_t pollMs = 0;
  int hasLoop = 0;
  int loopKind = 0;
  std::int64_t loopStartByte = 0;
  std::int64_t loopLastByte = 0;
  std::int32_t loopCycles = 0; // -1 endless
  std::int32_t cyclesShown = 5;
};

// loopKind -1 takes the kind the loop preference chooses. Never fails.
ResultRecord PlanWavPlayback(CallContext& ctx, const PortSettings& settings, const WavFileRecord& record,
                             int loopKind, WavPlayPlan* plan);

// Where one block goes.
struct AudioBlockRead {
  plat::HANDLE* handle = nullptr;
  MediumHandle* state = nullptr;
  std::int32_t* lastIndex = nullptr;
  std::int32_t blockSize = 0;
  std::int32_t targetOffset = 0;
  std::span<std::uint8_t> forward{};
  std::span<std::uint8_t> reversed{};
  std::int32_t* blockIndex = nullptr;
};

// The block holding data byte `position`, padded with silence at the end.
ResultRecord ReadAudioBlock(CallContext& ctx, const WavFileRecord& record, std::int32_t position,
                            const AudioBlockRead& read);

} // namespace qorv
