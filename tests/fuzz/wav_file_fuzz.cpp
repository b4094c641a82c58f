// WAV files: the fuzzed bytes are a file that the reader walks with both
// loop choices. A file it accepts gives its frames (both channels, each
// channel), and written again it reads back the same: valid, with the same
// format, frames and loops.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "app/program_wiring.h"
#include "fuzz/fuzz_buffer.h"
#include "fuzz/fuzz_state.h"
#include "fuzz/fuzz_target.h"
#include "platform/config.h"
#include "platform/testing/temp_drive.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"

namespace {

using namespace qorv;
using Bytes = std::vector<std::uint8_t>;

using LoopKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

std::array<std::vector<LoopKey>, kLoopKinds> LoopSets(const WavFileRecord& r) {
  std::array<std::vector<LoopKey>, kLoopKinds> sets;
  for (int k = 0; k < kLoopKinds; ++k) {
    for (const WavLoop& l : r.loops[k])
      if (l.used == 1) sets[k].emplace_back(l.start, l.end, l.fraction, l.playCount);
    std::sort(sets[k].begin(), sets[k].end());
  }
  return sets;
}

// The frames' buffers, kept for the process: a file of 1 MB took four fresh
// buffers of its size for each loop choice, new memory to the sanitizer
// each time (zeroed and faulted in), which cost more than the reads.
fuzz::KeptBytes& KeptBuffer(int which) {
  static fuzz::KeptBytes kept[4];
  return kept[which];
}

void CheckFrames(CallContext& ctx, const WavFileRecord& rec, const plat::testing::TempDrive& drive) {
  const std::uint32_t frames = GetWavFrameCount(rec);
  const auto last = static_cast<std::int32_t>(2 * frames) - 1;
  Bytes& both = KeptBuffer(0).Assign(static_cast<std::size_t>(frames) * GetWavFrameSize(rec), 0);
  Bytes& left = KeptBuffer(1).Assign(2 * static_cast<std::size_t>(frames), 0);
  Bytes& right = KeptBuffer(2).Assign(left.size(), 0);
  QORV_FUZZ_CHECK(ReadWavFrames(ctx, nullptr, nullptr, rec, -1, 0, last, -1, both).ok());
  QORV_FUZZ_CHECK(ReadWavFrames(ctx, nullptr, nullptr, rec, 1, 0, last, -1, left).ok());
  QORV_FUZZ_CHECK(ReadWavFrames(ctx, nullptr, nullptr, rec, 2, 0, last, -1, right).ok());

  WavFileRecord out = rec;
  // The drive outlives the input: no file of an earlier one may stay.
  std::remove(drive.Host("ROUND.WAV").c_str());
  out.name = "ROUND.WAV";
  out.path = drive.Win("ROUND.WAV");
  QORV_FUZZ_CHECK(WriteWavFile(ctx, out, left, right, frames).ok());
  WavFileRecord back;
  back.name = out.name;
  back.path = out.path;
  QORV_FUZZ_CHECK(ReadWavFile(ctx, 1, back).ok());
  QORV_FUZZ_CHECK(back.status == kWavValid);
  QORV_FUZZ_CHECK(back.channels == rec.channels && back.bitsPerSample == rec.bitsPerSample &&
                  back.sampleRate == rec.sampleRate);
  QORV_FUZZ_CHECK(GetWavFrameCount(back) == frames);
  QORV_FUZZ_CHECK(LoopSets(back) == LoopSets(rec));
  Bytes& again = KeptBuffer(3).Assign(both.size(), 0);
  QORV_FUZZ_CHECK(ReadWavFrames(ctx, nullptr, nullptr, back, -1, 0, last, -1, again).ok());
  QORV_FUZZ_CHECK(again == both);
}

} // namespace

QORV_FUZZ_TARGET(wav_file) {
  fuzz::ResetStateForInput();
  const fuzz::InputEnd end;
  // One drive for the process, mapped again after the reset, instead of a
  // folder made and removed for every input.
  static const plat::testing::TempDrive drive('W');
  plat::testing::MapFolderDrive(drive.letter(), drive.hostRoot());
  if (!drive.WriteHostFile("IN.WAV", std::string(reinterpret_cast<const char*>(data), size))) return;
  CallContext ctx;
  ctx.services = &ProgramServices(); // the bank code that the file systems call
  for (const int choice : {0, 1}) {
    WavFileRecord rec;
    rec.name = "IN.WAV";
    rec.path = drive.Win("IN.WAV");
    QORV_FUZZ_CHECK(ReadWavFile(ctx, choice, rec).ok());
    QORV_FUZZ_CHECK(rec.fileSize == size);
    if (rec.status == kWavValid) {
      QORV_FUZZ_CHECK(rec.dataEnd < rec.fileSize && rec.dataStart <= rec.dataEnd);
      CheckFrames(ctx, rec, drive);
    }
  }
}
