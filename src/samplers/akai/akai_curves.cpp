/*
 * Maps LFO, envelope and filter settings by choosing a straight piece for the range an input falls
 * in and rounding the result. No state is kept between calls. The envelope result has no hold
 * field, so hold is turned into extra decay before the decay curve is applied. Key follow finds
 * the cutoff at key 64 first and passes it on to the plain cutoff conversion.
 */
#include "samplers/akai/akai_curves.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "catalogue/text_utils.h"

namespace qorv {
namespace {

std::int32_t Clamp99(std::int32_t v) { return std::clamp(v, 0, 99); }

struct LfoPoint {
  std::int32_t x;
  std::int32_t y;
};
constexpr std::array<LfoPoint, 13> kLfoRatePoints{{{1, 8},
                                                   {10, 9},
                                                   {20, 10},
                                                   {30, 16},
                                                   {40, 23},
                                                   {50, 36},
                                                   {60, 47},
                                                   {70, 96},
                                                   {80, 99},
                                                   {90, 99},
                                                   {100, 99},
                                                   {110, 99},
                                                   {120, 99}}};

// Mode 1 lowers the rate by 25 before the lookup. The slope between two points is a whole-number
// division and the result is counted back from the upper point: 65 gives 96 - 5 * 4 = 76, while
// 25, on a piece of slope 0, gives 16.
std::int32_t LfoRate(std::int32_t rate, int mode) {
  std::int32_t r = mode == 1 ? rate - 25 : rate;
  if (r < 1) r = 1;
  if (r <= 1) return 8;
  if (r > 120) return 99;
  for (std::size_t k = 1; k < kLfoRatePoints.size(); ++k) {
    const LfoPoint& p = kLfoRatePoints[k];
    if (r > p.x) continue;
    const LfoPoint& q = kLfoRatePoints[k - 1];
    const std::int32_t step = (p.y - q.y) / (p.x - q.x);
    return RoundToNearest(p.y + static_cast<double>(r - p.x) * step);
  }
  return 99;
}

// The pieces meet at their ends: 10 and 11 both give 77, 40 and 41 both 91. Nothing is clamped
// here, so d must not pass 102 if the result is to stay within 99.
std::int32_t LfoDelay(std::int32_t d) {
  if (d <= 10) return RoundToNearest(7.7 * d);
  if (d <= 40) return RoundToNearest(0.47 * d + 72.3);
  return RoundToNearest(0.136 * d + 85.6);
}

std::int32_t LfoDepth(std::int32_t x) {
  if (x <= 9) return RoundToNearest(6.44 * x);
  if (x <= 11) return RoundToNearest(18.0 * x - 104);
  return RoundToNearest(1.25 * x + 80.25);
}

// The decay with the hold folded in: at most 32, held at 29 where the hold
// alone pushed it past.
std::int32_t FoldedDecay(std::int32_t d, std::int32_t extra) {
  // Decay 20 with extra 15 is held at 29, while a decay of 30 without extra passes unchanged.
  std::int32_t v = d + extra;
  if (v > 29 && d <= 29) v = 29;
  return std::min(v, 32);
}

std::int32_t AmplitudeTime(std::int32_t v) {
  if (v <= 2) return Clamp99(RoundToNearest(19.0 * v - 14));
  if (v <= 8) return Clamp99(RoundToNearest(3.83 * v + 16.33));
  if (v <= 28) return Clamp99(RoundToNearest(2.2 * v + 29.4));
  return Clamp99(RoundToNearest(v + 67.0));
}

std::int32_t FilterTime(std::int32_t v) {
  if (v <= 2) return Clamp99(RoundToNearest(10.0 * v + 32));
  if (v <= 24) return Clamp99(RoundToNearest(1.81 * v + 48.38));
  return 99;
}

void Put(std::int32_t* out, std::int32_t v) {
  if (out != nullptr) *out = v;
}

} // namespace

ResultRecord ConvertLfoToAkai(CallContext&, std::int32_t rate, std::int32_t delay, std::int32_t depth,
                              AkaiLfo& out, int mode) {
  out = {.rate = LfoRate(rate, mode), .delay = LfoDelay(delay), .depth = LfoDepth(depth)};
  return InitResultRecord();
}

ResultRecord ConvertEnvelopeToAkai(CallContext&, const EnvelopeStages& stages, AkaiEnvelope& out, char kind,
                                   std::int32_t cutoff) {
  const std::int32_t a = stages.attack, h = stages.hold, d = stages.decay, s = stages.sustain, r = stages.release;
  if (kind == 'A') {
    std::int32_t sustain = 0;
    if (s <= 5) sustain = RoundToNearest(2.0 * s - 2);
    else if (s <= 24) sustain = RoundToNearest(3.89 * s - 11.47);
    else sustain = RoundToNearest(2.0 * s + 34);
    const std::int32_t attack = a <= 2 ? RoundToNearest(32.0 * a - 32) : RoundToNearest(2.1 * a + 27.8);
    std::int32_t extra = 0;
    // Hold 1 adds nothing, nor does any hold once the decay is 27 or more. Otherwise a higher
    // sustain or release weakens the hold: with all three at 10, hh is 9 and extra 9, so decay 12
    // is converted as 21 and gives 76 instead of 56.
    if (d < 27 && h != 1) {
      std::int32_t hh = h;
      if (h > 8 && h <= 28) hh = RoundToNearest(0.35 * h + 5.2);
      else if (h > 28) hh = RoundToNearest(0.75 * h - 6);
      extra = RoundToNearest((2.065 - 0.064 * s) * hh * (1.031 - 0.03 * r));
    }
    out = {.attack = Clamp99(attack),
           .decay = AmplitudeTime(FoldedDecay(d, extra)),
           .sustain = Clamp99(sustain),
           .release = AmplitudeTime(r)};
    return InitResultRecord();
  }
  // The cutoff yields an offset taken off attack and sustain only, both kept at 1 or above. Cutoff
  // 50 gives 32 - 26 = 6, so attack 10 is converted as 4 and becomes 34.
  std::int32_t o = cutoff <= 100 ? 32 - RoundToNearest(32 - 0.12 * cutoff) : 32 - RoundToNearest(1.05 * cutoff - 125);
  o = std::clamp(o, 0, 32);
  const std::int32_t a2 = std::max(a - o, 1);
  const std::int32_t s2 = std::max(s - o, 1);
  const std::int32_t sustain = s2 <= 24 ? RoundToNearest(1.96 * s2 + 8.04) : RoundToNearest(5.5 * s2 - 77);
  std::int32_t attack = 0;
  if (a2 <= 2) attack = RoundToNearest(30.0 * a2 - 30);
  else if (a2 <= 20) attack = RoundToNearest(1.83 * a2 + 26.33);
  else attack = RoundToNearest(2.67 * a2 + 9.67);
  std::int32_t extra = 0;
  if (d < 27 && h != 1) {
    std::int32_t hh = 0;
    if (h <= 2) hh = RoundToNearest(3.0 * h - 1);
    else if (h <= 16) hh = RoundToNearest(0.57 * h + 3.86);
    else hh = RoundToNearest(0.31 * h + 8.04);
    // Release has no part here, unlike in the amplitude case, and s is the sustain before the
    // offset.
    extra = RoundToNearest((3.097 - 0.096 * s) * hh);
  }
  out = {.attack = Clamp99(attack),
         .decay = FilterTime(FoldedDecay(d, extra)),
         .sustain = Clamp99(sustain),
         .release = FilterTime(r)};
  return InitResultRecord();
}

ResultRecord ConvertCutoffToAkaiFilter(CallContext&, std::int32_t cutoff, std::int32_t* filter) {
  std::int32_t f = cutoff <= 70 ? RoundToNearest(0.5 * cutoff + 30) : RoundToNearest(0.7 * cutoff + 16);
  // Cutoff 120 gives exactly 100. Larger cutoffs are not limited here; the key follow caps its own
  // at 120 before calling.
  if (f == 100) f = 99;
  Put(filter, f);
  return InitResultRecord();
}

ResultRecord ComputeAkaiFilterKeyFollow(CallContext& ctx, std::int32_t lowKey, std::int32_t highKey,
                                        std::int32_t rootKey, std::int32_t cutoff, double tracking, std::int32_t,
                                        std::int32_t* keyFollow, std::int32_t* filter) {
  static constexpr std::array<std::int32_t, 16> kKeyFollow{0, 4, 5, 9, 12, 13, 16, 17, 18, 18, 19, 20, 22, 23, 24, 24};
  auto c64 = static_cast<std::int32_t>(std::trunc(cutoff + (64 - rootKey) * tracking));
  int clipped = 0; // 1 lowered to 120, -1 raised to 0
  if (c64 > 120) {
    c64 = 120;
    clipped = 1;
  } else if (c64 < 0) {
    c64 = 0;
    clipped = -1;
  }
  std::int32_t index = 0;
  if (clipped == 0) {
    index = RoundToNearest(8 * tracking);
  } else {
    // After a cap at key 64 the slope is measured again, from the capped point to the uncapped
    // line at the middle key. Keys 36..60, root 36, cutoff 100, tracking 1: 128 becomes 120, key
    // 48 has 112, and 8 * 8 / 16 gives index 4, key follow 12.
    const std::int32_t m = lowKey + static_cast<std::int32_t>(std::trunc((highKey - lowKey) / 2.0));
    // A middle key of 64 would make the divisor below zero, so an end of the table is taken
    // instead.
    if (m == 64) {
      index = clipped == 1 ? 15 : 0;
    } else {
      const auto cm = static_cast<std::int32_t>(std::trunc(cutoff + (m - rootKey) * tracking));
      index = RoundToNearest(8 * static_cast<double>(c64 - cm) / static_cast<double>(64 - m));
    }
  }
  index = std::clamp(index, 0, 15);
  Put(keyFollow, kKeyFollow[static_cast<std::size_t>(index)]);
  return ConvertCutoffToAkaiFilter(ctx, c64, filter);
}

} // namespace qorv
