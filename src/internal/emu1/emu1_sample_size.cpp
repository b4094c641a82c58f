#include "internal/emu1/emu1_sample_size.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "bank/sample_limits.h"
#include "catalogue/sampler_types.h"
#include "internal/sample_settings.h"

namespace qorv {

ResultRecord ComputeEmuISampleSize(CallContext& ctx, const SampleInfo& sample, int countStart, std::int32_t rate,
                                   int margin, int, std::int64_t* size) {
  SamplerTypeInfo info;
  std::int32_t used = 27778;
  if (GetSamplerTypeInfo(ctx, kSamplerEmulatorI, 0, &info).ok()) {
    used = rate;
    // A limit of -1 means none. With both limits at 27778 an asked rate of 44100 becomes 27778,
    // and so does one of 10000.
    if (info.MinSampleRate != -1 && used < info.MinSampleRate) used = info.MinSampleRate;
    if (info.MaxSampleRate != -1 && used > info.MaxSampleRate) used = info.MaxSampleRate;
  }
  SampleInfo s;
  RescaleSampleInfo(ctx, used, SampleFramesOf(sample), &s);
  std::int64_t points = std::int64_t{countStart} * s.start + s.length;
  if (margin == 1) {
    int before = 0, after = 0;
    (void)ComputeEmuILoopMargins(ctx, s, 1, kSamplerEmulatorI, &before, &after); // never fails
    points += before + after;
  }
  if (size != nullptr) *size = points;
  return InitResultRecord();
}

// Twelve semitones double the rate, so 27778 becomes 55556, and minus twelve halve it to 13889.
std::int32_t TransposedEmuISampleRate(std::int32_t rate, int semitones) {
  if (semitones == 0) return rate;
  // A rate stays one a WAV file holds: a few Hz taken octaves down keep
  // 1 Hz, and a rate taken far up the largest 32 bits hold.
  const double moved = std::round(rate * std::pow(2.0, semitones / 12.0));
  if (rate > 0 && moved < 1) return 1;
  return static_cast<std::int32_t>(std::clamp<double>(moved, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

} // namespace qorv
