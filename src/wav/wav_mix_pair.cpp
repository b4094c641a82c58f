/*
 * Averages two mono 16-bit WAV files of equal format into one, holding both data blocks in memory.
 * MixWavPairToMono uses AreWavFilesMixable as its gate before it touches the target record.
 */
#include "wav/wav_mix_pair.h"

#include <vector>

#include "base/format.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"
#include "wav/wav_transform.h"

namespace qorv {

ResultRecord AreWavFilesMixable(CallContext&, const WavFileRecord& first, const WavFileRecord& second,
                                int* mixable) {
  // Data lengths are compared, not offsets, so files whose data starts at different positions can
  // still match.
  const bool ok = first.channels == 1 && second.channels == 1 && first.bitsPerSample == second.bitsPerSample &&
                  first.sampleRate == second.sampleRate &&
                  first.dataEnd - first.dataStart == second.dataEnd - second.dataStart;
  if (mixable != nullptr) *mixable = ok ? 1 : 0;
  return InitResultRecord();
}

ResultRecord MixWavPairToMono(CallContext& ctx, const WavFileRecord& first, const WavFileRecord& second,
                              WavFileRecord& target) {
  int mixable = 0;
  ResultRecord r = AreWavFilesMixable(ctx, first, second, &mixable);
  if (!r.ok()) return r;
  // Equal depth is enough for AreWavFilesMixable, but the averaging needs 16 bits, so a 24-bit
  // pair is refused here.
  if (mixable != 1 || first.bitsPerSample != 16)
    return MakeResult(kWavPairNotStereoCompatible,
                      Format(kWavPairNotStereoCompatibleText,
                             first.name.c_str(), second.name.c_str()));
  target.channels = 1;
  target.bitsPerSample = first.bitsPerSample;
  target.sampleRate = first.sampleRate;
  target.loopsInFile = first.loopsInFile;
  target.loopsKept = first.loopsKept;
  target.loops = first.loops;
  // Whole samples of the data.
  const std::uint32_t n = GetWavDataLength(first) / 2 * 2;
  std::vector<std::uint8_t> a(n), b(n), mixed(n);
  // The reads take the last byte as an inclusive index, which would be -1 for empty data.
  if (n > 0) {
    r = ReadWavFrames(ctx, nullptr, nullptr, first, 1, 0, static_cast<std::int32_t>(n) - 1, -1, a);
    if (!r.ok()) return r;
    r = ReadWavFrames(ctx, nullptr, nullptr, second, 1, 0, static_cast<std::int32_t>(n) - 1, -1, b);
    if (!r.ok()) return r;
  }
  for (std::uint32_t i = 0; i < n; i += 2) AverageSample16(ctx, &a[i], &b[i], &mixed[i]);
  return WriteWavFile(ctx, target, mixed, {}, n / 2);
}

} // namespace qorv
