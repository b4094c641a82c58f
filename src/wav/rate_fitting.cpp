#include "wav/rate_fitting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace qorv {

namespace {

constexpr std::uint32_t kEmaxLadder[] = {10000, 15625, 20000, 22050, 27778, 31250, 41667, 44100};
constexpr std::uint32_t kEmaxIILadder[] = {10000, 15625, 20000, 22050, 27778, 31250, 39063, 41667, 44100};
constexpr std::uint32_t kAkaiLadder[] = {8000,  10000, 12000, 15250, 18000, 22050, 25000, 27778, 31250,
                                         33333, 39033, 44100, 48000, 50000, 53000, 57000, 60000, 65540};
constexpr std::uint32_t kEmuIIILadder[] = {7000,  10000, 12000, 15250, 18000, 22050, 25000,
                                           27778, 31250, 33333, 39033, 44100, 48000, 50000};

std::span<const std::uint32_t> LadderOf(int code) {
  switch (code) {
  case 0: return kEmaxLadder;
  case 1: return kEmaxIILadder;
  case 2: return kAkaiLadder;
  default: return kEmuIIILadder; // 3, 4 and 9
  }
}

} // namespace

ResultRecord FitSampleRate(CallContext& ctx, std::uint32_t* fitted, std::uint32_t sourceRate,
                           std::int8_t samplerCode, std::int32_t direction, std::int32_t keep) {
  int code = samplerCode;
  if (code == 0 && ctx.compressedMode == 1) code = 1; // an optimized Emax-I takes the Emax II ladder
  if (code < 0 || code > 9 || fitted == nullptr) return InitResultRecord();
  switch (code) {
  case 5:
  case 6: *fitted = 27778; return InitResultRecord();
  case 7: *fitted = sourceRate; return InitResultRecord();
  case 8: *fitted = 26040; return InitResultRecord();
  default: break;
  }
  const std::span<const std::uint32_t> ladder = LadderOf(code);
  if (code == 2 || code == 3 || code == 4 || code == 9) {
    if (sourceRate <= ladder.front()) {
      *fitted = ladder.front();
      return InitResultRecord();
    }
    if (sourceRate >= ladder.back()) {
      *fitted = ladder.back();
      return InitResultRecord();
    }
    if (keep == 1) {
      *fitted = sourceRate;
      return InitResultRecord();
    }
  }
  if (direction == 1) {
    std::uint32_t rate = ladder.back();
    for (const std::uint32_t rung : ladder)
      if (rung >= sourceRate) {
        rate = rung;
        break;
      }
    *fitted = rate;
  } else {
    std::uint32_t rate = ladder.front();
    for (const std::uint32_t rung : ladder)
      if (rung <= sourceRate) rate = rung;
    *fitted = rate;
  }
  return InitResultRecord();
}

std::int32_t RescaleBySampleRate(CallContext&, std::int32_t position, std::int32_t oldRate, std::int32_t newRate) {
  if (oldRate == 0) return position; // no rate to carry from
  const double product = static_cast<double>(position) * (static_cast<double>(newRate) / oldRate);
  if (product >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (product <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::trunc(product));
}

std::int32_t RescaleLoopLength(CallContext& ctx, std::int32_t length, std::int32_t oldRate, std::int32_t newRate) {
  const std::int32_t scaled = RescaleBySampleRate(ctx, length, oldRate, newRate);
  return length >= 1 ? std::max(scaled, 1) : scaled;
}

OwnRangePoints RangeOwnPoints(std::int32_t start, std::int32_t length, std::int32_t oldRate, std::int32_t newRate,
                              std::int64_t wholePoints) {
  if (oldRate <= 0 || newRate <= 0 || start < 0 || length < 1 || wholePoints < 1) return {};
  const std::int64_t from = oldRate, to = newRate;
  const std::int64_t first = (static_cast<std::int64_t>(start) * to + from - 1) / from;
  const std::int64_t end = static_cast<std::int64_t>(start) + length;
  // Neither past the range's last frame nor past the points its end's
  // rescaling counts.
  const std::int64_t last = end * to / from >= wholePoints ? wholePoints - 1
                                                             : std::min((end - 1) * to / from, end * to / from - 1);
  // A range of a few points that its own would cut by more than a third of
  // the points its length comes to at the new rate keeps those (a note of 2
  // points held as 1 played half as long; 3 frames at 11,025 Hz come to
  // 7.56 points at 27,778, 5 of them its own), weighed exactly: the points
  // its rescaled length is cut to lose a part of one already.
  if (last < first || 3 * (last - first + 1) * from < 2 * static_cast<std::int64_t>(length) * to) return {};
  return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last - first + 1)};
}

std::int32_t PointsKeepingTwoThirds(std::int32_t length, std::int32_t oldRate, std::int32_t newRate) {
  if (oldRate <= 0 || newRate <= 0 || length < 1) return 0;
  const std::int64_t wanted = 2 * static_cast<std::int64_t>(length) * newRate, per = 3 * static_cast<std::int64_t>(oldRate);
  return static_cast<std::int32_t>(std::min<std::int64_t>((wanted + per - 1) / per, std::numeric_limits<std::int32_t>::max()));
}

} // namespace qorv
