/*
 * Clamps the requested rate to the limits the catalogue gives for the Emulator II, rescales the
 * sample's figures to that rate, and counts the points from the rescaled figures.
 */
#include "internal/emu2/emu2_sample_size.h"

#include <algorithm>

#include "samplers/emu2/emu2_sample_pads.h"
#include "catalogue/sampler_types.h"
#include "internal/sample_settings.h"

namespace qorv {

ResultRecord ComputeTargetSampleSize(CallContext& ctx, const SampleInfo& sample, int startFactor, std::int32_t rate,
                                     int padded, std::int32_t* rateUsed, std::int64_t* size) {
  // Cleared first, so a failure leaves 0 here, while *rateUsed is written only on success.
  if (size != nullptr) *size = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, -1, &info);
  if (!r.ok()) return r;
  std::int32_t used = rate;
  // A limit of -1 sets no bound.
  if (info.MinSampleRate != -1) used = std::max(used, info.MinSampleRate);
  if (info.MaxSampleRate != -1) used = std::min(used, info.MaxSampleRate);
  SampleInfo scaled;
  RescaleSampleInfo(ctx, used, sample, &scaled);
  std::int64_t points = static_cast<std::int64_t>(startFactor) * scaled.start + scaled.length;
  if (padded != 0) {
    int before = 0, after = 0;
    r = ComputeEiiSamplePads(ctx, scaled, 1, &before, &after);
    if (!r.ok()) return r;
    points += before + after;
  }
  if (rateUsed != nullptr) *rateUsed = used;
  if (size != nullptr) *size = points;
  return InitResultRecord();
}

} // namespace qorv
