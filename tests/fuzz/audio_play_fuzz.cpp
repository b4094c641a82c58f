// The player's view of a WAV file: a file the reader accepts is planned with
// both loop choices (no crash whatever its rate or loops) and read block by
// block; the blocks are its data padded with silence, and each reversed
// block holds the same frames in reverse order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/player/play_planning.h"
#include "fuzz/fuzz_state.h"
#include "fuzz/fuzz_target.h"
#include "platform/config.h"
#include "platform/testing/temp_drive.h"
#include "prefs/port_settings.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"

namespace {

using namespace qorv;
using Bytes = std::vector<std::uint8_t>;

void CheckBlocks(CallContext& ctx, const WavFileRecord& rec) {
  PortSettings settings;
  ResetPortDefaults(ctx, 6, settings);
  for (const int kind : {-1, 0}) {
    WavPlayPlan plan;
    QORV_FUZZ_CHECK(PlanWavPlayback(ctx, settings, rec, kind, &plan).ok());
    QORV_FUZZ_CHECK(plan.pollMs <= 999);
    if (plan.hasLoop == 1) QORV_FUZZ_CHECK(plan.loopLastByte >= plan.loopStartByte);
  }
  const std::uint32_t frames = GetWavFrameCount(rec);
  const std::size_t frame = GetWavFrameSize(rec);
  if (frames == 0 || frame == 0 || frames > 200000) return;
  Bytes whole(static_cast<std::size_t>(frames) * frame);
  QORV_FUZZ_CHECK(ReadWavFrames(ctx, nullptr, nullptr, rec, -1, 0, static_cast<std::int32_t>(2 * frames) - 1, -1,
                                whole)
                      .ok());
  const std::int32_t block = static_cast<std::int32_t>(frame * 256);
  const std::int64_t dataBytes = static_cast<std::int64_t>(rec.dataEnd - rec.dataStart) + 1;
  std::int32_t last = -1;
  for (std::int32_t position = 0; position < dataBytes && position < static_cast<std::int32_t>(whole.size());
       position += block) {
    Bytes forward(static_cast<std::size_t>(block)), reversed(static_cast<std::size_t>(block));
    std::int32_t index = -1;
    AudioBlockRead read{nullptr, nullptr, &last, block, 0, forward, reversed, &index};
    QORV_FUZZ_CHECK(ReadAudioBlock(ctx, rec, position, read).ok());
    QORV_FUZZ_CHECK(index == position / block);
    const std::size_t have = std::min<std::size_t>(static_cast<std::size_t>(block), whole.size() - position);
    QORV_FUZZ_CHECK(std::memcmp(forward.data(), whole.data() + position, have) == 0);
    const std::size_t count = static_cast<std::size_t>(block) / frame;
    for (std::size_t f = 0; f < count; ++f)
      QORV_FUZZ_CHECK(std::memcmp(reversed.data() + f * frame, forward.data() + (count - 1 - f) * frame, frame) == 0);
  }
}

} // namespace

QORV_FUZZ_TARGET(audio_play) {
  fuzz::ResetStateForInput();
  // One drive for the process, mapped again after the reset, instead of a
  // folder made and removed for every input.
  static const plat::testing::TempDrive drive('V');
  plat::testing::MapFolderDrive(drive.letter(), drive.hostRoot());
  if (!drive.WriteHostFile("IN.WAV", std::string(reinterpret_cast<const char*>(data), size))) return;
  CallContext ctx;
  WavFileRecord rec;
  rec.name = "IN.WAV";
  rec.path = drive.Win("IN.WAV");
  QORV_FUZZ_CHECK(ReadWavFile(ctx, 1, rec).ok());
  if (rec.status == kWavValid) CheckBlocks(ctx, rec);
}
