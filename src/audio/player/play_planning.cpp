/*
 * Turns a WAV record into the numbers needed for playing it, and fetches its data one block at a
 * time. Planning derives the sizes, the device format, the poll interval and the loop's byte range
 * from the record alone, without reading audio data. Reading rounds a byte position down to its
 * block, loads it into a zeroed work buffer and copies that to the forward buffer, the reversed
 * buffer or both. The two functions share no state; the caller keeps the handle and last index
 * between reads.
 */
#include "audio/player/play_planning.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "wav/wav_frames.h"
#include "wav/wav_loops.h"

namespace qorv {

ResultRecord PlanWavPlayback(CallContext& ctx, const PortSettings& settings, const WavFileRecord& record,
                             int loopKind, WavPlayPlan* plan) {
  ResultRecord r = InitResultRecord();
  WavPlayPlan p;
  const std::uint32_t sampleBytes = static_cast<std::uint32_t>(std::max(record.bitsPerSample, 0)) / 8;
  const std::uint32_t channels = static_cast<std::uint32_t>(std::max(record.channels, 0));
  const std::uint32_t frameBytes = sampleBytes * channels;
  // dataEnd is the last data byte itself, hence the + 1: 44 to 176443 is 176400 bytes, which makes
  // 44100 frames of 16-bit stereo.
  p.dataBytes = record.dataEnd >= record.dataStart ? record.dataEnd - record.dataStart + 1 : 0;
  p.frames = frameBytes > 0 ? p.dataBytes / frameBytes : 0;
  p.channelBytes = channels > 0 ? p.dataBytes / channels : 0;
  p.channels = record.channels;
  p.format.wFormatTag = plat::WAVE_FORMAT_PCM;
  p.format.nChannels = static_cast<std::uint16_t>(channels);
  p.format.nSamplesPerSec = static_cast<std::uint32_t>(std::max(record.sampleRate, 0));
  p.format.wBitsPerSample = static_cast<std::uint16_t>(std::max(record.bitsPerSample, 0));
  p.format.nBlockAlign = static_cast<std::uint16_t>(frameBytes);
  p.format.nAvgBytesPerSec = frameBytes * p.format.nSamplesPerSec;
  // A third of the time a full ring lasts; a file claiming 0 Hz (or no
  // frame size) gets the longest interval instead of a division by zero.
  const std::uint64_t ring = static_cast<std::uint64_t>(std::max(GetPortSetting(settings, 1), 0)) *
                             static_cast<std::uint64_t>(std::max(GetPortSetting(settings, 4), 0)) * 1000u;
  const std::uint64_t perSecond = static_cast<std::uint64_t>(frameBytes) * p.format.nSamplesPerSec;
  // With settings 1 and 4 at 8 and 8192, ring is 65536000; at 176400 bytes per second that gives
  // 371 ms, and a third of it is 123. The 64-bit operands keep the product from overflowing.
  p.pollMs = perSecond == 0 ? 999u : static_cast<std::uint32_t>(std::min<std::uint64_t>(ring / perSecond / 3, 999));
  // The default end is the last byte of the data, cut to a multiple of the channel count; it is -1
  // when there is no data.
  p.loopLastByte = static_cast<std::int64_t>(p.channelBytes) * channels - 1;

  const WavLoop* chosen = nullptr;
  int chosenKind = 0;
  if (record.loopsKept > 0) {
    if (loopKind == -1) {
      std::uint32_t start = 0, end = 0;
      int kind = 0, found = 0;
      const ResultRecord sel = SelectWavLoop(ctx, record, &start, &end, &kind, &found);
      // A failed or empty selection is not passed on as an error: the file is then planned without
      // a loop. The range check on kind protects the array index.
      if (sel.code == 0 && found == 1 && kind >= 0 && kind < kLoopKinds && record.loops[kind][0].used == 1) {
        chosen = &record.loops[kind][0];
        chosenKind = kind;
      }
    } else {
      // Any loopKind other than -1 takes the lowest kind whose first loop is in use.
      for (int kind = 0; kind < kLoopKinds && chosen == nullptr; ++kind)
        if (record.loops[kind][0].used == 1) {
          chosen = &record.loops[kind][0];
          chosenKind = kind;
        }
    }
  }
  // A loop that ends before it begins plays as no loop.
  if (chosen != nullptr && chosen->end > chosen->start) {
    p.hasLoop = 1;
    p.loopKind = chosenKind;
    // Frame numbers become byte offsets: start 100 and end 200 with 4-byte frames give bytes 400
    // to 799.
    p.loopStartByte = static_cast<std::int64_t>(chosen->start) * frameBytes;
    p.loopLastByte = static_cast<std::int64_t>(chosen->end) * frameBytes - 1;
    if (chosen->playCount == 0) {
      p.loopCycles = -1;
      const std::uint32_t length = chosen->end - chosen->start;
      p.cyclesShown = 99;
      // Picks the smallest count from 5 to 99 for which that many loop lengths roughly cover the
      // file. With 44100 frames, a loop of 2205 gives 20 and one of 10000 gives 5; one too short
      // even for 99 stays at 99.
      for (std::uint32_t n = 5; n <= 99; ++n)
        if (length >= p.frames / n) {
          p.cyclesShown = static_cast<std::int32_t>(n);
          break;
        }
    } else {
      // The full count drives the play; only the shown number stops at 99.
      p.loopCycles = static_cast<std::int32_t>(chosen->playCount);
      p.cyclesShown = static_cast<std::int32_t>(std::min<std::uint32_t>(chosen->playCount, 99));
    }
  }
  if (plan) *plan = p;
  return r;
}

ResultRecord ReadAudioBlock(CallContext& ctx, const WavFileRecord& record, std::int32_t position,
                            const AudioBlockRead& read) {
  ResultRecord r = InitResultRecord();
  const std::int32_t size = std::max(read.blockSize, 1);
  const std::int32_t channels = std::max(record.channels, 1);
  const std::int64_t dataBytes =
      record.dataEnd >= record.dataStart ? static_cast<std::int64_t>(record.dataEnd - record.dataStart) + 1 : 0;
  std::vector<std::uint8_t> work(static_cast<std::size_t>(size), 0);
  // Any position inside a block selects the whole block: with size 4096, position 5000 gives index
  // 1 and start 4096.
  const std::int32_t index = position / size;
  const std::int64_t start = static_cast<std::int64_t>(index) * size;
  const std::int64_t end = std::min<std::int64_t>(start + size - 1, dataBytes - 1);
  std::int32_t last = read.lastIndex ? *read.lastIndex : -1;
  // A block wholly past the data is not read: it stays all zeros and lastIndex keeps its old
  // value.
  if (end >= start) {
    // Positions are now counted per channel: bytes 4096 to 8191 of a stereo file become 2048 to
    // 4095.
    const std::int32_t first = static_cast<std::int32_t>(start / channels);
    const std::int32_t lastIndex = static_cast<std::int32_t>((end + 1) / channels - 1);
    const std::size_t bytes = static_cast<std::size_t>(lastIndex - first + 1) * static_cast<std::size_t>(channels);
    r = ReadWavFrames(ctx, read.handle, read.state, record, -1, first, lastIndex, last,
                      std::span<std::uint8_t>(work.data(), std::min(bytes, work.size())));
    // On a failed read the target buffers, blockIndex and lastIndex are left untouched.
    if (r.code != 0) return r;
    last = lastIndex;
  }
  const std::size_t offset = static_cast<std::size_t>(std::max(read.targetOffset, 0));
  // A block that would not fit into the target is skipped without an error, and the same holds for
  // the forward copy.
  if (!read.reversed.empty() && offset + work.size() <= read.reversed.size()) {
    // The lower limit of 8 bits keeps the frame size above zero, so the division below is valid.
    const std::size_t frame = static_cast<std::size_t>(std::max(record.bitsPerSample, 8) / 8 * channels);
    const std::size_t frames = work.size() / frame;
    // Frames change places but the bytes within each keep their order, so samples and channels
    // stay intact: A B C D becomes D C B A. Zero padding from the end of the data thus lands at
    // the front.
    for (std::size_t f = 0; f < frames; ++f)
      std::memcpy(read.reversed.data() + offset + f * frame, work.data() + (frames - 1 - f) * frame, frame);
  }
  if (!read.forward.empty() && offset + work.size() <= read.forward.size())
    std::memcpy(read.forward.data() + offset, work.data(), work.size());
  if (read.blockIndex) *read.blockIndex = index;
  if (read.lastIndex) *read.lastIndex = last;
  return r;
}

} // namespace qorv
