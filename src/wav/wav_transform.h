// Changing the audio of 16-bit PCM WAV files: amplify in place, split a
// stereo file into one channel, mix it to mono, copy a range of frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "wav/wav_records.h"

namespace qorv {

// (a + b) / 2 of two signed 16-bit little-endian values, toward zero.
void AverageSample16(CallContext& ctx, const std::uint8_t* first, const std::uint8_t* second, std::uint8_t* out);
// The same for each whole stereo frame (left, right) of `bytes` bytes of
// frames, a trailing partial frame left out: the mono samples go to `out`,
// which does not overlap the frames; the bytes written.
std::size_t MixStereoFrames16(const std::uint8_t* frames, std::size_t bytes, std::uint8_t* out);
// One channel of the same frames: `offset` 0 takes the left sample, 2 the right.
std::size_t TakeStereoChannel16(const std::uint8_t* frames, std::size_t bytes, std::size_t offset, std::uint8_t* out);

// A 16-bit point multiplied by the gain, truncated and held within
// -32767..32767: what AmplifyWavFile makes of it.
inline std::int32_t AmplifiedPoint16(std::int32_t point, double gain) {
  const double v = static_cast<double>(point) * gain;
  return v >= 32767.0 ? 32767 : v <= -32767.0 ? -32767 : static_cast<std::int32_t>(v);
}

// Multiplies every sample by the gain (truncated, held within -32767..32767).
ResultRecord AmplifyWavFile(CallContext& ctx, const std::string& path, double gain);
// The same for 16-bit little-endian samples in memory (a trailing odd byte
// stays as it is), for samples not yet written.
void AmplifySamples16(std::span<std::uint8_t> samples, double gain);

// Channel 1 the left sample of each frame, any other value the right. The
// caller fills the target's id, name and path; its status stays 0.
ResultRecord SplitStereoWav(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target, int channel);
ResultRecord MixStereoWavToMono(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target);

// Frames first..last (last included) of the source as the target's file,
// with the loops that lie inside the range; the target takes the source's
// format.
ResultRecord CopyWavFrameRange(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target,
                               std::int32_t first, std::int32_t last);
// True when that copy would hold the very bytes of the source's file (its
// header read back equals the copy's), so that the source can stand in for
// it; false also when the source cannot be read.
bool WavFrameRangeCopyIsFile(CallContext& ctx, const WavFileRecord& source, std::int32_t first, std::int32_t last);

} // namespace qorv
